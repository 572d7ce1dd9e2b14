// An object writer whose stream goes to a file as a whole when it is saved.
#pragma once

#include "beck/iObjectWriter.h"
#include "beck/tMemoryObjectWriter.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <string>
#include <vector>

namespace nBECK100 {

// Collects the stream in memory (as tMemoryObjectWriter) and writes it to the file only in save,
// so a failed or abandoned stream never leaves a partial file under the name. The file holds the
// stream with the file version in its header and ends with the trailer (its length and CRC-32C),
// so that a file cut short or changed is refused when read.
class TARN_PLATFORM_EXPORT tFileObjectWriter : public iObjectWriter
{
public:
    explicit tFileObjectWriter(const char* path) noexcept;
    ~tFileObjectWriter() override;
    tFileObjectWriter(const tFileObjectWriter&) = delete;
    tFileObjectWriter& operator=(const tFileObjectWriter&) = delete;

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

    // Writes the stream so far to the file, replacing it. Nothing when status holds an error; a
    // stream that failed gives its error and writes nothing; -88319 when the file cannot be
    // written (an existing file under the name is then left as it was).
    void save(i32& status) noexcept;

    // The stream so far as it is in memory: without trailer, and with the version of streams in
    // memory in its header.
    const std::vector<u8>& getBytes() const noexcept { return _writer.getBytes(); }
    i32 getStreamStatus() const noexcept;

    // Replaces the file at path by bytes as they are (no trailer is added), through a temporary
    // file beside it that is renamed into place. -88319 on failure, -50352 without memory.
    static void saveFile(const char* path, const std::vector<u8>& bytes, i32& status) noexcept;

private:
    bool _mayWrite(i32& status) const noexcept;

    tMemoryObjectWriter _writer;
    std::string _path;
    i32 _pathStatus = 0;
};

} // namespace nBECK100
