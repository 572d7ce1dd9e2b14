// The status library's installed version: 1.0.1 release, compatible back to 1.0.1 alpha.
#include "moss/mossVersion.h"

namespace nMOSS100 {

tComponentVersion& installedVersion() noexcept
{
    static tComponentVersion version(0x0101C000u, 0x01014000u);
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

} // namespace nMOSS100
