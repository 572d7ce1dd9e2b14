// One read's worth of acquired samples, as the writers, the summary and the plot see it.
#pragma once

#include "wold/base/types.h"

#include <vector>

struct tSampleBlock
{
    u64 firstSample = 0; // the acquisition's number of the first record
    u32 count = 0;       // records
    u32 channelCount = 0;
    f64 firstTime = 0.0;    // seconds, of the first record
    f64 samplePeriod = 0.0; // seconds between records
    // count records of recordBytes, as the device wrote them; only for raw blocks (null when the
    // values were scaled straight out of the stream).
    const u8* rawRecords = nullptr;
    u32 recordBytes = 0;
    // count * channelCount values, record by record: volts, or the raw values when raw is set.
    const std::vector<f64>* values = nullptr;
    bool raw = false;

    f64 value(u32 record, u32 channel) const noexcept
    {
        return (*values)[std::size_t{record} * channelCount + channel];
    }
    f64 timeOf(u32 record) const noexcept { return firstTime + samplePeriod * record; }
};
