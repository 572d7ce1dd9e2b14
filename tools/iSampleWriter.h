// Writes acquired samples to a file in one format.
#pragma once

#include "tSampleBlock.h"

#include <string>

class iSampleWriter
{
public:
    virtual ~iSampleWriter() = default;
    // Opens path for writing (replacing it); false with why set when it cannot be.
    virtual bool open(const std::string& path, u32 channelCount, bool raw, std::string& why) = 0;
    // Appends the block; false with why set when the file could not be written.
    virtual bool write(const tSampleBlock& block, std::string& why) = 0;
    // Flushes and closes; false with why set when that failed.
    virtual bool close(std::string& why) = 0;
};
