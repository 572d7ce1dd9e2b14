// The client-side primitive of an input stream that runs in the kernel-mode counterpart.
#pragma once

#include "beck/classIdentity.h"
#include "kernel/tInputStreamProxy.h"
#include "kernel/tKernelLibraryLoader.h"
#include "kernel/tStreamProxySupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/iInputStreamPrimitiveSupervisor.h"

namespace nTARN100 {

// Created by the framework under "nTARN100::tInputStreamProxyPrimitiveSupervisor" for
// tUserKernelProxyPrimitiveSettings; the lifecycle is tStreamProxySupervisor's. Its stream view is
// the proxy.
class TARN_EXPORT tInputStreamProxyPrimitiveSupervisor
    : public tStreamProxySupervisor<tInputStreamProxy, iInputStreamPrimitiveSupervisor>
{
    NBECK_IDENTITY(tInputStreamProxyPrimitiveSupervisor, iInputStreamPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tInputStreamProxyPrimitiveSupervisor)

public:
    tInputStreamProxyPrimitiveSupervisor() noexcept;
    ~tInputStreamProxyPrimitiveSupervisor() override;

    // The proxy's stream view, null when there is no proxy; the status is not looked at.
    iInputStream* getInputStreamPtr(tStatus2& status) override;

protected:
    // Loads the kernel counterpart through loader instead of the platform's functions.
    explicit tInputStreamProxyPrimitiveSupervisor(const tKernelLibraryLoader& loader) noexcept;
};

} // namespace nTARN100
