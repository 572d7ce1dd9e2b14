/*
 * Prints a description of each simulated device found in the class registry. The command loads the
 * simulator, walks the registered classes and calls the matching print function when a class name
 * equals that of a known device's settings. Limits come from constants, defaults from
 * default-constructed settings, and the type and pattern lists from the catalog shared by both
 * devices.
 */
#include "commands/devicesCommand.h"

#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "tSimulatedDeviceCatalog.h"

#include <cstdio>
#include <cstring>

using nTARNSIM100::tSimulatedInputDeviceSettings;
using nTARNSIM100::tSimulatedOutputDeviceSettings;

namespace {

// Names are padded to 8 columns so that the descriptions line up; a longer name is printed whole
// and pushes its description to the right.
void printNames(const char* title, const std::vector<tSimulatedDeviceCatalog::tName>& names)
{
    std::printf("  %s:\n", title);
    for (const auto& entry : names)
        std::printf("    %-8s %s\n", entry.name, entry.description);
}

// The simulated input device, as registered by the simulator library and as `tarn acquire`
// drives it; the defaults are the device's own.
void printInputDevice()
{
    // Built only to read its defaults, so the printed channel count and rate follow the settings
    // class when it changes. The 10 V range is part of the text and has to be edited by hand.
    const tSimulatedInputDeviceSettings defaults;
    std::printf("%s\n", tSimulatedInputDeviceSettings::kClassName);
    std::printf("  kind:      input, served by %s; used by tarn acquire\n",
                tSimulatedInputDeviceSettings::kSupervisorClassName);
    std::printf("  channels:  1 to %u (default %u), one record of every channel per sample\n",
                tSimulatedDeviceCatalog::kMaximumChannels, defaults.channelCount);
    std::printf("  rates:     %g to %g samples per second (default %g), or free running\n",
                tSimulatedInputDeviceSettings::kMinimumSampleRate,
                tSimulatedInputDeviceSettings::kMaximumSampleRate, defaults.sampleRate);
    std::printf("  range:     the raw type's full scale; scaled to +-range volts (acquire's "
                "default 10 V)\n");
    std::printf("  modes:     finite (a sample count, optionally a reference trigger with "
                "pretrigger samples) or continuous\n");
    printNames("raw types", tSimulatedDeviceCatalog::rawTypes());
    printNames("patterns", tSimulatedDeviceCatalog::patterns());
}

// The simulated output device, as `tarn generate` drives it; the defaults are the device's own.
void printOutputDevice()
{
    // As with the input device, the defaults are read from a fresh settings object, while the
    // range default is fixed text.
    const tSimulatedOutputDeviceSettings defaults;
    std::printf("%s\n", tSimulatedOutputDeviceSettings::kClassName);
    std::printf("  kind:      output, served by %s; used by tarn generate\n",
                tSimulatedOutputDeviceSettings::kSupervisorClassName);
    std::printf("  channels:  1 to %u (default %u), one record of every channel per sample\n",
                tSimulatedDeviceCatalog::kMaximumChannels, defaults.channelCount);
    std::printf("  rates:     %g to %g samples per second (default %g), or free running\n",
                tSimulatedOutputDeviceSettings::kMinimumSampleRate,
                tSimulatedOutputDeviceSettings::kMaximumSampleRate, defaults.sampleRate);
    std::printf("  range:     the raw type's full scale; volts of +-range scaled to it (generate's "
                "default 10 V)\n");
    std::printf("  checks:    every record it takes against its pattern: fresh, regenerated, "
                "missing or corrupted\n");
    printNames("raw types", tSimulatedDeviceCatalog::rawTypes());
    printNames("patterns", tSimulatedDeviceCatalog::patterns());
}

} // namespace

// A further device needs its own print function and a branch in the loop below; registering its
// class alone does not make it appear.
void addDevicesCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command = app.add_subcommand(
        "devices",
        "The simulated devices available, with their channels, types, rates and patterns");
    command->callback([&context] {
        if (!context.loadSimulator())
            return;
        // Only the devices the simulator has registered are listed.
        const u32 count = nBECK100::tClassRegistry::getCount();
        // Tells an empty result apart from a listing, since the registry may hold many classes
        // that are not devices.
        bool found = false;
        for (u32 i = 0; i < count; ++i) {
            const nBECK100::tClassImplementation* implementation =
                nBECK100::tClassRegistry::getAt(i);
            // A missing entry is skipped and the search goes on, so devices after it are still
            // listed.
            if (implementation == nullptr)
                continue;
            // strcmp compares the text; comparing the two pointers would depend on where each
            // string is stored. Devices print in the order the registry gives them, not always
            // input first.
            if (std::strcmp(implementation->getName(), tSimulatedInputDeviceSettings::kClassName) ==
                0) {
                printInputDevice();
                found = true;
            } else if (std::strcmp(implementation->getName(),
                                   tSimulatedOutputDeviceSettings::kClassName) == 0) {
                printOutputDevice();
                found = true;
            }
        }
        // Reached with found still false when the registry is empty or none of its names matches,
        // so the command never ends in silence.
        if (!found)
            context.usageError("devices: the simulator registered no device");
    });
}
