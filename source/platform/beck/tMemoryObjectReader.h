// An object reader over stored bytes in memory (which it does not copy), or over a source that
// delivers them on demand.
#pragma once

#include "beck/iObjectReader.h"
#include "beck/iObjectStreamSource.h"
#include "beck/tObjectStreamCursor.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>
#include <string>

namespace nBECK100 {

// The bytes must stay unchanged while the reader lives. The header is checked at construction;
// a bad one makes the first read fail with -88310. After any error, whether raised by the reader
// or by an object's readExternal, the stream is unusable: every later read fails with that code
// and touches nothing. Inside an object's readExternal the reader is limited to that object's
// contents: getRemainingBytes counts only them, and a read past them fails with -88318.
// Not thread-safe; one reader belongs to one thread at a time.
class TARN_PLATFORM_EXPORT tMemoryObjectReader : public iObjectReader
{
public:
    tMemoryObjectReader(const void* data, std::size_t size) noexcept;
    // Over the size bytes that source delivers (header and values, no trailer), which must
    // outlive the reader, with the given version in the header. The bytes are taken through a
    // bounded window as the reads need them; a source that fails ends the stream with its code.
    tMemoryObjectReader(iObjectStreamSource& source, std::size_t size, u16 version) noexcept;
    ~tMemoryObjectReader() override;
    tMemoryObjectReader(const tMemoryObjectReader&) = delete;
    tMemoryObjectReader& operator=(const tMemoryObjectReader&) = delete;

    std::string readString(i32& status) noexcept override;
    bool readBool(i32& status) noexcept override;
    i8 readI8(i32& status) noexcept override;
    u8 readU8(i32& status) noexcept override;
    i16 readI16(i32& status) noexcept override;
    u16 readU16(i32& status) noexcept override;
    i32 readI32(i32& status) noexcept override;
    u32 readU32(i32& status) noexcept override;
    i64 readI64(i32& status) noexcept override;
    u64 readU64(i32& status) noexcept override;
    f32 readF32(i32& status) noexcept override;
    f64 readF64(i32& status) noexcept override;
    tObject* readObject(i32& status) noexcept override;
    u64 getRemainingBytes() const noexcept override;

    // 0 while the stream is usable, otherwise the error that ended it.
    i32 getStreamStatus() const noexcept { return _streamStatus; }
    // Byte offset of the next value from the start of the stream.
    std::size_t getPosition() const noexcept { return _cursor.getPosition(); }

private:
    // Whether a read may go ahead: status holds no error and the stream is usable.
    bool _mayRead(i32& status) noexcept;
    // Ends the stream with code and merges code into status.
    void _fail(i32 code, i32& status) noexcept;
    // The code for a value that runs past the current limit (or whose bytes could not be had).
    i32 _endCode() const noexcept;
    // code, unless the last take failed because its bytes could not be had.
    i32 _takeCode(i32 code) const noexcept;
    // Checks the tag and takes the payload of a fixed-width kind.
    bool _readFixed(u8 tag, u64& bits, i32& status) noexcept;
    tObject* _readObjectFrame(i32& status) noexcept;

    tObjectStreamCursor _cursor;
    i32 _streamStatus = 0;
    u32 _depth = 0; // objects being read, the current one included
};

} // namespace nBECK100
