#include "tJsonLinesSampleWriter.h"

#include <cmath>

void tJsonLinesSampleWriter::_writeHeader(std::FILE* /*file*/, u32 /*channelCount*/, bool /*raw*/)
{}

// JSON has no NaN or infinity: such a value (a float device's) is written as null.
void tJsonLinesSampleWriter::_writeBlock(std::FILE* file, const tSampleBlock& block)
{
    for (u32 r = 0; r < block.count; ++r) {
        std::fprintf(file, "{\"sample\":%llu,\"time\":%.9g,\"values\":[",
                     static_cast<unsigned long long>(block.firstSample) + r, block.timeOf(r));
        for (u32 c = 0; c < block.channelCount; ++c) {
            const f64 value = block.value(r, c);
            if (c > 0)
                std::fputc(',', file);
            if (std::isfinite(value))
                std::fprintf(file, block.raw ? "%.17g" : "%.9g", value);
            else
                std::fputs("null", file);
        }
        std::fputs("]}\n", file);
    }
}
