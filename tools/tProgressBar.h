// A one-line progress display on a terminal: samples so far (of how many, when known), the rate
// measured since the start, and the events counted (overwrites when acquiring, underflows when
// generating). Redrawn at most ten times a second.
#pragma once

#include "wold/base/types.h"

#include <chrono>
#include <cstdio>

class tProgressBar
{
public:
    // total 0: continuous, no end known. events names what the second figure counts.
    tProgressBar(std::FILE* out, u64 total, const char* events = "overwrites");

    void update(u64 samples, u64 overwrites);
    // Draws the final state and ends the line.
    void finish(u64 samples, u64 overwrites);

private:
    void _draw(u64 samples, u64 overwrites);

    std::FILE* _out;
    u64 _total;
    const char* _events;
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _lastDraw;
    bool _drawn = false;
};
