// Per-channel figures of an acquisition: count, minimum, maximum, mean and root mean square,
// accumulated block by block so that nothing needs keeping.
#pragma once

#include "tSampleBlock.h"

#include <cstdio>
#include <string>
#include <vector>

class tChannelSummary
{
public:
    explicit tChannelSummary(u32 channelCount);

    void add(const tSampleBlock& block);

    u64 getCount() const noexcept { return _count; }
    f64 getMinimum(u32 channel) const noexcept { return _channels[channel].minimum; }
    f64 getMaximum(u32 channel) const noexcept { return _channels[channel].maximum; }
    f64 getMean(u32 channel) const noexcept;
    f64 getRms(u32 channel) const noexcept;

    // A table: a header line, then one line per channel, values in unit.
    void print(std::FILE* out, const std::string& unit) const;

private:
    struct tChannel
    {
        f64 minimum = 0.0;
        f64 maximum = 0.0;
        f64 sum = 0.0;
        f64 sumOfSquares = 0.0;
    };
    std::vector<tChannel> _channels;
    u64 _count = 0;
};
