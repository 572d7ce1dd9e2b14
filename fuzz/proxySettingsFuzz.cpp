// Reads the input as the stored form of the proxy settings: a failed read leaves the settings
// as they were, what was read stores and reads back unchanged, a clone equals its source with a
// clean status, and a proxy supervisor deploys it.
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "kernel/tInputStreamProxyPrimitiveSupervisor.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using nTARN100::tUserKernelProxyPrimitiveSettings;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<u8> storedForm(const tUserKernelProxyPrimitiveSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    check(code == 0);
    return writer.getBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tStatus2 status;
    tUserKernelProxyPrimitiveSettings settings(4, 5, "before", status);
    const std::vector<u8> before = storedForm(settings);
    nBECK100::tMemoryObjectReader reader(data, size);
    i32 code = 0;
    settings.readExternal(reader, code);
    const std::vector<u8> after = storedForm(settings);
    if (code < 0) {
        check(after == before);
        return 0;
    }
    check(settings.getDispatcherName(status).size() <= size);
    check(settings.getPrimitiveReferenceCount() == 0);
    tUserKernelProxyPrimitiveSettings again;
    nBECK100::tMemoryObjectReader rereader(after.data(), after.size());
    i32 againCode = 0;
    again.readExternal(rereader, againCode);
    check(againCode == 0 && storedForm(again) == after);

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
