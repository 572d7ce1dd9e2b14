// The library's version functions, through which dependent components check that it suits them.
#pragma once

#include "tarn/export.h"
#include "wold/version/tSSVersion.h"

namespace nTARN100 {

// 1.0.0 release, build 0. The status is neither read nor written.
TARN_EXPORT tSSVersion getCurrentVersion(i32& status) noexcept;
// 1.0.0 alpha, build 3624: the oldest version whose clients this one still serves. The status is
// neither read nor written.
TARN_EXPORT tSSVersion getOldestCompatibleVersion(i32& status) noexcept;

// A client that accepts the library versions from lowerBound to upperBound (newest first) asks
// whether this library suits it. Nothing happens when status already holds an error. Otherwise
// the result is merged into status: -50000 for an empty range, -50253 when the client accepts only
// versions older than the oldest compatible one, -50252 when it needs a newer one; a range that
// touches the installed range at one end passes. On failure one diagnostic message names the
// client (componentName, may be null) and both ranges.
TARN_EXPORT void compareVersion(const tSSVersion& upperBound, const tSSVersion& lowerBound,
                                i32& status, const char* componentName) noexcept;

} // namespace nTARN100
