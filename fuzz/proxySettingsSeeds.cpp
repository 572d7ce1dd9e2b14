// Writes the seed inputs of proxySettingsFuzz, made by the object writer:
//   proxySettingsSeeds <directory>
// <directory> gets the stored form of new settings and of settings with both IDs and a name.
#include "beck/tMemoryObjectWriter.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"

#include <cstdio>
#include <string>

namespace {

using nTARN100::tUserKernelProxyPrimitiveSettings;

bool save(const std::string& path, const tUserKernelProxyPrimitiveSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (code != 0 || file == nullptr) {
        std::fprintf(stderr, "proxySettingsSeeds: cannot write %s\n", path.c_str());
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
    tStatus2 status;
    const tUserKernelProxyPrimitiveSettings named(7, 9, "abc", status);
    const tUserKernelProxyPrimitiveSettings longName(1, 2, std::string(300, 'd'), status);
    const bool ok = status.isSuccess() &&
                    save(folder + "/default", tUserKernelProxyPrimitiveSettings()) &&
                    save(folder + "/named", named) && save(folder + "/longName", longName);
    return ok ? 0 : 1;
}
