// The client-side primitive of an output stream that runs in the kernel-mode counterpart.
#pragma once

#include "beck/classIdentity.h"
#include "kernel/tKernelLibraryLoader.h"
#include "kernel/tOutputStreamProxy.h"
#include "kernel/tStreamProxySupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iOutputStream.h"
#include "tarn/streams/iOutputStreamPrimitiveSupervisor.h"

namespace nTARN100 {

// Created by the framework under "nTARN100::tOutputStreamProxyPrimitiveSupervisor" for
// tUserKernelProxyPrimitiveSettings; the lifecycle is tStreamProxySupervisor's. Its stream view is
// the proxy.
class TARN_EXPORT tOutputStreamProxyPrimitiveSupervisor
    : public tStreamProxySupervisor<tOutputStreamProxy, iOutputStreamPrimitiveSupervisor>
{
    NBECK_IDENTITY(tOutputStreamProxyPrimitiveSupervisor, iOutputStreamPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tOutputStreamProxyPrimitiveSupervisor)

public:
    tOutputStreamProxyPrimitiveSupervisor() noexcept;
    ~tOutputStreamProxyPrimitiveSupervisor() override;

    // The proxy's stream view, null when there is no proxy; the status is not looked at.
    iOutputStream* getOutputStreamPtr(tStatus2& status) override;

protected:
    // Loads the kernel counterpart through loader instead of the platform's functions.
    explicit tOutputStreamProxyPrimitiveSupervisor(const tKernelLibraryLoader& loader) noexcept;
};

} // namespace nTARN100
