// The platform layer's installed version: 1.6.2 beta, build 16; compatible back to build 13.
#include "wold/version/woldVersion.h"

// Keeps the platform's version range in one function-local static and answers the free functions
// from it, so a range moved through the returned reference shows in the versions they report
// afterwards.
tComponentVersion& woldVersion() noexcept
{
    static tComponentVersion version(tSSVersion(1, 6, 2, 2, 16).getPacked(),
                                     tSSVersion(1, 6, 2, 2, 13).getPacked());
    return version;
}

tSSVersion woldGetCurrentVersion() noexcept
{
    return woldVersion().getCurrent();
}

tSSVersion woldGetOldestCompatibleVersion() noexcept
{
    return woldVersion().getOldestCompatible();
}

i32 woldCompareVersion(tSSVersion upper, tSSVersion lower) noexcept
{
    return woldVersion().check(upper, lower);
}
