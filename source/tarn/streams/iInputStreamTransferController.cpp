// The client's view of a controller over input streams.
#include "tarn/streams/iInputStreamTransferController.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/iInputStreamControllerSampleNumber.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iInputStreamTransferController);

iInputStreamTransferController::~iInputStreamTransferController() = default;

// Asks the object itself, through an identity cast, for the separate sample number interface and
// forwards to it. A returned 0 counts as a sample number only while status is not fatal.
u64 iInputStreamTransferController::getCurrentSampleNumber(tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    auto* controller = nBECK100::identityCast<iInputStreamControllerSampleNumber>(this);
    // A controller need not implement that interface.
    if (controller == nullptr) {
        TARN_RAISE(status, kStatusWrongClass);
        return 0;
    }
    return controller->getCurrentSampleNumber(status);
}

} // namespace nTARN100
