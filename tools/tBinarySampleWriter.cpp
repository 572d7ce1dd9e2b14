/*
 * Writes blocks as bare binary values without a header, so a reader must know the channel count
 * and value type beforehand.
 */
#include "tBinarySampleWriter.h"

void tBinarySampleWriter::_writeHeader(std::FILE* /*file*/, u32 /*channelCount*/, bool /*raw*/) {}

void tBinarySampleWriter::_writeBlock(std::FILE* file, const tSampleBlock& block)
{
    // In volts, 1000 samples of 4 channels are 4000 f64 values, 32000 bytes.
    if (block.raw)
        std::fwrite(block.rawRecords, block.recordBytes, block.count, file);
    else
        std::fwrite(block.values->data(), sizeof(f64),
                    std::size_t{block.count} * block.channelCount, file);
}
