// Typed reading of elements out of a circular buffer through a reader's accessor.
#pragma once

#include "brae/tBufferAccessor.h"
#include "fell/tArrayWriter.h"
#include "moss/tStatus2.h"
#include "wold/base/types.h"

#include <cstring>

namespace nBRAE100 {

// Elements are raw bytes of T's width (1, 2, 4 or 8); no conversion between types. The
// accessor is configured as a reader (own position: the read position) with a granularity that
// is a multiple of the width; it is not owned. One thread at a time. Lap warnings are reported
// as a reader sees them: 50410 unread data was overwritten, 50411 this side got ahead of the data.
template <typename T>
class tBufferReader
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

public:
    static constexpr u32 kWidth = sizeof(T);
    static constexpr u32 kWidthShift = kWidth == 1 ? 0 : kWidth == 2 ? 1 : kWidth == 4 ? 2 : 3;

    explicit tBufferReader(tBufferAccessor* accessor = nullptr) noexcept : _accessor(accessor) {}

    void setAccessor(tBufferAccessor* accessor) noexcept { _accessor = accessor; }
    tBufferAccessor* getAccessor() const noexcept { return _accessor; }

    // 1 when an element was read, else 0 (50400 stays in status when none came in time).
    u32 readOne(T& value, tStatus2& status) noexcept
    {
        if (status.isFatal() || _accessor == nullptr)
            return 0;
        tStatus2 local;
        u32 result = 0;
        // A window shorter than one element (a sample split by the end of the buffer) is taken
        // again: the bytes of the element's other piece follow at the start of the buffer.
        if (_accessor->getWindowBytes() < kWidth)
            _accessor->acquireWindow(kWidth, tBufferAccessor::kAcquireFirst, local);
        if (_accessor->getWindowBytes() >= kWidth) {
            std::memcpy(&value, _accessor->getWindowPointer(), kWidth);
            _accessor->releaseWindow(kWidth, local);
            result = 1;
        }
        _accessor->flushPosition(local);
        status.merge(local);
        tBufferAccessor::translateForReader(status);
        return result;
    }

    // Reads up to count elements into array; returns how many. Stops when a window holds less
    // than one element, all are read or a status holds an error.
    u32 readArray(T* array, u32 count, tStatus2& status) noexcept
    {
        if (status.isFatal() || _accessor == nullptr)
            return 0;
        nFELL100::tArrayWriter<T> destination(array, count);
        tStatus2 accessorStatus;
        tStatus2 arrayStatus;
        u32 remaining = count;
        u32 mode = tBufferAccessor::kAcquireFirst;
        while (remaining > 0 && accessorStatus.isNotFatal() && arrayStatus.isNotFatal()) {
            if (_accessor->getWindowBytes() < kWidth) {
                _accessor->acquireWindow(_bytes(remaining), mode, accessorStatus);
                mode = tBufferAccessor::kAcquireFollowing;
                if (_accessor->getWindowBytes() < kWidth)
                    break;
            }
            const u32 inWindow = _accessor->getWindowBytes() >> kWidthShift;
            const u32 wanted = remaining < inWindow ? remaining : inWindow;
            const u32 stored = destination.write(
                reinterpret_cast<const T*>(_accessor->getWindowPointer()), wanted, arrayStatus);
            _accessor->releaseWindow(stored << kWidthShift, accessorStatus);
            if (stored == 0)
                break;
            remaining -= stored;
        }
        _accessor->flushPosition(accessorStatus);
        tBufferAccessor::combineTransferStatus(status, accessorStatus, arrayStatus, remaining == 0);
        tBufferAccessor::translateForReader(status);
        return count - remaining;
    }

    // Elements that can be read from the read position without waiting.
    u32 getAvailableItems(tStatus2& status) noexcept
    {
        if (status.isFatal() || _accessor == nullptr)
            return 0;
        const u32 bytes = _accessor->getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status);
        tBufferAccessor::translateForReader(status);
        return bytes >> kWidthShift;
    }

    void signalStatus(const tStatus2& given, tStatus2& status) noexcept
    {
        if (_accessor != nullptr)
            _accessor->signalStatus(given, status);
    }

private:
    static u32 _bytes(u32 elements) noexcept
    {
        const u64 bytes = static_cast<u64>(elements) << kWidthShift;
        return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(bytes);
    }

    tBufferAccessor* _accessor; // not owned
};

} // namespace nBRAE100
