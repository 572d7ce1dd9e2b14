// Writes the seed inputs of transferSettingsFuzz, made by the object writer:
//   transferSettingsSeeds <directory>
// <directory> gets the stored form of empty settings, of two streams with record masks, and of
// lists of different lengths that a supervisor refuses.
#include "beck/tMemoryObjectWriter.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <cstdio>
#include <string>

namespace {

using nTARN100::tTransferStrategyPrimitiveSettings;

bool save(const std::string& path, const tTransferStrategyPrimitiveSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (code != 0 || file == nullptr) {
        std::fprintf(stderr, "transferSettingsSeeds: cannot write %s\n", path.c_str());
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
    tTransferStrategyPrimitiveSettings two;
    two.setRuntimePrimitiveID(7);
    two.streamPrimitiveIDVtr = {5, 6};
    two.sampleSizeVtr = {8, 4};
    two.useRecordMasks = 1;
    tTransferStrategyPrimitiveSettings unequal;
    unequal.streamPrimitiveIDVtr = {1, 2, 3};
    unequal.sampleSizeVtr = {16};
    const bool ok = save(folder + "/empty", tTransferStrategyPrimitiveSettings()) &&
                    save(folder + "/twoStreams", two) && save(folder + "/unequal", unequal);
    return ok ? 0 : 1;
}
