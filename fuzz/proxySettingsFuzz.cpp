// Reads the input as the stored form of the proxy settings: a failed read leaves the settings
// as they were, what was read stores and reads back unchanged, a clone equals its source with a
// clean status, and a proxy supervisor deploys it.
#include "kernel/tInputStreamProxyPrimitiveSupervisor.h"
#include "storedFormCheck.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using nFuzz::check;
using nFuzz::checkReadsBack;
using nFuzz::readOrKeep;
using nFuzz::storedForm;
using nTARN100::tUserKernelProxyPrimitiveSettings;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tStatus2 status;
    tUserKernelProxyPrimitiveSettings settings(4, 5, "before", status);
    std::vector<u8> after;
    if (!readOrKeep(settings, data, size, after))
        return 0;
    check(settings.getDispatcherName(status).size() <= size);
    check(settings.getPrimitiveReferenceCount() == 0);
    checkReadsBack<tUserKernelProxyPrimitiveSettings>(after);

    const tUserKernelProxyPrimitiveSettings copy(settings);
    check(copy.getStatus().isSuccess() && storedForm(copy) == after);

    // The supervisor is not initialised, so nothing is loaded or opened: deploy only copies the
    // settings and makes a proxy without a channel.
    nTARN100::tInputStreamProxyPrimitiveSupervisor supervisor;
    tStatus2 deployed;
    supervisor.deploy(settings, deployed);
    check(deployed.getCode() == 0 && supervisor.getProxy() != nullptr);
    check(supervisor.getRuntimePrimitiveID(deployed) == settings.getRuntimePrimitiveID());
    return 0;
}
