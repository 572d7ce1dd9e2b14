// The output scaling primitive.
#include "scaling/tOutputScalingPrimitive.h"

#include "frame/raiseStatus.h"
#include "scaling/tRuntimeLockedCall.h"
#include "tarn/scaling/iScalingStrategy.h"
#include "tarn/streams/iOutputTransferStrategy.h"

namespace nTARN100 {

// Runs raw and scaled writes on a transfer strategy supplied by the caller, inside
// tRuntimeLockedCall with the stored facade. Both operations reject a fatal status or a null
// argument before they ask for the lock, and then return 0 samples.
tOutputScalingPrimitive::tOutputScalingPrimitive() noexcept = default;

tOutputScalingPrimitive::~tOutputScalingPrimitive() = default;

u32 tOutputScalingPrimitive::lockedTransfer(u32 count, iOutputTransferStrategy* transfer,
                                            const u8* source, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (transfer == nullptr) {
        TARN_RAISE_INVALID(status, kClassName, "transfer");
        return 0;
    }
    return tRuntimeLockedCall::run(_facade, status, [&]() noexcept {
        return transfer->writeRawSamples(count, source, status);
    });
}

u32 tOutputScalingPrimitive::scaledTransfer(u32 count, iOutputTransferStrategy* transfer,
                                            iScalingStrategy* strategy, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (transfer == nullptr || strategy == nullptr) {
        // One name is reported per call; when both pointers are null it is "transfer".
        TARN_RAISE_INVALID(status, kClassName, transfer == nullptr ? "transfer" : "strategy");
        return 0;
    }
    return tRuntimeLockedCall::run(_facade, status, [&]() noexcept {
        // The order matters: the write scales through the strategy, so the scalers go in first,
        // and endScaling needs the transferred count. It runs after a failed write too.
        strategy->setScalerVtr(_scalerVtr, status);
        const u32 transferred = transfer->writeScaledSamples(count, strategy, status);
        strategy->endScaling(count, transferred, status);
        return transferred;
    });
}

} // namespace nTARN100
