// Makes a CSV file's samples into raw records of the simulated output device: volts through the
// client's tInterleavedOutputScalingStrategy on the inverse of the full-scale line, or raw values
// stored as they are. Every value is checked first, since the output scalers keep only the low
// bits of a value the raw type cannot hold.
#pragma once

#include "moss/tStatus2.h"
#include "tCsvSampleReader.h"

#include <string>
#include <vector>

class tSampleTableEncoder
{
public:
    // The records for the reader's samples. Volts must lie within -range to +range; raw values
    // must be whole numbers the raw type holds (any finite value for f32 within its range and
    // for f64). False with why naming the file's line and column of the first value refused, or
    // with status set when the scaling failed (why empty).
    static bool encode(const tCsvSampleReader& reader, const std::string& name, u32 rawType,
                       bool raw, f64 range, std::vector<u8>& records, std::string& why,
                       tStatus2& status);
};
