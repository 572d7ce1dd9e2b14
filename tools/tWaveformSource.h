// The records of one of the simulated device's patterns, computed for any sample number: what the
// device expects, so that it finds every record fresh when nothing goes wrong.
#pragma once

#include "iRecordSource.h"
#include "sim/tSamplePattern.h"

class tWaveformSource : public iRecordSource
{
public:
    // False when the pattern refuses the configuration (see tSamplePattern::configure).
    bool configure(u32 rawType, u32 channelCount, u32 pattern, f64 amplitude, f64 frequency,
                   f64 sampleRate, u32 seed) noexcept;

    u32 getRecordBytes() const noexcept override { return _pattern.getSampleBytes(); }
    void fill(u8* destination, u64 first, u32 count) const noexcept override;

private:
    nTARNSIM100::tSamplePattern _pattern;
};
