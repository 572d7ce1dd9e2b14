// A bounds-checked read position over stored stream bytes, shared by the readers and the printer.
#pragma once

#include "beck/beckStatus.h"
#include "beck/tObjectStreamFormat.h"
#include "wold/base/types.h"

#include <cstddef>
#include <cstring>

namespace nBECK100 {

// Reads never pass the current limit, which is the end of the innermost object's contents (or
// of the bytes). A failed take leaves the position where it was. The bytes are not copied; they
// must outlive the cursor.
class tObjectStreamCursor
{
public:
    tObjectStreamCursor(const u8* data, std::size_t size) noexcept
        : _data(data), _limit(data != nullptr ? size : 0)
    {}

    std::size_t getPosition() const noexcept { return _position; }
    std::size_t getRemaining() const noexcept { return _limit - _position; }

    bool takeBytes(u64 count, const u8*& bytes) noexcept
    {
        if (count > getRemaining())
            return false;
        bytes = _data + _position;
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

    bool peekTag(u8& tag) const noexcept
    {
        if (getRemaining() == 0)
            return false;
        tag = _data[_position];
        return true;
    }

    // 0, or kStatusStreamBadHeader when the bytes do not start with a header of this format.
    i32 takeHeader() noexcept
    {
        const u8* bytes = nullptr;
        if (!takeBytes(tObjectStreamFormat::kHeaderSize, bytes))
            return kStatusStreamBadHeader;
        if (std::memcmp(bytes, tObjectStreamFormat::kMagic, sizeof(tObjectStreamFormat::kMagic)) !=
                0 ||
            tObjectStreamFormat::loadLittleEndian(bytes + sizeof(tObjectStreamFormat::kMagic), 2) !=
                tObjectStreamFormat::kVersion)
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
    const u8* _data;
    std::size_t _limit; // end of the innermost contents
    std::size_t _position = 0;
};

} // namespace nBECK100
