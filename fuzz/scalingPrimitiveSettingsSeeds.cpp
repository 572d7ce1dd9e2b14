// Writes the seed inputs of the scaling primitive settings fuzz target:
//   scalingPrimitiveSettingsSeeds <scaler tree seeds> <directory>
// The scaler lists are made of the scaler tree target's seeds (each a stored handle of one tree
// family): one settings object per family, one with every family in turn, and one of three
// handles whose middle one is empty.
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "registry/tLibraryFrame.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace nTARN100;

bool save(const std::string& path, const tScalingPrimitiveSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    std::ofstream out(path, std::ios::binary);
    const std::vector<u8>& bytes = writer.getBytes();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (code != 0 || !out) {
        std::fprintf(stderr, "scalingPrimitiveSettingsSeeds: cannot write %s (%d)\n", path.c_str(),
                     code);
        return false;
    }
    return true;
}

// The handle stored in file, or false when it does not read back.
bool readHandle(const std::filesystem::path& file, tScaler& handle)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    handle.readExternal(reader, code);
    return code == 0;
}

bool writeSeeds(const std::string& families, const std::string& directory)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(families))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    tScalingPrimitiveSettings every;
    every.setRuntimePrimitiveID(7);
    bool ok = !files.empty();
    for (const auto& file : files) {
        tScaler handle;
        if (!readHandle(file, handle)) {
            std::fprintf(stderr, "scalingPrimitiveSettingsSeeds: %s is no handle\n", file.c_str());
            ok = false;
            continue;
        }
        tScalingPrimitiveSettings one;
        one.setRuntimePrimitiveID(1);
        one.scalerVtr = {handle};
        ok = save(directory + "/" + file.filename().string(), one) && ok;
        every.scalerVtr.push_back(handle);
    }
    ok = save(directory + "/everyFamily", every) && ok;
    if (every.scalerVtr.size() >= 2) {
        tScalingPrimitiveSettings middle;
        middle.setRuntimePrimitiveID(2);
        middle.scalerVtr = {every.scalerVtr[0], tScaler(), every.scalerVtr[1]};
        ok = save(directory + "/emptyMiddle", middle) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: scalingPrimitiveSettingsSeeds <scaler tree seeds> <directory>\n");
        return 2;
    }
    if (tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach) != 1)
        return 1;
    const bool ok = writeSeeds(argv[1], argv[2]);
    tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
    return ok ? 0 : 1;
}
