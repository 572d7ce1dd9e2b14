// The sample records a simulated device produces: N channels of one raw type in one pattern.
#pragma once

#include "sim/simExport.h"
#include "wold/base/types.h"

namespace nTARNSIM100 {

// Every value is a pure function of (sample number, channel), so records can be produced in any
// pieces and checked afterwards. Channel c of sample n holds:
//   counter  n + c, truncated to the raw type (floats hold it exactly up to 2^24 or 2^53)
//   sine     amplitude * full scale * sin(2 pi frequency n / rate + c pi / 8)
//   square   +amplitude * full scale for the first half of each period, then the negative
//   noise    a uniform pseudo-random value in +-amplitude * full scale, from the seed, n and c
// Full scale is the raw type's largest value (1.0 for f32 and f64); unsigned types are offset
// by half their range. Stateless after configuration, so any thread may fill at any time.
class TARN_SIM_EXPORT tSamplePattern
{
public:
    enum tPattern : u32 {
        kPatternCounter = 0,
        kPatternSine = 1,
        kPatternSquare = 2,
        kPatternNoise = 3,
    };

    // False (and the pattern unusable) for a raw type outside u8..i32, f32, f64, a pattern
    // outside the four, or no channels.
    // The first of the given fields that configure refuses, by its settings name, or null.
    static const char* findInvalidField(u32 rawType, u32 channelCount, u32 pattern) noexcept;
    bool configure(u32 rawType, u32 channelCount, u32 pattern, f64 amplitude, f64 frequency,
                   f64 sampleRate, u32 seed) noexcept;

    u32 getSampleBytes() const noexcept { return _sampleBytes; }
    u32 getChannelCount() const noexcept { return _channelCount; }
    u32 getRawType() const noexcept { return _rawType; }

    // Writes count records, samples firstSample onwards, at destination.
    void fill(u8* destination, u64 firstSample, u64 count) const noexcept;

    // The counter value channel c of sample n holds, as the raw type's bits widened to u64.
    static u64 counterValue(u32 rawType, u64 sampleNumber, u32 channel) noexcept;
    // The first record in records (count of them, starting at sample firstSample, of a counter
    // pattern) whose channels do not hold their counter values; count when all do.
    static u64 findCounterMismatch(const u8* records, u64 firstSample, u64 count, u32 rawType,
                                   u32 channelCount) noexcept;

private:
    template <typename T>
    void _fill(T* destination, u64 firstSample, u64 count) const noexcept;
    f64 _value(u64 sampleNumber, u32 channel) const noexcept;

    u32 _rawType = 0;
    u32 _channelCount = 0;
    u32 _sampleBytes = 0;
    u32 _pattern = kPatternCounter;
    f64 _amplitude = 0.5;
    f64 _cyclesPerSample = 0.0; // frequency / sample rate
    u32 _seed = 0;
};

} // namespace nTARNSIM100
