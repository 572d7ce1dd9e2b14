// The acquired channels drawn against time as an SVG image: one line per channel in its own
// colour, axes with ticks and labels in seconds and the values' unit, and a legend. Keeps at most
// kMaximumPoints points per channel: past that it keeps every second point and takes every
// second sample from then on, so a long acquisition keeps its whole span at a coarser step.
#pragma once

#include "tSampleBlock.h"

#include <string>
#include <vector>

class tSvgPlot
{
public:
    static constexpr std::size_t kMaximumPoints = 4096;

    tSvgPlot(u32 channelCount, std::string unit);

    void add(const tSampleBlock& block);
    // Writes the image to path; false with why set when it could not be written.
    bool write(const std::string& path, std::string& why) const;
    // The image as text.
    std::string render() const;

private:
    struct tPoint
    {
        f64 time;
        std::vector<f64> values;
    };
    void _thin();

    u32 _channelCount;
    std::string _unit;
    std::vector<tPoint> _points;
    u64 _seen = 0;
    u64 _step = 1; // every _step-th sample is kept
};
