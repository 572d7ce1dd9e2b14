// The input scaling primitive.
#include "scaling/tInputScalingPrimitive.h"

#include "frame/raiseStatus.h"
#include "scaling/tRuntimeLockedCall.h"
#include "tarn/scaling/iScalingStrategy.h"
#include "tarn/streams/iInputTransferStrategy.h"

namespace nTARN100 {

// Runs raw and scaled reads on a transfer strategy supplied by the caller, inside
// tRuntimeLockedCall with the stored facade. Both operations reject a fatal status or a null
// argument before they ask for the lock, and then return 0 samples. A scaled read also brackets
// the transfer with calls on the scaling strategy.
tInputScalingPrimitive::tInputScalingPrimitive() noexcept = default;

tInputScalingPrimitive::~tInputScalingPrimitive() = default;

u32 tInputScalingPrimitive::lockedTransfer(u32 count, iInputTransferStrategy* transfer,
                                           u8* destination, iStreamAttributes* attributes,
                                           tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (transfer == nullptr) {
        TARN_RAISE_INVALID(status, kClassName, "transfer");
        return 0;
    }
    return tRuntimeLockedCall::run(_facade, status, [&]() noexcept {
        return transfer->readRawSamples(count, destination, attributes, status);
    });
}

u32 tInputScalingPrimitive::scaledTransfer(u32 count, iInputTransferStrategy* transfer,
                                           iScalingStrategy* strategy,
                                           iStreamAttributes* attributes, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (transfer == nullptr || strategy == nullptr) {
        TARN_RAISE_INVALID(status, kClassName, transfer == nullptr ? "transfer" : "strategy");
        return 0;
    }
    return tRuntimeLockedCall::run(_facade, status, [&]() noexcept {
        // The scalers must be in place before the read uses the strategy. Installing them on each
        // call means a strategy last used with another list still gets this one.
        strategy->setScalerVtr(_scalerVtr, status);
        const u32 transferred = transfer->readScaledSamples(count, strategy, attributes, status);
        // No status check precedes this call, so the strategy is told the requested and the
        // transferred count after a failed read too.
        strategy->endScaling(count, transferred, status);
        return transferred;
    });
}

} // namespace nTARN100
