// The client-side primitive of an input stream that runs in the kernel-mode counterpart.
#include "kernel/tInputStreamProxyPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tInputStreamProxyPrimitiveSupervisor);

tInputStreamProxyPrimitiveSupervisor::tInputStreamProxyPrimitiveSupervisor() noexcept = default;

tInputStreamProxyPrimitiveSupervisor::tInputStreamProxyPrimitiveSupervisor(
    const tKernelLibraryLoader& loader) noexcept
    : tStreamProxySupervisor(loader)
{}

tInputStreamProxyPrimitiveSupervisor::~tInputStreamProxyPrimitiveSupervisor() = default;

iInputStream* tInputStreamProxyPrimitiveSupervisor::getInputStreamPtr(tStatus2& /*status*/)
{
    return getProxy();
}

} // namespace nTARN100
