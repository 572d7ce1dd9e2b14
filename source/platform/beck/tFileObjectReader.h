// An object reader over a whole stored file, read into memory when the reader is made.
#pragma once

#include "beck/iObjectReader.h"
#include "beck/tMemoryObjectReader.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <string>
#include <vector>

namespace nBECK100 {

// Reads the file at construction, never more than the size it has then. A file that cannot be
// read makes the first read fail with -88319 (-50352 when its contents do not fit in memory);
// otherwise it behaves as a tMemoryObjectReader over the file's bytes.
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

    // Replaces bytes by the contents of the regular file at path. Nothing when status holds an
    // error; -88319 when the file cannot be opened or read, -50352 without memory.
    static void loadFile(const char* path, std::vector<u8>& bytes, i32& status) noexcept;

private:
    static i32 _load(const char* path, std::vector<u8>& bytes) noexcept;
    bool _mayRead(i32& status) const noexcept;

    std::vector<u8> _bytes;
    i32 _loadStatus; // set once _bytes holds the file
    tMemoryObjectReader _reader;
};

} // namespace nBECK100
