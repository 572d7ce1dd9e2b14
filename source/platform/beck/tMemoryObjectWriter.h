// An object writer that stores the stream in a byte vector, its own or a caller's.
#pragma once

#include "beck/iObjectWriter.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>
#include <string>
#include <vector>

namespace nBECK100 {

// The header is written at construction. A value is appended whole or not at all; after any
// error (no memory, an object that cannot be stored, an object's writeExternal failing) the bytes
// end before the value or object that failed and the stream is unusable: every later write fails
// with that code. Not thread-safe; one writer belongs to one thread at a time.
class TARN_PLATFORM_EXPORT tMemoryObjectWriter : public iObjectWriter
{
public:
    // Writes into a vector of its own (see getBytes).
    tMemoryObjectWriter() noexcept;
    // Appends to target, which must outlive the writer.
    explicit tMemoryObjectWriter(std::vector<u8>& target) noexcept;
    ~tMemoryObjectWriter() override;
    tMemoryObjectWriter(const tMemoryObjectWriter&) = delete;
    tMemoryObjectWriter& operator=(const tMemoryObjectWriter&) = delete;

    void writeString(const std::string& value, i32& status) noexcept override;
    void writeBool(bool value, i32& status) noexcept override;
    void writeI8(i8 value, i32& status) noexcept override;
    void writeU8(u8 value, i32& status) noexcept override;
    void writeI16(i16 value, i32& status) noexcept override;
    void writeU16(u16 value, i32& status) noexcept override;
    void writeI32(i32 value, i32& status) noexcept override;
    void writeU32(u32 value, i32& status) noexcept override;
    void writeI64(i64 value, i32& status) noexcept override;
    void writeU64(u64 value, i32& status) noexcept override;
    void writeF32(f32 value, i32& status) noexcept override;
    void writeF64(f64 value, i32& status) noexcept override;
    void writeObject(const tObject* object, i32& status) noexcept override;

    // The stream so far (for a caller's vector, that vector).
    const std::vector<u8>& getBytes() const noexcept { return *_bytes; }
    // 0 while the stream is usable, otherwise the error that ended it.
    i32 getStreamStatus() const noexcept { return _streamStatus; }

private:
    void _writeHeader() noexcept;
    bool _mayWrite(i32& status) noexcept;
    // Ends the stream with code, cuts the bytes back to mark and merges code into status.
    void _fail(i32 code, std::size_t mark, i32& status) noexcept;
    bool _append(const u8* bytes, std::size_t count, std::size_t mark, i32& status) noexcept;
    void _writeFixed(u8 tag, u64 bits, i32& status) noexcept;
    bool _writeLength(u64 length, std::size_t mark, i32& status) noexcept;

    std::vector<u8> _ownBytes;
    std::vector<u8>* _bytes;
    i32 _streamStatus = 0;
    u32 _depth = 0; // objects being written, the current one included
};

} // namespace nBECK100
