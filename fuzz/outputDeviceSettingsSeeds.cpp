// Writes the seed inputs of outputDeviceSettingsFuzz, made by the object writer:
//   outputDeviceSettingsSeeds <directory>
// <directory> gets the stored form of default settings, of a finite paced generation with a
// failure and a refresh dispatcher, and of settings the device refuses.
#include "beck/tMemoryObjectWriter.h"
#include "sim/tSimulatedOutputDeviceSettings.h"

#include <cstdio>
#include <string>

namespace {

using nTARNSIM100::tSimulatedOutputDeviceSettings;

bool save(const std::string& path, const tSimulatedOutputDeviceSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (code != 0 || file == nullptr) {
        std::fprintf(stderr, "outputDeviceSettingsSeeds: cannot write %s\n", path.c_str());
        if (file != nullptr)
            std::fclose(file);
        return false;
    }
    const auto& bytes = writer.getBytes();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    tSimulatedOutputDeviceSettings finite;
    finite.channelCount = 8;
    finite.rawType = 2;
    finite.pattern = 1;
    finite.sampleRate = 48000.0;
    finite.samplesPerConsumption = 64;
    finite.continuous = 0;
    finite.sampleCount = 100000;
    finite.finalStatus = 3;
    finite.failAtSample = 5000;
    finite.stallAtSample = 7000;
    finite.refreshDispatcherName = "seedDispatcher";
    finite.publishOnRefreshOnly = 1;
    finite.streamPrimitiveID = 2;
    finite.firstSampleNumber = ~u64{0} - 100; // a run that crosses the wrap
    tSimulatedOutputDeviceSettings refused;
    refused.sampleRate = -1.0;
    const bool ok = save(folder + "/default", tSimulatedOutputDeviceSettings()) &&
                    save(folder + "/finite", finite) && save(folder + "/refused", refused);
    return ok ? 0 : 1;
}
