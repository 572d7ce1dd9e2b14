// The streaming support's installed version: 1.0.0 release, compatible back to 1.0.0 beta.
#include "brae/braeVersion.h"

namespace nBRAE100 {

tComponentVersion& installedVersion() noexcept
{
    static tComponentVersion version(0x0100C000u, 0x01008000u);
    return version;
}

tSSVersion getCurrentVersion() noexcept
{
    return installedVersion().getCurrent();
}

tSSVersion getOldestCompatibleVersion() noexcept
{
    return installedVersion().getOldestCompatible();
}

void compareVersion(const tSSVersion& upper, const tSSVersion& lower, i32& status,
                    const char* /*component*/) noexcept
{
    installedVersion().compare(upper, lower, status);
}

} // namespace nBRAE100
