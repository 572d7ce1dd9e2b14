// Samples as comma-separated values: a header row ("sample,time_s," then one column per channel,
// named ch<N>_V for volts or ch<N> for raw values), then one row per record.
#pragma once

#include "tFileSampleWriter.h"

class tCsvSampleWriter : public tFileSampleWriter
{
protected:
    void _writeHeader(std::FILE* file, u32 channelCount, bool raw) override;
    void _writeBlock(std::FILE* file, const tSampleBlock& block) override;
};
