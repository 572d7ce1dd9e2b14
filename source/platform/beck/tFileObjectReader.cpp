// Reading object streams from files.
#include "beck/tFileObjectReader.h"

#include "beck/beckStatus.h"
#include "beck/tObjectStreamFormat.h"
#include "moss/tStatus2.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <stdexcept>

namespace nBECK100 {

tFileObjectReader::tFileObjectReader(const char* path) noexcept
    : _loadStatus(_load(path, _bytes)), _reader(_bytes.data(), _bytes.size())
{}

tFileObjectReader::~tFileObjectReader() = default;

i32 tFileObjectReader::_load(const char* path, std::vector<u8>& bytes) noexcept
{
    i32 status = 0;
    loadFile(path, bytes, status);
    return status;
}

void tFileObjectReader::loadFile(const char* path, std::vector<u8>& bytes, i32& status) noexcept
{
    if (status < 0)
        return;
    bytes.clear();
    if (path == nullptr) {
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return;
    }
    // Only a regular file has a size to bound the read by; a device or pipe could go on forever.
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        std::fclose(file);
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return;
    }
    const auto size = static_cast<u64>(info.st_size);
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    } catch (const std::length_error&) {
        std::fclose(file);
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    }
    const std::size_t read = size > 0 ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
    const bool failed = read != bytes.size() || std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        bytes.clear();
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
    }
}

bool tFileObjectReader::_mayRead(i32& status) const noexcept
{
    if (status < 0)
        return false;
    if (_loadStatus < 0) {
        status = tStatus2::mergeCodes(status, _loadStatus);
        return false;
    }
    return true;
}

i32 tFileObjectReader::getStreamStatus() const noexcept
{
    return _loadStatus < 0 ? _loadStatus : _reader.getStreamStatus();
}

std::string tFileObjectReader::readString(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readString(status) : std::string();
}

bool tFileObjectReader::readBool(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readBool(status) : false;
}

i8 tFileObjectReader::readI8(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readI8(status) : 0;
}

u8 tFileObjectReader::readU8(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readU8(status) : 0;
}

i16 tFileObjectReader::readI16(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readI16(status) : 0;
}

u16 tFileObjectReader::readU16(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readU16(status) : 0;
}

i32 tFileObjectReader::readI32(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readI32(status) : 0;
}

u32 tFileObjectReader::readU32(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readU32(status) : 0;
}

i64 tFileObjectReader::readI64(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readI64(status) : 0;
}

u64 tFileObjectReader::readU64(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readU64(status) : 0;
}

f32 tFileObjectReader::readF32(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readF32(status) : 0.0f;
}

f64 tFileObjectReader::readF64(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readF64(status) : 0.0;
}

tObject* tFileObjectReader::readObject(i32& status) noexcept
{
    return _mayRead(status) ? _reader.readObject(status) : nullptr;
}

u64 tFileObjectReader::getRemainingBytes() const noexcept
{
    return _loadStatus < 0 ? 0 : _reader.getRemainingBytes();
}

} // namespace nBECK100
