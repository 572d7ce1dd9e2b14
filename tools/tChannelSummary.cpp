/*
 * Each record added updates every channel's extremes and two running sums, from which mean and
 * root mean square are worked out on request. One count serves all channels.
 */
#include "tChannelSummary.h"

#include <algorithm>
#include <cmath>

tChannelSummary::tChannelSummary(u32 channelCount) : _channels(channelCount) {}

void tChannelSummary::add(const tSampleBlock& block)
{
    for (u32 r = 0; r < block.count; ++r) {
        for (u32 c = 0; c < _channels.size(); ++c) {
            const f64 value = block.value(r, c);
            tChannel& channel = _channels[c];
            // The first record sets both extremes; compared with the initial 0.0, a channel
            // reading 3 to 5 would show a minimum of 0. _count moves only after the record's last
            // channel, so that each channel takes this branch.
            if (_count == 0) {
                channel.minimum = value;
                channel.maximum = value;
            } else {
                channel.minimum = std::min(channel.minimum, value);
                channel.maximum = std::max(channel.maximum, value);
            }
            channel.sum += value;
            channel.sumOfSquares += value * value;
        }
        ++_count;
    }
}

f64 tChannelSummary::getMean(u32 channel) const noexcept
{
    return _count == 0 ? 0.0 : _channels[channel].sum / static_cast<f64>(_count);
}

f64 tChannelSummary::getRms(u32 channel) const noexcept
{
    // Values 3 and 4 give 25 / 2 = 12.5, whose root is about 3.54.
    return _count == 0 ? 0.0
                       : std::sqrt(_channels[channel].sumOfSquares / static_cast<f64>(_count));
}

void tChannelSummary::print(std::FILE* out, const std::string& unit) const
{
    std::fprintf(out, "%llu samples per channel\n", static_cast<unsigned long long>(_count));
    const std::string suffix = unit.empty() ? "" : " (" + unit + ")";
    std::fprintf(out, "%-8s %14s %14s %14s %14s%s\n", "channel", "min", "max", "mean", "rms",
                 suffix.c_str());
    for (u32 c = 0; c < _channels.size(); ++c) {
        // Without samples the stored zeros are not measurements, so dashes stand in for them.
        if (_count == 0) {
            std::fprintf(out, "ch%-6u %14s %14s %14s %14s\n", c, "-", "-", "-", "-");
            continue;
        }
        std::fprintf(out, "ch%-6u %14.6g %14.6g %14.6g %14.6g\n", c, getMinimum(c), getMaximum(c),
                     getMean(c), getRms(c));
    }
}
