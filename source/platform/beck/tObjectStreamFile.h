// A stored object stream file opened for reading: checked before any of its values is read.
#pragma once

#include "beck/iObjectStreamSource.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>

namespace nBECK100 {

// Only a regular file is opened: a FIFO, device, socket or directory is refused from its metadata
// before it is opened for reading, since opening or reading one could block forever or never end.
// The header is checked first, from its six bytes alone, so a large file that is no object stream
// costs no more than those. A file with a trailer (kFileVersion) is checked whole against it, in
// pieces of bounded size, before any value is handed out; a file of kVersion has no trailer.
// Errors, each its own code:
//   -88321  the file does not exist
//   -88322  the path names no regular file
//   -88310  the file is not an object stream (too short for a header, other magic, unknown version)
//   -88323  the file is damaged: shorter than its header and trailer, or its trailer's length or
//           checksum does not match what precedes it
//   -88319  the file exists but cannot be opened or read (permissions, I/O errors)
//   -50352  no memory for the check
// Not thread-safe.
class TARN_PLATFORM_EXPORT tObjectStreamFile : public iObjectStreamSource
{
public:
    tObjectStreamFile() noexcept = default;
    ~tObjectStreamFile() override;
    tObjectStreamFile(const tObjectStreamFile&) = delete;
    tObjectStreamFile& operator=(const tObjectStreamFile&) = delete;

    // Opens the file at path and checks its header and trailer (see above). Nothing when status
    // holds an error or a file is open already (-88319).
    void open(const char* path, i32& status) noexcept;
    // Opens the regular file at path without looking at its contents (getStreamSize is then its
    // size and getVersion 0).
    void openRegular(const char* path, i32& status) noexcept;
    bool isOpen() const noexcept { return _descriptor >= 0; }

    // The size of the file when it was opened.
    u64 getFileSize() const noexcept { return _fileSize; }
    // The bytes of the stream: header and values, without the trailer.
    u64 getStreamSize() const noexcept { return _streamSize; }
    // The version in the header.
    u16 getVersion() const noexcept { return _version; }

    // -88319 when the bytes cannot be read (also when the file got shorter since it was opened).
    i32 readAt(u64 offset, u8* target, std::size_t count) noexcept override;

    // The bytes checked in one piece when a file is checked against its trailer.
    static constexpr std::size_t kCheckPieceSize = 64 * 1024;

private:
    i32 _open(const char* path) noexcept;
    i32 _check() noexcept;
    void _close() noexcept;

    int _descriptor = -1;
    u64 _fileSize = 0;
    u64 _streamSize = 0;
    u16 _version = 0;
};

} // namespace nBECK100
