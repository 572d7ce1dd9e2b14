// Typed writing of elements into a circular buffer through a writer's accessor.
#pragma once

#include "brae/tBufferAccessor.h"
#include "fell/tArrayReader.h"
#include "moss/tStatus2.h"
#include "wold/base/types.h"

#include <cstring>

namespace nBRAE100 {

// Elements are raw bytes of T's width (1, 2, 4 or 8); no conversion between types. The
// accessor is configured as a writer (own position: the write position; partner: the read
// position with an offset of one buffer) with a granularity that is a multiple of the width; it
// is not owned. One thread at a time. Lap warnings are reported as a writer sees them: 50410
// this side got more than a buffer ahead of its reader, 50411 the reader got ahead of the data.
template <typename T>
class tBufferWriter
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

public:
    static constexpr u32 kWidth = sizeof(T);
    static constexpr u32 kWidthShift = kWidth == 1 ? 0 : kWidth == 2 ? 1 : kWidth == 4 ? 2 : 3;

    explicit tBufferWriter(tBufferAccessor* accessor = nullptr) noexcept : _accessor(accessor) {}

    void setAccessor(tBufferAccessor* accessor) noexcept { _accessor = accessor; }
    tBufferAccessor* getAccessor() const noexcept { return _accessor; }

    // 1 when the element was written, else 0 (50400 stays in status when no room came in time).
    u32 writeOne(const T& value, tStatus2& status) noexcept
    {
        if (status.isFatal() || _accessor == nullptr)
            return 0;
        tStatus2 local;
        u32 result = 0;
        if (_accessor->getWindowBytes() < kWidth)
            _accessor->acquireWindow(kWidth, tBufferAccessor::kAcquireFirst, local);
        if (_accessor->getWindowBytes() >= kWidth) {
            std::memcpy(_accessor->getWindowPointer(), &value, kWidth);
            _accessor->releaseWindow(kWidth, local);
            result = 1;
        }
        _accessor->flushPosition(local);
        status.merge(local);
        tBufferAccessor::translateForWriter(status);
        return result;
    }

    // Writes up to count elements from array; returns how many. Stops when a window holds less
    // than one element, all are written or a status holds an error.
    u32 writeArray(const T* array, u32 count, tStatus2& status) noexcept
    {
        if (status.isFatal() || _accessor == nullptr)
            return 0;
        nFELL100::tArrayReader<T> source(array, count);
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
            const u32 taken = source.read(reinterpret_cast<T*>(_accessor->getWindowPointer()),
                                          wanted, arrayStatus);
            _accessor->releaseWindow(taken << kWidthShift, accessorStatus);
            if (taken == 0)
                break;
            remaining -= taken;
        }
        _accessor->flushPosition(accessorStatus);
        tBufferAccessor::combineTransferStatus(status, accessorStatus, arrayStatus, remaining == 0);
        tBufferAccessor::translateForWriter(status);
        return count - remaining;
    }

    // Room, in elements, at the write position without waiting.
    u32 getAvailableItems(tStatus2& status) noexcept
    {
        if (status.isFatal() || _accessor == nullptr)
            return 0;
        const u32 bytes = _accessor->getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status);
        tBufferAccessor::translateForWriter(status);
        return bytes >> kWidthShift;
    }

    void flushPosition(tStatus2& status) noexcept
    {
        if (_accessor != nullptr)
            _accessor->flushPosition(status);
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
