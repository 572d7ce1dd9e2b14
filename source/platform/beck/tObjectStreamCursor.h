// A bounds-checked read position over stored stream bytes, shared by the readers and the printer.
#pragma once

#include "beck/beckStatus.h"
#include "beck/iObjectStreamSource.h"
#include "beck/tObjectStreamFormat.h"
#include "wold/base/types.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace nBECK100 {

// Reads never pass the current limit, which is the end of the innermost object's contents (or
// of the bytes). A failed take leaves the position where it was.
//
// Over bytes in memory, nothing is copied and the bytes must outlive the cursor. Over a source,
// the cursor keeps a window of the bytes around the position, refilled from the source as the
// position moves: it holds at most the larger of kWindowSize and the longest single take, so a
// long stream is never all in memory. The bytes a take hands out stay valid only until the next
// take or peek. When the source fails or the window cannot grow, the take fails and getFailure
// tells why (the source's code, or kStatusOutOfMemory).
class tObjectStreamCursor
{
public:
    static constexpr std::size_t kWindowSize = 64 * 1024;

    tObjectStreamCursor(const u8* data, std::size_t size) noexcept
        : _data(data), _limit(data != nullptr ? size : 0), _windowEnd(_limit)
    {}
    // Over the size bytes the source delivers, which must outlive the cursor.
    tObjectStreamCursor(iObjectStreamSource& source, std::size_t size) noexcept
        : _source(&source), _limit(size), _end(size)
    {}

    std::size_t getPosition() const noexcept { return _position; }
    std::size_t getRemaining() const noexcept { return _limit - _position; }
    // 0, or why the last take or peek failed although the bytes lie within the limit.
    i32 getFailure() const noexcept { return _failure; }

    bool takeBytes(u64 count, const u8*& bytes) noexcept
    {
        if (count > getRemaining() || !_have(static_cast<std::size_t>(count)))
            return false;
        bytes = _data + (_position - _windowStart);
        _position += static_cast<std::size_t>(count);
        return true;
    }

    bool takeUnsigned(u32 width, u64& value) noexcept
    {
        const u8* bytes = nullptr;
        if (!takeBytes(width, bytes))
            return false;
        value = tObjectStreamFormat::loadLittleEndian(bytes, width);
        return true;
    }

    bool peekTag(u8& tag) noexcept
    {
        if (getRemaining() == 0 || !_have(1))
            return false;
        tag = _data[_position - _windowStart];
        return true;
    }

    // 0, or kStatusStreamBadHeader when the bytes do not start with a header of this format and
    // the given version (a failing source gives its code instead).
    i32 takeHeader(u16 version = tObjectStreamFormat::kVersion) noexcept
    {
        const u8* bytes = nullptr;
        if (!takeBytes(tObjectStreamFormat::kHeaderSize, bytes))
            return _failure < 0 ? _failure : kStatusStreamBadHeader;
        if (std::memcmp(bytes, tObjectStreamFormat::kMagic, sizeof(tObjectStreamFormat::kMagic)) !=
                0 ||
            tObjectStreamFormat::loadLittleEndian(bytes + tObjectStreamFormat::kVersionOffset, 2) !=
                version)
            return kStatusStreamBadHeader;
        return 0;
    }

    // Narrows the limit to the next length bytes (which must be within the remaining ones) and
    // returns the previous limit for restoreLimit.
    std::size_t pushLimit(u64 length) noexcept
    {
        const std::size_t previous = _limit;
        _limit = _position + static_cast<std::size_t>(length);
        return previous;
    }
    // Back to the limit that pushLimit returned.
    void popLimit(std::size_t previous) noexcept { _limit = previous; }
    std::size_t getLimit() const noexcept { return _limit; }

private:
    // Whether the count bytes from the position are in the window, refilling it if need be.
    bool _have(std::size_t count) noexcept
    {
        if (_position + count <= _windowEnd)
            return true;
        if (_source == nullptr || _failure < 0)
            return false;
        // The window restarts at the position; what it already holds from there is kept.
        std::size_t kept = 0;
        if (_position >= _windowStart && _position < _windowEnd) {
            kept = _windowEnd - _position; // less than count: the window did not hold them all
            if (kept > 0)
                std::memmove(_window.data(), _window.data() + (_position - _windowStart), kept);
        }
        std::size_t wanted = count > kWindowSize ? count : kWindowSize;
        if (wanted > _end - _position)
            wanted = _end - _position;
        if (_window.size() < wanted || (_window.size() > kWindowSize && wanted <= kWindowSize)) {
            // Grows for a long take, and shrinks back after one, so one long value does not keep
            // its memory for the rest of the stream.
            try {
                std::vector<u8> resized(wanted);
                if (kept > 0)
                    std::memcpy(resized.data(), _window.data(), kept);
                _window.swap(resized);
            } catch (const std::bad_alloc&) {
                _failure = kStatusOutOfMemory;
                _forget();
                return false;
            }
        }
        const i32 read = _source->readAt(_position + kept, _window.data() + kept, wanted - kept);
        if (read < 0) {
            _failure = read;
            _forget();
            return false;
        }
        _data = _window.data();
        _windowStart = _position;
        _windowEnd = _position + wanted;
        return true;
    }

    void _forget() noexcept
    {
        _windowStart = 0;
        _windowEnd = 0;
    }

    const u8* _data = nullptr;
    iObjectStreamSource* _source = nullptr;
    std::vector<u8> _window;      // over a source: the bytes [_windowStart, _windowEnd)
    std::size_t _limit;           // end of the innermost contents
    std::size_t _end = 0;         // over a source: the size of the stream
    std::size_t _windowStart = 0; // stream offset of _data[0]
    std::size_t _windowEnd = 0;   // stream offset just past the bytes at _data
    std::size_t _position = 0;
    i32 _failure = 0;
};

} // namespace nBECK100
