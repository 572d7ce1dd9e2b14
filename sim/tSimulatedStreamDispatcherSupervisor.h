// The lifecycle shared by the kernel side's stream dispatcher supervisors of both directions.
#pragma once

#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "moss/tStatus2.h"
#include "scar/invalidParameter.h"
#include "sim/simStatus.h"
#include "sim/tSimulatedDispatcherFault.h"
#include "sim/tSimulatedStreamDispatchRegistration.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"
#include "wold/lib/tKernelCounterpart.h"

#include <string>

namespace nTARNSIM100 {

// Configured by the proxy settings that configure the client's proxy: at link it finds the
// kernel-mode stream named by runtimeLinkedStreamPrimitiveID in the kernel task's map, takes its
// stream view and registers the dispatcher under dispatcherName; unlink and the destructor close
// the registration (channels that outlive it answer -50004). Controls: kControlSetFault takes
// the fault block (tSimulatedDispatcherFault); arm (1) resumes a cancelled dispatcher; the other
// codes are ignored. requestCancel makes every call answer -88710 until the next arm,
// commitCancel waits until the calls inside the stream have left it.
//
// tStreamSupervisor is iInputStreamPrimitiveSupervisor or iOutputStreamPrimitiveSupervisor; the
// derived class takes the view (_takeStream).
template <class tStreamSupervisor>
class tSimulatedStreamDispatcherSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
public:
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* /*facade*/, tStatus2& status) override
    {
        deploy(settings, status);
    }
    // -89000 for settings of another class; -50001 naming dispatcherName for a name the kernel
    // counterpart cannot register.
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override
    {
        if (status.isFatal())
            return;
        const auto* own = nBECK100::identityCast<::nTARN100::tUserKernelProxyPrimitiveSettings>(
            &const_cast<::nGILL100::iPrimitiveSettings&>(settings));
        if (own == nullptr) {
            status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
            return;
        }
        const std::string& name = own->getDispatcherName(status);
        if (!tKernelCounterpart::isValidName(name.c_str())) {
            raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, _getClassName(),
                                  "dispatcherName");
            return;
        }
        try {
            _dispatcherName = name;
        } catch (...) {
            status.raise(kStatusOutOfMemory, "tarnsim", __FILE__, __LINE__);
            return;
        }
        _streamID = own->getRuntimeLinkedStreamPrimitiveID(status);
    }
    // -89000 when the linked primitive is missing or no stream supervisor of this direction; the
    // registration's errors.
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override
    {
        if (status.isFatal())
            return;
        auto* stream =
            nBECK100::identityCast<tStreamSupervisor>(map.getSupervisor(_streamID, status));
        if (stream == nullptr) {
            if (status.isNotFatal())
                status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
            return;
        }
        _takeStream(*stream, status);
    }
    void reserveResource(tStatus2& /*status*/) override {}
    void linkResource(tStatus2& /*status*/) override {}
    void unlinkResource(tStatus2& /*status*/) override {}
    void releaseResource(tStatus2& /*status*/) override {}
    void unlink(tStatus2& status) override
    {
        if (status.isNotFatal())
            _registration.close();
    }
    // kControlSetFault: -50001 naming "in" without an input block; the block's errors.
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* /*out*/, tStatus2& status) override
    {
        if (status.isFatal())
            return;
        if (code == kControlArm) {
            _registration.resume();
        } else if (code == tSimulatedDispatcherFault::kControlSetFault) {
            if (in == nullptr) {
                raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, _getClassName(), "in");
                return;
            }
            tSimulatedDispatcherFault fault;
            fault.kind = in->readU32(status);
            fault.code = static_cast<i32>(in->readU32(status));
            fault.value = in->readU32(status);
            if (status.isNotFatal())
                _registration.setFault(fault);
        }
    }
    void requestCancel(tStatus2& /*status*/) override { _registration.cancel(); }
    void commitCancel(tStatus2& /*status*/) override { _registration.drain(); }

    // The same as kControlSetFault, for code that holds the supervisor.
    void setFault(const tSimulatedDispatcherFault& fault) noexcept
    {
        _registration.setFault(fault);
    }
    const std::string& getDispatcherName() const noexcept { return _dispatcherName; }
    bool isRegistered() const noexcept { return _registration.isOpen(); }
    u64 getCallsServed() const noexcept { return _registration.getCallsServed(); }

protected:
    tSimulatedStreamDispatcherSupervisor() noexcept = default;
    virtual const char* _getClassName() const noexcept = 0;
    virtual void _takeStream(tStreamSupervisor& stream, tStatus2& status) noexcept = 0;

    std::string _dispatcherName;
    u32 _streamID = ::nTARN100::tUserKernelProxyPrimitiveSettings::kNoPrimitiveID;
    tSimulatedStreamDispatchRegistration _registration;
};

} // namespace nTARNSIM100
