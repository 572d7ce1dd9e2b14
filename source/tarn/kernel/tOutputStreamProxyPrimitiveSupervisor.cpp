// The client-side primitive of an output stream that runs in the kernel-mode counterpart.
#include "kernel/tOutputStreamProxyPrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tOutputStreamProxyPrimitiveSupervisor);

tOutputStreamProxyPrimitiveSupervisor::tOutputStreamProxyPrimitiveSupervisor() noexcept = default;

tOutputStreamProxyPrimitiveSupervisor::tOutputStreamProxyPrimitiveSupervisor(
    const tKernelLibraryLoader& loader) noexcept
    : tStreamProxySupervisor(loader)
{}

tOutputStreamProxyPrimitiveSupervisor::~tOutputStreamProxyPrimitiveSupervisor() = default;

iOutputStream* tOutputStreamProxyPrimitiveSupervisor::getOutputStreamPtr(tStatus2& /*status*/)
{
    return getProxy();
}

} // namespace nTARN100
