#include "tCsvSampleWriter.h"

void tCsvSampleWriter::_writeHeader(std::FILE* file, u32 channelCount, bool raw)
{
    std::fputs("sample,time_s", file);
    for (u32 c = 0; c < channelCount; ++c)
        std::fprintf(file, raw ? ",ch%u" : ",ch%u_V", c);
    std::fputc('\n', file);
}

// Raw values are whole numbers (or the device's floats) and print exactly; volts keep nine
// significant digits, well beyond what any raw type resolves.
void tCsvSampleWriter::_writeBlock(std::FILE* file, const tSampleBlock& block)
{
    for (u32 r = 0; r < block.count; ++r) {
        std::fprintf(file, "%llu,%.9g", static_cast<unsigned long long>(block.firstSample) + r,
                     block.timeOf(r));
        for (u32 c = 0; c < block.channelCount; ++c)
            std::fprintf(file, block.raw ? ",%.17g" : ",%.9g", block.value(r, c));
        std::fputc('\n', file);
    }
}
