// The framework runtime's version functions.
#pragma once

#include "wold/base/export.h"
#include "wold/version/tComponentVersion.h"

namespace nCAIRN110 {

TARN_PLATFORM_EXPORT tSSVersion getCurrentVersion() noexcept;
TARN_PLATFORM_EXPORT tSSVersion getOldestCompatibleVersion() noexcept;
// Merges into status the code for a caller that accepts the versions from lower to upper (see
// tComponentVersion::check); nothing when status already holds an error. component names the
// caller and serves diagnostics only.
TARN_PLATFORM_EXPORT void compareVersion(const tSSVersion& upper, const tSSVersion& lower,
                                         i32& status, const char* component) noexcept;
TARN_PLATFORM_EXPORT tComponentVersion& installedVersion() noexcept;

} // namespace nCAIRN110
