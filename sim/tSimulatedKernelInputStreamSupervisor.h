// The kernel-mode input stream of the simulated kernel counterpart.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "sim/simExport.h"
#include "sim/tSimulatedKernelStream.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/iInputStreamPrimitiveSupervisor.h"
#include "wold/base/types.h"

namespace nTARNSIM100 {

// Registered under "nTARN100::tBufferInputStreamKernelModeSupervisor", the name the kernel-mode
// input settings give, and built in the kernel task from those settings
// (kernelModeParameters.h says what their words mean). The stream is the library's own user-mode
// ring, created by class name: the simulated input device named by kernelParameter2 fills it as
// it fills a user-mode stream, and a device whose streamPrimitiveID names this primitive checks
// it against the ring's settings.
//
// Its iInputStream view (getInputStreamPtr, for the kernel-side dispatcher) reads from the ring's
// current read position into plain memory: count records of the ring's record size, the whole
// record whatever the mask says (the client's memory is count records long either way).
// Before initialize it reports -200286, as the ring does before its buffer exists.
class TARN_SIM_EXPORT tSimulatedKernelInputStreamSupervisor
    : public tSimulatedKernelStream<::nTARN100::iInputStreamPrimitiveSupervisor>,
      public ::nTARN100::iInputStream
{
    NBECK_IDENTITY(tSimulatedKernelInputStreamSupervisor,
                   ::nTARN100::iInputStreamPrimitiveSupervisor, ::nTARN100::iInputStream)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedKernelInputStreamSupervisor)

public:
    static constexpr const char* kClassName = "nTARN100::tBufferInputStreamKernelModeSupervisor";

    tSimulatedKernelInputStreamSupervisor() noexcept;
    ~tSimulatedKernelInputStreamSupervisor() override;
    tSimulatedKernelInputStreamSupervisor(const tSimulatedKernelInputStreamSupervisor&) = delete;
    tSimulatedKernelInputStreamSupervisor&
    operator=(const tSimulatedKernelInputStreamSupervisor&) = delete;

    ::nTARN100::iInputStream* getInputStreamPtr(tStatus2& status) override;
    // -50001 naming "destination" for a null one with a count, naming "count" for a read whose
    // bytes do not fit 32 bits; then the ring's read errors.
    u32 readSamples(u32 count, u32 timeoutMs, u8* destination, u8* recordMask,
                    ::nTARN100::iStreamAttributes* attributes, tStatus2& status) override;
    u32 getAvailableSamples(tStatus2& status) override;

    // The ring's settings as the parameters made them (what a linked device checks).
    const ::nTARN100::tBufferInputStreamUserModeSettings& getRingSettings() const noexcept
    {
        return _ringSettings;
    }
    // The ring's own view (null before initialize), for inspection.
    ::nTARN100::iBufferInputStream* getBufferInputStream() const noexcept { return _view; }

private:
    bool _apply(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept override;
    const ::nGILL100::iPrimitiveSettings& _getRingSettings() const noexcept override
    {
        return _ringSettings;
    }
    const char* _getRingClassName() const noexcept override;
    bool _adopt(::nBECK100::tObject* object) noexcept override;

    ::nTARN100::tBufferInputStreamUserModeSettings _ringSettings;
    ::nTARN100::iBufferInputStream* _view = nullptr; // the ring's
};

} // namespace nTARNSIM100
