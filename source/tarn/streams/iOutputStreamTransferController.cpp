// The client's view of a controller over output streams.
#include "tarn/streams/iOutputStreamTransferController.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/iOutputStreamControllerSampleNumber.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iOutputStreamTransferController);

iOutputStreamTransferController::~iOutputStreamTransferController() = default;

// Finds the sample number interface by an identity cast of this object and forwards to it. After a
// fatal status the 0 returned is a placeholder, not a position in the stream.
u64 iOutputStreamTransferController::getCurrentSampleNumber(tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    auto* controller = nBECK100::identityCast<iOutputStreamControllerSampleNumber>(this);
    // Controllers without that interface end here.
    if (controller == nullptr) {
        TARN_RAISE(status, kStatusWrongClass);
        return 0;
    }
    return controller->getCurrentSampleNumber(status);
}

} // namespace nTARN100
