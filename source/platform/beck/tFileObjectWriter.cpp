// Writing object streams to files.
#include "beck/tFileObjectWriter.h"

#include "beck/beckStatus.h"
#include "beck/tCrc32c.h"
#include "beck/tObjectStreamFormat.h"
#include "moss/tStatus2.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace nBECK100 {

namespace {

using tFormat = tObjectStreamFormat;

// Collects values in a memory writer and puts them into a file in one go when saved. The typed
// writes pass through _mayWrite, which reports a bad path kept since construction, and then go to
// the memory writer. Saving builds a new header and a trailer around the collected values and
// hands the three as pieces to writePieces, so that the values need not be copied into one buffer.
// Saving raw bytes uses the same function with a single piece, and so replaces the file in the
// same way.
struct tPiece
{
    const u8* bytes;
    std::size_t count;
};

// Replaces the file at path by the pieces one after the other, through a temporary file beside
// it that is renamed into place.
void writePieces(const char* path, const tPiece* pieces, std::size_t pieceCount,
                 i32& status) noexcept
{
    if (status < 0)
        return;
    if (path == nullptr || *path == '\0') {
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return;
    }
    std::string temporary;
    try {
        // The suffix is appended to the whole path, so "a/b.bin" is written as "a/b.bin.partial".
        // Staying in the same directory keeps the rename within one file system. The name is
        // fixed, so two saves to one path at the same time would share the temporary file.
        temporary = path;
        temporary += ".partial";
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    }
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return;
    }
    // Empty pieces are skipped because their pointer may be null, as with the data() of an empty
    // vector. The first short write ends the loop.
    bool written = true;
    for (std::size_t i = 0; i < pieceCount && written; ++i)
        written = pieces[i].count == 0 ||
                  std::fwrite(pieces[i].bytes, 1, pieces[i].count, file) == pieces[i].count;
    // fclose flushes: a full disk may show only there.
    const bool closed = std::fclose(file) == 0;
    // The order of the conditions matters: the rename is tried only after everything was written
    // and the file closed without error. In each failing case the temporary file is removed, and
    // the file at path has not been opened or written by this function.
    if (!written || !closed || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
    }
}

} // namespace

tFileObjectWriter::tFileObjectWriter(const char* path) noexcept
{
    // The constructor has no status to report to, so a bad path is remembered here and surfaces at
    // the first write or save.
    if (path == nullptr || *path == '\0') {
        _pathStatus = kStatusStreamFileFailure;
        return;
    }
    try {
        _path = path;
    } catch (const std::bad_alloc&) {
        _pathStatus = kStatusOutOfMemory;
    }
}

tFileObjectWriter::~tFileObjectWriter() = default;

bool tFileObjectWriter::_mayWrite(i32& status) const noexcept
{
    if (status < 0)
        return false;
    if (_pathStatus < 0) {
        status = tStatus2::mergeCodes(status, _pathStatus);
        return false;
    }
    return true;
}

i32 tFileObjectWriter::getStreamStatus() const noexcept
{
    // The path error comes first. This is also what keeps save from reaching writePieces with an
    // empty _path.
    return _pathStatus < 0 ? _pathStatus : _writer.getStreamStatus();
}

void tFileObjectWriter::writeString(const std::string& value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeString(value, status);
}

void tFileObjectWriter::writeBool(bool value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeBool(value, status);
}

void tFileObjectWriter::writeI8(i8 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeI8(value, status);
}

void tFileObjectWriter::writeU8(u8 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeU8(value, status);
}

void tFileObjectWriter::writeI16(i16 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeI16(value, status);
}

void tFileObjectWriter::writeU16(u16 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeU16(value, status);
}

void tFileObjectWriter::writeI32(i32 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeI32(value, status);
}

void tFileObjectWriter::writeU32(u32 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeU32(value, status);
}

void tFileObjectWriter::writeI64(i64 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeI64(value, status);
}

void tFileObjectWriter::writeU64(u64 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeU64(value, status);
}

void tFileObjectWriter::writeF32(f32 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeF32(value, status);
}

void tFileObjectWriter::writeF64(f64 value, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeF64(value, status);
}

void tFileObjectWriter::writeObject(const tObject* object, i32& status) noexcept
{
    if (_mayWrite(status))
        _writer.writeObject(object, status);
}

void tFileObjectWriter::save(i32& status) noexcept
{
    if (status < 0)
        return;
    // A stream with an earlier error is not saved, even if the caller passes a fresh status now.
    // Saving itself only reads _writer, so more values may be added afterwards and a later save
    // writes the longer stream again.
    const i32 streamStatus = getStreamStatus();
    if (streamStatus < 0) {
        status = tStatus2::mergeCodes(status, streamStatus);
        return;
    }
    // The stream in memory carries the version of streams without trailer; the file carries the
    // file version in its header, then the same values, then the trailer over both.
    const std::vector<u8>& stream = _writer.getBytes();
    // Without this check the subtraction for valueCount below could wrap around to a huge count,
    // and memcpy would read past the end of the stream.
    if (stream.size() < tFormat::kHeaderSize) {
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return;
    }
    u8 header[tFormat::kHeaderSize];
    // The header is changed in a copy, so the stream in memory keeps its own version and getBytes
    // gives the same bytes before and after a save.
    std::memcpy(header, stream.data(), sizeof(header));
    tFormat::storeLittleEndian(header + tFormat::kVersionOffset, tFormat::kFileVersion, 2);
    const u8* values = stream.data() + sizeof(header);
    const std::size_t valueCount = stream.size() - sizeof(header);
    u8 trailer[tFormat::kTrailerSize];
    // The length covers header and values but not the trailer. It takes the first 8 bytes, lowest
    // first: a stream of 300 bytes (0x012C) is stored as 2C 01 and six zero bytes. The checksum
    // follows at offset 8.
    tFormat::storeLittleEndian(trailer, stream.size(), 8);
    // Continuing the header's CRC over the values gives the same result as one pass over both
    // joined together. It must run after the version was stored, since it has to match the header
    // as it is in the file.
    const u32 crc = tCrc32c::extend(tCrc32c::compute(header, sizeof(header)), values, valueCount);
    tFormat::storeLittleEndian(trailer + 8, crc, 4);
    // The order here is the order in the file. The pieces only point at the local arrays and the
    // writer's buffer, which all outlive the call.
    const tPiece pieces[] = {
        {header, sizeof(header)}, {values, valueCount}, {trailer, sizeof(trailer)}};
    writePieces(_path.c_str(), pieces, sizeof(pieces) / sizeof(pieces[0]), status);
}

void tFileObjectWriter::saveFile(const char* path, const std::vector<u8>& bytes,
                                 i32& status) noexcept
{
    // An empty vector gives a piece of count 0, which leaves an empty file under the name.
    const tPiece piece = {bytes.data(), bytes.size()};
    writePieces(path, &piece, 1, status);
}

} // namespace nBECK100
