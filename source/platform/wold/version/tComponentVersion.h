// The installed version range of one platform component and its check against a caller's range.
#pragma once

#include "wold/base/export.h"
#include "wold/version/tSSVersion.h"

#include <atomic>

// Each platform component owns one instance. Tests may move the installed range to put a
// component out of what a caller accepts.
class TARN_PLATFORM_EXPORT tComponentVersion
{
public:
    constexpr tComponentVersion(u32 current, u32 oldestCompatible) noexcept
        : _defaultCurrent(current), _defaultOldest(oldestCompatible), _current(current),
          _oldest(oldestCompatible)
    {}

    tSSVersion getCurrent() const noexcept { return tSSVersion(_current.load()); }
    tSSVersion getOldestCompatible() const noexcept { return tSSVersion(_oldest.load()); }

    // The code for a caller that accepts the versions from lower to upper: -50000 for an empty
    // range, -50253 when the caller accepts only versions older than the oldest compatible one,
    // -50252 when the caller needs a newer one than the current one, else 0.
    i32 check(tSSVersion upper, tSSVersion lower) const noexcept;
    // check() merged into a caller's code; nothing when that already holds an error.
    void compare(tSSVersion upper, tSSVersion lower, i32& status) const noexcept;

    // How often check() was asked, so tests can see which components a caller consulted.
    u64 getCheckCount() const noexcept { return _checkCount.load(); }

    void setInstalledForTest(tSSVersion current, tSSVersion oldestCompatible) noexcept;
    void restore() noexcept;

private:
    u32 _defaultCurrent;
    u32 _defaultOldest;
    std::atomic<u32> _current;
    std::atomic<u32> _oldest;
    mutable std::atomic<u64> _checkCount{0};
};
