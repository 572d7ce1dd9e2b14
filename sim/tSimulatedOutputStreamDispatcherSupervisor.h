// The kernel side's dispatcher of a kernel-mode output stream, reached by a client's output stream
// proxy.
#pragma once

#include "beck/classIdentity.h"
#include "sim/simExport.h"
#include "sim/tSimulatedStreamDispatcherSupervisor.h"
#include "tarn/streams/iOutputStreamPrimitiveSupervisor.h"

namespace nTARNSIM100 {

// Registered under "nTARN100::tOutputStreamDispatcherPrimitiveSupervisor", the kernel-side class
// the proxy settings name; see tSimulatedStreamDispatcherSupervisor for its lifecycle and
// tSimulatedStreamDispatcher for the calls it answers.
class TARN_SIM_EXPORT tSimulatedOutputStreamDispatcherSupervisor final
    : public tSimulatedStreamDispatcherSupervisor<::nTARN100::iOutputStreamPrimitiveSupervisor>
{
    NBECK_IDENTITY(tSimulatedOutputStreamDispatcherSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedOutputStreamDispatcherSupervisor)

public:
    static constexpr const char* kClassName =
        "nTARN100::tOutputStreamDispatcherPrimitiveSupervisor";

    tSimulatedOutputStreamDispatcherSupervisor() noexcept;
    ~tSimulatedOutputStreamDispatcherSupervisor() override;
    tSimulatedOutputStreamDispatcherSupervisor(const tSimulatedOutputStreamDispatcherSupervisor&) =
        delete;
    tSimulatedOutputStreamDispatcherSupervisor&
    operator=(const tSimulatedOutputStreamDispatcherSupervisor&) = delete;

private:
    const char* _getClassName() const noexcept override { return kClassName; }
    void _takeStream(::nTARN100::iOutputStreamPrimitiveSupervisor& stream,
                     tStatus2& status) noexcept override;
};

} // namespace nTARNSIM100
