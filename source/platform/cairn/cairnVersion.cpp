// The framework runtime's installed version: 1.1.0 release, compatible back to 1.1.0 alpha build 7.
#include "cairn/cairnVersion.h"

namespace nCAIRN110 {

tComponentVersion& installedVersion() noexcept
{
    static tComponentVersion version(0x0110C000u, 0x01104007u);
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

} // namespace nCAIRN110
