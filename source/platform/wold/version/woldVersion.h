// The platform layer's own version functions.
#pragma once

#include "wold/base/export.h"
#include "wold/version/tComponentVersion.h"

TARN_PLATFORM_EXPORT tSSVersion woldGetCurrentVersion() noexcept;
TARN_PLATFORM_EXPORT tSSVersion woldGetOldestCompatibleVersion() noexcept;
// The code for a caller that accepts the platform versions from lower to upper (see
// tComponentVersion::check).
TARN_PLATFORM_EXPORT i32 woldCompareVersion(tSSVersion upper, tSSVersion lower) noexcept;
TARN_PLATFORM_EXPORT tComponentVersion& woldVersion() noexcept;
