// Opening and checking stored object stream files.
#include "beck/tObjectStreamFile.h"

#include "beck/tCrc32c.h"
#include "beck/tObjectStreamFormat.h"
#include "moss/tStatus2.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace nBECK100 {

namespace {

using tFormat = tObjectStreamFormat;

// Callers pass errno straight after the failed call, before another call can change it. ENOTDIR
// counts as missing because a path that runs through something other than a directory cannot name
// a file; EACCES, for one, gives kStatusStreamFileFailure.
i32 codeForOpenError(int error) noexcept
{
    return error == ENOENT || error == ENOTDIR ? kStatusStreamFileMissing
                                               : kStatusStreamFileFailure;
}

} // namespace

tObjectStreamFile::~tObjectStreamFile()
{
    _close();
}

// Puts each field back to its initial value, so a second call does nothing and the object can be
// opened again. Descriptor 0 is valid, so -1 marks the closed state.
void tObjectStreamFile::_close() noexcept
{
    if (_descriptor >= 0)
        ::close(_descriptor);
    _descriptor = -1;
    _fileSize = 0;
    _streamSize = 0;
    _version = 0;
}

void tObjectStreamFile::openRegular(const char* path, i32& status) noexcept
{
    if (status < 0)
        return;
    if (isOpen()) {
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return;
    }
    const i32 code = _open(path);
    if (code < 0) {
        _close();
        status = tStatus2::mergeCodes(status, code);
    }
}

void tObjectStreamFile::open(const char* path, i32& status) noexcept
{
    if (status < 0)
        return;
    // A file that is already open keeps its descriptor and sizes, since this path returns before
    // _close.
    if (isOpen()) {
        status = tStatus2::mergeCodes(status, kStatusStreamFileFailure);
        return;
    }
    i32 code = _open(path);
    if (code >= 0)
        code = _check();
    // Both steps can fail with the descriptor already stored; closing here keeps a refused file
    // from looking open.
    if (code < 0) {
        _close();
        status = tStatus2::mergeCodes(status, code);
    }
}

i32 tObjectStreamFile::_open(const char* path) noexcept
{
    if (path == nullptr || *path == '\0')
        return kStatusStreamFileMissing;
    // The kind of file is decided before it is opened: opening a FIFO for reading waits for a
    // writer, and a device may never end.
    struct stat before;
    if (::stat(path, &before) != 0)
        return codeForOpenError(errno);
    if (!S_ISREG(before.st_mode))
        return kStatusStreamNotRegularFile;
    // O_NONBLOCK: should the name have been replaced by a FIFO since, opening still returns at
    // once, and the second look below refuses it.
    int descriptor = -1;
    do {
        descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return codeForOpenError(errno);
    // Stored before the remaining checks, so the caller's _close releases it when one of them
    // fails.
    _descriptor = descriptor;
    struct stat opened;
    if (::fstat(descriptor, &opened) != 0)
        return kStatusStreamFileFailure;
    if (!S_ISREG(opened.st_mode))
        return kStatusStreamNotRegularFile;
    if (opened.st_size < 0)
        return kStatusStreamFileFailure;
    _fileSize = static_cast<u64>(opened.st_size);
    // Provisional: the whole file counts as stream until _check finds a trailer and takes it off.
    _streamSize = _fileSize;
    return 0;
}

i32 tObjectStreamFile::_check() noexcept
{
    u8 header[tFormat::kHeaderSize];
    if (_fileSize < sizeof(header))
        return kStatusStreamBadHeader;
    i32 code = readAt(0, header, sizeof(header));
    if (code < 0)
        return code;
    if (std::memcmp(header, tFormat::kMagic, sizeof(tFormat::kMagic)) != 0)
        return kStatusStreamBadHeader;
    const u16 version =
        static_cast<u16>(tFormat::loadLittleEndian(header + tFormat::kVersionOffset, 2));
    if (version == tFormat::kVersion) {
        _version = version;
        return 0;
    }
    if (version != tFormat::kFileVersion)
        return kStatusStreamBadHeader;

    // Guards the unsigned subtraction below, which would wrap for a shorter file. The smallest
    // file that passes has 6 + 12 = 18 bytes and leaves a stream of 6, the header alone.
    if (_fileSize < tFormat::kHeaderSize + tFormat::kTrailerSize)
        return kStatusStreamFileDamaged;
    const u64 streamSize = _fileSize - tFormat::kTrailerSize;
    if (streamSize > static_cast<u64>(static_cast<std::size_t>(-1)))
        return kStatusOutOfMemory; // no reader could address it
    u8 trailer[tFormat::kTrailerSize];
    code = readAt(streamSize, trailer, sizeof(trailer));
    if (code < 0)
        return code;
    // Compared before the checksum, so a wrong length is refused without reading the whole file.
    if (tFormat::loadLittleEndian(trailer, 8) != streamSize)
        return kStatusStreamFileDamaged;
    const u32 stored = static_cast<u32>(tFormat::loadLittleEndian(trailer + 8, 4));

    std::vector<u8> piece;
    try {
        piece.resize(streamSize < kCheckPieceSize ? static_cast<std::size_t>(streamSize)
                                                  : kCheckPieceSize);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    u32 crc = 0;
    // A stream of 150000 bytes is read as 65536, 65536 and 18928 bytes. The piece is never empty,
    // since the stream holds at least its header, so offset advances on each pass.
    for (u64 offset = 0; offset < streamSize;) {
        const u64 left = streamSize - offset;
        const std::size_t count =
            left < piece.size() ? static_cast<std::size_t>(left) : piece.size();
        code = readAt(offset, piece.data(), count);
        if (code < 0)
            return code;
        crc = tCrc32c::extend(crc, piece.data(), count);
        offset += count;
    }
    if (crc != stored)
        return kStatusStreamFileDamaged;
    _version = version;
    _streamSize = streamSize;
    return 0;
}

// Loops because pread may deliver fewer bytes than asked. The stream size is no bound here: _check
// reads the trailer, which lies beyond it, through this method. On failure target may be partly
// filled.
i32 tObjectStreamFile::readAt(u64 offset, u8* target, std::size_t count) noexcept
{
    if (_descriptor < 0)
        return kStatusStreamFileFailure;
    while (count > 0) {
        const ssize_t got = ::pread(_descriptor, target, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means end of file; going on would repeat the same read forever.
        if (got <= 0)
            return kStatusStreamFileFailure;
        target += got;
        count -= static_cast<std::size_t>(got);
        offset += static_cast<u64>(got);
    }
    return 0;
}

} // namespace nBECK100
