// An object reader over a whole stored file, read as its values are.
#pragma once

#include "beck/iObjectReader.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tObjectStreamFile.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <optional>
#include <string>
#include <vector>

namespace nBECK100 {

// Opens and checks the file at construction as tObjectStreamFile does (a regular file only, its
// header, and for a file with a trailer its length and checksum), never more than the size it has
// then. A file refused there makes the first read fail with that code (-88321 missing, -88322 not
// a regular file, -88310 not an object stream, -88323 damaged, -88319 unreadable, -50352 without
// memory). Otherwise it behaves as a tMemoryObjectReader over the file's stream, whose bytes are
// read through a bounded window as the values need them: memory stays bounded by the values
// being read, not by the file. The file stays open while the reader lives.
class TARN_PLATFORM_EXPORT tFileObjectReader : public iObjectReader
{
public:
    explicit tFileObjectReader(const char* path) noexcept;
    ~tFileObjectReader() override;
    tFileObjectReader(const tFileObjectReader&) = delete;
    tFileObjectReader& operator=(const tFileObjectReader&) = delete;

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

    // 0 while the stream is usable, otherwise the error that ended it (a load error first).
    i32 getStreamStatus() const noexcept;

    // The version in the file's header, 0 when it was refused.
    u16 getVersion() const noexcept { return _file.getVersion(); }

    // Replaces bytes by the raw contents of the regular file at path (trailer included, nothing
    // checked). Nothing when status holds an error; -88321 when there is no such file, -88322 when
    // it is not a regular file, -88319 when it cannot be opened or read, -50352 without memory.
    static void loadFile(const char* path, std::vector<u8>& bytes, i32& status) noexcept;

private:
    bool _mayRead(i32& status) const noexcept;

    tObjectStreamFile _file;
    i32 _loadStatus = 0;                        // the error that refused the file
    std::optional<tMemoryObjectReader> _reader; // once the file was accepted
};

} // namespace nBECK100
