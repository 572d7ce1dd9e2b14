// Samples as bare binary records, no header: raw, the device's records byte for byte; scaled, one
// f64 per channel per record, in the machine's byte order.
#pragma once

#include "tFileSampleWriter.h"

class tBinarySampleWriter : public tFileSampleWriter
{
protected:
    void _writeHeader(std::FILE* file, u32 channelCount, bool raw) override;
    void _writeBlock(std::FILE* file, const tSampleBlock& block) override;
};
