// The simulated kernel-mode input stream: its settings, its ring and its plain-memory reads.
#include "sim/tSimulatedKernelInputStreamSupervisor.h"

#include "fell/tArrayWriter.h"
#include "scar/invalidParameter.h"
#include "sim/kernelModeParameters.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"

namespace nTARNSIM100 {

// Serves plain-memory reads from a user-mode ring configured by kernel-mode settings. _apply
// translates those settings into _ringSettings, which describe the ring and later give readSamples
// its record size. _adopt then stores the ring's view in _view, and both reading calls go through
// it. While _view is null, a read raises an error but an availability query just returns 0.
NBECK_DEFINE_BROKER_CLASS(tSimulatedKernelInputStreamSupervisor);

tSimulatedKernelInputStreamSupervisor::tSimulatedKernelInputStreamSupervisor() noexcept = default;
tSimulatedKernelInputStreamSupervisor::~tSimulatedKernelInputStreamSupervisor() = default;

bool tSimulatedKernelInputStreamSupervisor::_apply(const ::nGILL100::iPrimitiveSettings& settings,
                                                   tStatus2& status) noexcept
{
    // identityCast is given a non-const pointer here, hence the const_cast; the result is const
    // again, so the caller's settings are only read.
    const auto* own = nBECK100::identityCast<::nTARN100::tBufferInputStreamKernelModeSettings>(
        &const_cast<::nGILL100::iPrimitiveSettings&>(settings));
    if (own == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return false;
    }
    makeKernelModeInputSettings(*own, _ringSettings, status);
    return status.isNotFatal();
}

const char* tSimulatedKernelInputStreamSupervisor::_getRingClassName() const noexcept
{
    return ::nTARN100::tBufferInputStreamUserModeSettings::kSupervisorClassName;
}

bool tSimulatedKernelInputStreamSupervisor::_adopt(::nBECK100::tObject* object) noexcept
{
    auto* supervisor =
        nBECK100::identityCast<::nTARN100::iBufferInputStreamPrimitiveSupervisor>(object);
    if (supervisor == nullptr)
        return false;
    // The local status is dropped on return: the caller learns only from the bool whether a view
    // was obtained.
    tStatus2 status;
    _view = supervisor->getBufferInputStreamPtr(status);
    return _view != nullptr;
}

::nTARN100::iInputStream*
tSimulatedKernelInputStreamSupervisor::getInputStreamPtr(tStatus2& /*status*/)
{
    return this;
}

u32 tSimulatedKernelInputStreamSupervisor::readSamples(u32 count, u32 timeoutMs, u8* destination,
                                                       u8* /*recordMask*/,
                                                       ::nTARN100::iStreamAttributes* attributes,
                                                       tStatus2& status)
{
    if (status.isFatal())
        return 0;
    if (_view == nullptr) {
        status.raise(::nTARN100::kStatusReadNoDataNotRunning, "tarnsim", __FILE__, __LINE__);
        return 0;
    }
    // Widening count first keeps the product from wrapping: 0x20000000 records of 8 bytes give
    // 0x100000000, which the limit below rejects, while 32-bit arithmetic would give 0 and pass.
    const u64 bytes = u64{count} * _ringSettings.sampleSizeInBytes;
    if ((destination == nullptr && count != 0) || bytes > 0xFFFFFFFFu) {
        // A null destination is named even if the byte count is also too large. With count 0, a
        // null destination passes and the call still reaches the ring.
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kClassName,
                              destination == nullptr ? "destination" : "count");
        return 0;
    }
    // The cast loses nothing after the check above, and the writer spans exactly count whole
    // records.
    nFELL100::tArrayWriter<u8> writer(destination, static_cast<u32>(bytes));
    return _view->readSamples(0, count, ::nTARN100::tReadLocation::kReadFromCurrentReadPosition, 0,
                              timeoutMs, &writer, attributes, status);
}

u32 tSimulatedKernelInputStreamSupervisor::getAvailableSamples(tStatus2& status)
{
    if (status.isFatal() || _view == nullptr)
        return 0;
    return _view->getAvailableSamples(0, ::nTARN100::tReadLocation::kReadFromCurrentReadPosition, 0,
                                      status);
}

} // namespace nTARNSIM100
