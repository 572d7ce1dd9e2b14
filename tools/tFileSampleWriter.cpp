/*
 * Runs the life of one output file: opening writes the header, blocks go through the derived
 * class's formatting hook, and closing reports a failure that came late. The stream's error flag
 * is checked after each hook, so the hooks need not test their own calls.
 */
#include "tFileSampleWriter.h"

#include <cerrno>
#include <cstring>

tFileSampleWriter::~tFileSampleWriter()
{
    if (_file != nullptr)
        std::fclose(_file);
}

bool tFileSampleWriter::open(const std::string& path, u32 channelCount, bool raw, std::string& why)
{
    _path = path;
    errno = 0;
    _file = std::fopen(path.c_str(), "wb");
    if (_file == nullptr)
        return _failed(why);
    _writeHeader(_file, channelCount, raw);
    return std::ferror(_file) == 0 || _failed(why);
}

bool tFileSampleWriter::write(const tSampleBlock& block, std::string& why)
{
    if (_file == nullptr) {
        why = _path + ": not open";
        return false;
    }
    _writeBlock(_file, block);
    return std::ferror(_file) == 0 || _failed(why);
}

bool tFileSampleWriter::close(std::string& why)
{
    if (_file == nullptr)
        return true;
    // Taken before fclose, which ends the stream's life; fclose also flushes, so a full disk may
    // show only there.
    const bool failed = std::ferror(_file) != 0;
    errno = 0;
    const int closed = std::fclose(_file);
    _file = nullptr;
    if (failed || closed != 0)
        return _failed(why);
    return true;
}

bool tFileSampleWriter::_failed(std::string& why)
{
    why = _path + ": " + (errno != 0 ? std::strerror(errno) : "could not be written");
    return false;
}
