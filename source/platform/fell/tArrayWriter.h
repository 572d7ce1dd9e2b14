// A bounded cursor that stores elements into a caller's array.
#pragma once

#include "fell/fellStatus.h"
#include "fell/iWriteable.h"
#include "moss/tStatus2.h"
#include "wold/base/types.h"
#include "wold/memory/copyBytes.h"

#include <cstddef>

namespace nFELL100 {

// Elements are stored from index on; once count elements are stored the array is full and
// further writes are truncated with warning 88800. The array must hold count elements and
// outlive the cursor. Used by one thread at a time.
template <typename T>
class tArrayWriter final : public iWriteable<T>
{
public:
    tArrayWriter(T* base, u32 count) noexcept : _base(base), _count(base == nullptr ? 0 : count) {}

    // Stores min(n, room) elements; 88800 when that is fewer than n.
    u32 write(const T* p, u32 n, tStatus2& status) noexcept override
    {
        if (status.isFatal() || p == nullptr)
            return 0;
        const u32 room = _count - _index;
        const u32 k = n < room ? n : room;
        if (k < n)
            status.raise(kStatusArrayLimitReached, "tarnu", __FILE__, __LINE__);
        if (k > 0)
            copyBytes(_base + _index, p, std::size_t{sizeof(T)} * k);
        _index += k;
        return k;
    }
    bool writeOne(const T& value, tStatus2& status) noexcept override
    {
        if (status.isFatal())
            return false;
        if (_index >= _count) {
            status.raise(kStatusArrayLimitReached, "tarnu", __FILE__, __LINE__);
            return false;
        }
        _base[_index++] = value;
        return true;
    }
    // The array is the destination itself; nothing is held back.
    void flush(tStatus2& /*status*/) noexcept override {}
    u32 space(tStatus2& status) noexcept override { return status.isFatal() ? 0 : _count - _index; }
    void reset(tStatus2& status) noexcept override
    {
        if (status.isNotFatal())
            _index = 0;
    }

    T* getBase() const noexcept { return _base; }
    u32 getCount() const noexcept { return _count; }
    u32 getIndex() const noexcept { return _index; }

private:
    T* _base;
    u32 _count;     // elements in the array
    u32 _index = 0; // elements stored so far
};

} // namespace nFELL100
