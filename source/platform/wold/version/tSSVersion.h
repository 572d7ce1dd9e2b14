// A packed version number: 8 bits major, 4 minor, 4 update, 2 phase, 14 build, compared unsigned.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

class TARN_PLATFORM_EXPORT tSSVersion
{
public:
    // Phases in their order; the text form writes them as d, a, b and f.
    enum tPhase : u32 {
        kPhaseDevelopment = 0,
        kPhaseAlpha = 1,
        kPhaseBeta = 2,
        kPhaseRelease = 3,
    };
    static constexpr u32 kTextCapacity = 20;

    constexpr tSSVersion() noexcept = default;
    constexpr explicit tSSVersion(u32 packed) noexcept : _packed(packed) {}
    // Fields wider than their bit field are cut to it.
    constexpr tSSVersion(u32 major, u32 minor, u32 update, u32 phase, u32 build) noexcept
        : _packed(((major & 0xFFu) << 24) | ((minor & 0xFu) << 20) | ((update & 0xFu) << 16) |
                  ((phase & 0x3u) << 14) | (build & 0x3FFFu))
    {}

    constexpr u32 getPacked() const noexcept { return _packed; }
    constexpr u32 getMajor() const noexcept { return _packed >> 24; }
    constexpr u32 getMinor() const noexcept { return (_packed >> 20) & 0xFu; }
    constexpr u32 getUpdate() const noexcept { return (_packed >> 16) & 0xFu; }
    constexpr u32 getPhase() const noexcept { return (_packed >> 14) & 0x3u; }
    constexpr u32 getBuild() const noexcept { return _packed & 0x3FFFu; }

    friend constexpr bool operator==(tSSVersion a, tSSVersion b) noexcept
    {
        return a._packed == b._packed;
    }
    friend constexpr bool operator<(tSSVersion a, tSSVersion b) noexcept
    {
        return a._packed < b._packed;
    }

    // Writes "major.minor.update<phase letter>build", for instance "1.6.2b16", always
    // zero-terminated and cut to the capacity (at most 15 characters are ever needed).
    void toStringInterface(char* buffer, u32 capacity = kTextCapacity) const noexcept;

private:
    u32 _packed = 0;
};
