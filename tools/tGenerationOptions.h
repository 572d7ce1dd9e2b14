// What `tarn generate` is asked to do: the waveform or the file of samples, the task's shape, and
// how it is written.
#pragma once

#include "wold/base/types.h"

#include <string>

struct tGenerationOptions
{
    // The simulated output device and the stream that feeds it.
    u32 channels = 4;
    f64 rate = 1000.0;            // samples per second
    u64 samples = 0;              // samples to generate; 0: not given
    f64 duration = 0.0;           // seconds to generate; 0: not given
    std::string pattern = "sine"; // counter, sine, square or noise
    bool patternGiven = false;    // --pattern was on the command line
    std::string rawType = "i16";  // the device's raw sample type
    f64 range = 10.0;             // volts at the raw type's full scale
    f64 amplitude = 0.5;          // of full scale (sine, square, noise)
    f64 frequency = 10.0;         // Hz (sine, square)
    // Samples from a CSV file instead of the waveform: a header row, one column per channel, in
    // volts unless raw.
    std::string input;
    bool raw = false;
    bool regenerate = false;       // the device may take the buffer's earlier contents again
    u32 writeSize = 0;             // samples per write; 0: a tenth of a second
    u32 writePauseMs = 0;          // a pause after each write while running (a slow writer)
    u32 bufferSamples = 0;         // 0: chosen from the rest
    std::string progress = "auto"; // auto (when standard error is a terminal), always or never
    bool quiet = false;            // no summary
};
