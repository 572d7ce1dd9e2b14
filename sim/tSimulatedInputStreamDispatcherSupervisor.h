// The kernel side's dispatcher of a kernel-mode input stream, reached by a client's input stream
// proxy.
#pragma once

#include "beck/classIdentity.h"
#include "sim/simExport.h"
#include "sim/tSimulatedStreamDispatcherSupervisor.h"
#include "tarn/streams/iInputStreamPrimitiveSupervisor.h"

namespace nTARNSIM100 {

// Registered under "nTARN100::tInputStreamDispatcherPrimitiveSupervisor", the kernel-side class
// the proxy settings name; see tSimulatedStreamDispatcherSupervisor for its lifecycle and
// tSimulatedStreamDispatcher for the calls it answers.
class TARN_SIM_EXPORT tSimulatedInputStreamDispatcherSupervisor final
    : public tSimulatedStreamDispatcherSupervisor<::nTARN100::iInputStreamPrimitiveSupervisor>
{
    NBECK_IDENTITY(tSimulatedInputStreamDispatcherSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedInputStreamDispatcherSupervisor)

public:
    static constexpr const char* kClassName = "nTARN100::tInputStreamDispatcherPrimitiveSupervisor";

    tSimulatedInputStreamDispatcherSupervisor() noexcept;
    ~tSimulatedInputStreamDispatcherSupervisor() override;
    tSimulatedInputStreamDispatcherSupervisor(const tSimulatedInputStreamDispatcherSupervisor&) =
        delete;
    tSimulatedInputStreamDispatcherSupervisor&
    operator=(const tSimulatedInputStreamDispatcherSupervisor&) = delete;

private:
    const char* _getClassName() const noexcept override { return kClassName; }
    void _takeStream(::nTARN100::iInputStreamPrimitiveSupervisor& stream,
                     tStatus2& status) noexcept override;
};

} // namespace nTARNSIM100
