// The part every sample writer shares: the file, opened on open and closed on close, with errors
// reported by the file's name and the system's reason.
#pragma once

#include "iSampleWriter.h"

#include <cstdio>

class tFileSampleWriter : public iSampleWriter
{
public:
    tFileSampleWriter() = default;
    tFileSampleWriter(const tFileSampleWriter&) = delete;
    tFileSampleWriter& operator=(const tFileSampleWriter&) = delete;
    ~tFileSampleWriter() override;

    bool open(const std::string& path, u32 channelCount, bool raw, std::string& why) override;
    bool write(const tSampleBlock& block, std::string& why) override;
    bool close(std::string& why) override;

protected:
    // What goes first, given the channel count and whether the values are raw.
    virtual void _writeHeader(std::FILE* file, u32 channelCount, bool raw) = 0;
    virtual void _writeBlock(std::FILE* file, const tSampleBlock& block) = 0;

private:
    bool _failed(std::string& why);

    std::FILE* _file = nullptr;
    std::string _path;
};
