// Samples as JSON lines: one object per record, {"sample":N,"time":T,"values":[...]}, with no
// header line, so that every line stands alone.
#pragma once

#include "tFileSampleWriter.h"

class tJsonLinesSampleWriter : public tFileSampleWriter
{
protected:
    void _writeHeader(std::FILE* file, u32 channelCount, bool raw) override;
    void _writeBlock(std::FILE* file, const tSampleBlock& block) override;
};
