// Reads the input as the stored form of the simulated output device's settings: a failed read
// leaves the settings as they were, what was read stores and reads back unchanged, and the
// device accepts exactly the settings that isProducible accepts, naming the field of the others.
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "storedFormCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using nFuzz::check;
using nFuzz::checkReadsBack;
using nFuzz::readOrKeep;
using nFuzz::storedForm;
using nTARNSIM100::tSimulatedOutputDeviceSettings;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tSimulatedOutputDeviceSettings settings;
    settings.sampleRate = 250.0;
    settings.channelCount = 3;
    std::vector<u8> after;
    if (!readOrKeep(settings, data, size, after))
        return 0;
    checkReadsBack<tSimulatedOutputDeviceSettings>(after);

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
