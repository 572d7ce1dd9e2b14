// Reads the input as the stored form of the simulated output device's settings: a failed read
// leaves the settings as they were, what was read stores and reads back unchanged, and the
// device accepts exactly the settings that isProducible accepts, naming the field of the others.
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using nTARNSIM100::tSimulatedOutputDeviceSettings;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<u8> storedForm(const tSimulatedOutputDeviceSettings& settings)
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
    tSimulatedOutputDeviceSettings settings;
    settings.sampleRate = 250.0;
    settings.channelCount = 3;
    const std::vector<u8> before = storedForm(settings);
    nBECK100::tMemoryObjectReader reader(data, size);
    i32 code = 0;
    settings.readExternal(reader, code);
    const std::vector<u8> after = storedForm(settings);
    if (code < 0) {
        check(after == before);
        return 0;
    }
    tSimulatedOutputDeviceSettings again;
    nBECK100::tMemoryObjectReader rereader(after.data(), after.size());
    i32 againCode = 0;
    again.readExternal(rereader, againCode);
    check(againCode == 0 && storedForm(again) == after);

    const char* whyNot = nullptr;
    const bool producible = settings.isProducible(&whyNot);
    // No refresh dispatcher: its registration depends on names other inputs registered.
    settings.refreshDispatcherName.clear();
    nTARNSIM100::tSimulatedOutputDeviceSupervisor device;
    tStatus2 status;
    device.initialize(settings, nullptr, status);
    if (producible) {
        check(status.getCode() == 0);
    } else {
        check(status.getCode() == -50001);
        check(status.toString().find(std::string("{field ") + whyNot + "}") != std::string::npos);
    }
    return 0;
}
