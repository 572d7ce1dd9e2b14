// The status description library's installed version: 1.0.0 release, compatible back to 1.0.0 alpha
// build 3079.
#include "scar/scarVersion.h"

namespace nSCAR100 {

tComponentVersion& installedVersion() noexcept
{
    static tComponentVersion version(0x0100C000u, 0x01004C07u);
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

} // namespace nSCAR100
