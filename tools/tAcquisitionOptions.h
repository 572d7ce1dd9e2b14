// What `tarn acquire` is asked to do: the task's shape, how it is read, and where the samples go.
#pragma once

#include "wold/base/types.h"

#include <string>

struct tAcquisitionOptions
{
    // The simulated input device and the stream it serves.
    u32 channels = 4;
    f64 rate = 1000.0;            // samples per second
    u64 samples = 0;              // samples to acquire; 0: not given
    f64 duration = 0.0;           // seconds to acquire; 0: not given
    std::string pattern = "sine"; // counter, sine, square or noise
    std::string rawType = "i16";  // the device's raw sample type
    f64 range = 10.0;             // volts at the raw type's full scale
    f64 amplitude = 0.5;          // of full scale (sine, square, noise)
    f64 frequency = 10.0;         // Hz (sine, square)
    bool triggered = false;       // a reference trigger at triggerSample
    u64 triggerSample = 0;
    u32 pretrigger = 0; // samples kept before the trigger
    bool continuous = false;
    bool overwrite = false; // the device may overwrite samples not read yet
    u32 bufferSamples = 0;  // 0: chosen from the rest
    u32 readSize = 0;       // samples per read; 0: chosen from the rate
    bool raw = false;       // raw values rather than volts
    std::string taskFile;   // a task file giving the stream and the device; empty: the options
    // Where the samples go.
    std::string output;            // empty: no file
    std::string format;            // csv, binary or jsonl; empty: from the output's extension
    std::string plot;              // an SVG file; empty: none
    std::string progress = "auto"; // auto (when standard error is a terminal), always or never
    bool quiet = false;            // no summary
    // The time the run goes by: "real", "virtual" (the virtual clock, from seed clockSeed), or
    // empty: as the environment chose (TARN_CLOCK).
    std::string clock;
    u64 clockSeed = 0;
};
