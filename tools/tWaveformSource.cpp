/*
 * Hands the configuration and each request for records straight to the pattern it holds, passing
 * back a refused configuration as false.
 */
#include "tWaveformSource.h"

bool tWaveformSource::configure(u32 rawType, u32 channelCount, u32 pattern, f64 amplitude,
                                f64 frequency, f64 sampleRate, u32 seed) noexcept
{
    return _pattern.configure(rawType, channelCount, pattern, amplitude, frequency, sampleRate,
                              seed);
}

void tWaveformSource::fill(u8* destination, u64 first, u32 count) const noexcept
{
    _pattern.fill(destination, first, count);
}
