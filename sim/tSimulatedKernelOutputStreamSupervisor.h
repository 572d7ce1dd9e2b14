// The kernel-mode output stream of the simulated kernel counterpart.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "sim/simExport.h"
#include "sim/tSimulatedKernelStream.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "tarn/streams/iBufferOutputStream.h"
#include "tarn/streams/iOutputStream.h"
#include "tarn/streams/iOutputStreamPrimitiveSupervisor.h"
#include "wold/base/types.h"

namespace nTARNSIM100 {

// Registered under "nTARN100::tBufferOutputStreamKernelModeSupervisor", the name the kernel-mode
// output settings give, and built in the kernel task from those settings
// (kernelModeParameters.h says what their words mean). The stream is the library's own user-mode
// ring, created by class name: the simulated output device named by kernelParameter2 drains it as
// it drains a user-mode stream, and a device whose streamPrimitiveID names this primitive checks it
// against the ring's settings.
//
// Its iOutputStream view (getOutputStreamPtr, for the kernel-side dispatcher) writes at the
// ring's current write position from plain memory: count whole records of the ring's record size,
// whatever the mask says (the client's records are count records long either way). Before
// initialize it reports -50001 naming the stream, as the ring does without a buffer.
class TARN_SIM_EXPORT tSimulatedKernelOutputStreamSupervisor
    : public tSimulatedKernelStream<::nTARN100::iOutputStreamPrimitiveSupervisor>,
      public ::nTARN100::iOutputStream
{
    NBECK_IDENTITY(tSimulatedKernelOutputStreamSupervisor,
                   ::nTARN100::iOutputStreamPrimitiveSupervisor, ::nTARN100::iOutputStream)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedKernelOutputStreamSupervisor)

public:
    static constexpr const char* kClassName = "nTARN100::tBufferOutputStreamKernelModeSupervisor";

    tSimulatedKernelOutputStreamSupervisor() noexcept;
    ~tSimulatedKernelOutputStreamSupervisor() override;
    tSimulatedKernelOutputStreamSupervisor(const tSimulatedKernelOutputStreamSupervisor&) = delete;
    tSimulatedKernelOutputStreamSupervisor&
    operator=(const tSimulatedKernelOutputStreamSupervisor&) = delete;

    ::nTARN100::iOutputStream* getOutputStreamPtr(tStatus2& status) override;
    // -50001 naming "source" for a null one with a count, naming "count" for a write whose bytes
    // do not fit 32 bits; then the ring's write errors.
    u32 writeSamples(u32 count, u32 timeoutMs, const u8* source, u8* recordMask,
                     tStatus2& status) override;
    u32 getAvailableSamples(tStatus2& status) override;

    // The ring's settings as the parameters made them (what a linked device checks).
    const ::nTARN100::tBufferOutputStreamUserModeSettings& getRingSettings() const noexcept
    {
        return _ringSettings;
    }
    // The ring's own view (null before initialize), for inspection.
    ::nTARN100::iBufferOutputStream* getBufferOutputStream() const noexcept { return _view; }

private:
    bool _apply(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept override;
    const ::nGILL100::iPrimitiveSettings& _getRingSettings() const noexcept override
    {
        return _ringSettings;
    }
    const char* _getRingClassName() const noexcept override;
    bool _adopt(::nBECK100::tObject* object) noexcept override;

    ::nTARN100::tBufferOutputStreamUserModeSettings _ringSettings;
    ::nTARN100::iBufferOutputStream* _view = nullptr; // the ring's
};

} // namespace nTARNSIM100
