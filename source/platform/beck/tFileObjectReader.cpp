// Reading object streams from files.
#include "beck/tFileObjectReader.h"

#include "beck/beckStatus.h"
#include "beck/tObjectStreamFormat.h"
#include "moss/tStatus2.h"

#include <new>
#include <stdexcept>

namespace nBECK100 {

// Puts a file behind the object reader interface: construction opens and checks the file, and on
// success builds a memory object reader over it, to which the typed reads are forwarded. A refused
// file leaves that reader unbuilt and its error in _loadStatus, which each read then reports
// through _mayRead. The static loadFile stands apart and copies a regular file's raw bytes without
// looking at their format.
tFileObjectReader::tFileObjectReader(const char* path) noexcept
{
    _file.open(path, _loadStatus);
    if (_loadStatus >= 0)
        _reader.emplace(_file, static_cast<std::size_t>(_file.getStreamSize()), _file.getVersion());
}

// Members are destroyed in reverse order of declaration, so _reader goes before the _file it was
// built on; keep _file declared first.
tFileObjectReader::~tFileObjectReader() = default;

void tFileObjectReader::loadFile(const char* path, std::vector<u8>& bytes, i32& status) noexcept
{
    if (status < 0)
        return;
    // Cleared before the file is opened, so that bytes is empty after any failure from here on.
    bytes.clear();
    tObjectStreamFile file;
    file.openRegular(path, status);
    if (status < 0)
        return;
    const u64 size = file.getFileSize();
    // Compared as u64 before the cast to size_t below, which could otherwise cut a large size down
    // to a small one where size_t is narrower.
    if (size > bytes.max_size()) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    }
    try {
        bytes.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    } catch (const std::length_error&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    }
    // An empty file counts as read without a call, since data() of an empty vector may be null.
    const i32 read = size > 0 ? file.readAt(0, bytes.data(), bytes.size()) : 0;
    if (read < 0) {
        bytes.clear();
        status = tStatus2::mergeCodes(status, read);
    }
}

bool tFileObjectReader::_mayRead(i32& status) const noexcept
{
    // An error already in status wins and is left untouched. A true result also guarantees that
    // _reader holds a value, which the read methods rely on when they dereference it.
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
    return _loadStatus < 0 ? _loadStatus : _reader->getStreamStatus();
}

std::string tFileObjectReader::readString(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readString(status) : std::string();
}

bool tFileObjectReader::readBool(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readBool(status) : false;
}

i8 tFileObjectReader::readI8(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readI8(status) : 0;
}

u8 tFileObjectReader::readU8(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readU8(status) : 0;
}

i16 tFileObjectReader::readI16(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readI16(status) : 0;
}

u16 tFileObjectReader::readU16(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readU16(status) : 0;
}

i32 tFileObjectReader::readI32(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readI32(status) : 0;
}

u32 tFileObjectReader::readU32(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readU32(status) : 0;
}

i64 tFileObjectReader::readI64(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readI64(status) : 0;
}

u64 tFileObjectReader::readU64(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readU64(status) : 0;
}

f32 tFileObjectReader::readF32(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readF32(status) : 0.0f;
}

f64 tFileObjectReader::readF64(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readF64(status) : 0.0;
}

tObject* tFileObjectReader::readObject(i32& status) noexcept
{
    return _mayRead(status) ? _reader->readObject(status) : nullptr;
}

u64 tFileObjectReader::getRemainingBytes() const noexcept
{
    // A refused file has no _reader to ask, so it reports nothing left to read.
    return _loadStatus < 0 ? 0 : _reader->getRemainingBytes();
}

} // namespace nBECK100
