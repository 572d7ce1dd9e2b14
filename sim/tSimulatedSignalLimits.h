// What the simulated input and output devices can pace and describe, and the check of the
// settings they share.
#pragma once

#include "wold/base/types.h"

#include <cmath>

namespace nTARNSIM100 {

class tSimulatedSignalLimits
{
public:
    // The sample rates a device can pace: every sample time and publication size it derives
    // from them stays far inside the clock's and the counters' ranges.
    static constexpr f64 kMinimumSampleRate = 1e-3;
    static constexpr f64 kMaximumSampleRate = 1e9;

    // The first of the signal settings a device cannot work with, null when there is none: a
    // sample rate outside [kMinimumSampleRate, kMaximumSampleRate], a frequency that is not
    // finite, an amplitude outside [-1, 1]. Written so that NaN fails every comparison.
    static const char* findSignalFault(f64 sampleRate, f64 frequency, f64 amplitude) noexcept
    {
        if (!(sampleRate >= kMinimumSampleRate && sampleRate <= kMaximumSampleRate))
            return "sampleRate";
        if (!std::isfinite(frequency))
            return "frequency";
        if (!(amplitude >= -1.0 && amplitude <= 1.0))
            return "amplitude";
        return nullptr;
    }
};

} // namespace nTARNSIM100
