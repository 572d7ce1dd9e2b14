// The simulated kernel-mode output stream: its settings, its ring and its plain-memory writes.
#include "sim/tSimulatedKernelOutputStreamSupervisor.h"

#include "fell/tArrayReader.h"
#include "scar/invalidParameter.h"
#include "sim/kernelModeParameters.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/tBufferOutputStreamKernelModeSettings.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"

namespace nTARNSIM100 {

// Writes records from plain memory into a user-mode ring configured by kernel-mode settings.
// _apply has to fill _ringSettings before the ring is created from them, and writeSamples takes
// its record size from the same object. _adopt keeps the view through which writes and space
// queries are forwarded at the current write position. A write without that view fails as an
// invalid parameter.
NBECK_DEFINE_BROKER_CLASS(tSimulatedKernelOutputStreamSupervisor);

tSimulatedKernelOutputStreamSupervisor::tSimulatedKernelOutputStreamSupervisor() noexcept = default;
tSimulatedKernelOutputStreamSupervisor::~tSimulatedKernelOutputStreamSupervisor() = default;

bool tSimulatedKernelOutputStreamSupervisor::_apply(const ::nGILL100::iPrimitiveSettings& settings,
                                                    tStatus2& status) noexcept
{
    // Settings of another class give null here and leave _ringSettings untouched.
    const auto* own = nBECK100::identityCast<::nTARN100::tBufferOutputStreamKernelModeSettings>(
        &const_cast<::nGILL100::iPrimitiveSettings&>(settings));
    if (own == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return false;
    }
    makeKernelModeOutputSettings(*own, _ringSettings, status);
    return status.isNotFatal();
}

const char* tSimulatedKernelOutputStreamSupervisor::_getRingClassName() const noexcept
{
    return ::nTARN100::tBufferOutputStreamUserModeSettings::kSupervisorClassName;
}

bool tSimulatedKernelOutputStreamSupervisor::_adopt(::nBECK100::tObject* object) noexcept
{
    auto* supervisor =
        nBECK100::identityCast<::nTARN100::iBufferOutputStreamPrimitiveSupervisor>(object);
    if (supervisor == nullptr)
        return false;
    tStatus2 status;
    // Success is judged by the pointer alone; an error reported through the local status doesn't
    // reach the caller.
    _view = supervisor->getBufferOutputStreamPtr(status);
    return _view != nullptr;
}

::nTARN100::iOutputStream*
tSimulatedKernelOutputStreamSupervisor::getOutputStreamPtr(tStatus2& /*status*/)
{
    return this;
}

u32 tSimulatedKernelOutputStreamSupervisor::writeSamples(u32 count, u32 timeoutMs, const u8* source,
                                                         u8* /*recordMask*/, tStatus2& status)
{
    if (status.isFatal())
        return 0;
    // The 64-bit product makes the range check meaningful: 0x40000000 records of 4 bytes come to
    // 0x100000000, one more than the largest accepted size.
    const u64 bytes = u64{count} * _ringSettings.sampleSizeInBytes;
    if (_view == nullptr || (source == nullptr && count != 0) || bytes > 0xFFFFFFFFu) {
        // One error covers three causes, and the name follows a fixed order: a missing view hides
        // a null source, which in turn hides an oversized count.
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kClassName,
                              _view == nullptr    ? "stream"
                              : source == nullptr ? "source"
                                                  : "count");
        return 0;
    }
    // The reader covers count records in the caller's memory, so source must stay readable for
    // that whole length until the call returns.
    nFELL100::tArrayReader<u8> reader(source, static_cast<u32>(bytes));
    return _view->writeSamples(0, count, ::nTARN100::tWriteLocation::kWriteFromCurrentWritePosition,
                               0, timeoutMs, &reader, status);
}

u32 tSimulatedKernelOutputStreamSupervisor::getAvailableSamples(tStatus2& status)
{
    // A missing view gives 0 without touching status, so a caller can't tell it from a full ring
    // by this result.
    if (status.isFatal() || _view == nullptr)
        return 0;
    return _view->getAvailableSamples(0, ::nTARN100::tWriteLocation::kWriteFromCurrentWritePosition,
                                      0, status);
}

} // namespace nTARNSIM100
