// A bounded cursor that delivers elements from a caller's array.
#pragma once

#include "fell/fellStatus.h"
#include "fell/iReadable.h"
#include "moss/tStatus2.h"
#include "wold/base/types.h"
#include "wold/memory/copyBytes.h"

#include <cstddef>

namespace nFELL100 {

// Elements are delivered from index on; once count elements are delivered the array is
// exhausted and further reads are truncated with warning 88800. The array must hold count
// elements and outlive the cursor. Used by one thread at a time.
template <typename T>
class tArrayReader final : public iReadable<T>
{
public:
    tArrayReader(const T* base, u32 count) noexcept
        : _base(base), _count(base == nullptr ? 0 : count)
    {}

    // Delivers min(n, left) elements into p; 88800 when that is fewer than n.
    u32 read(T* p, u32 n, tStatus2& status) noexcept override
    {
        if (status.isFatal() || p == nullptr)
            return 0;
        const u32 left = _count - _index;
        const u32 k = n < left ? n : left;
        if (k < n)
            status.raise(kStatusArrayLimitReached, "tarnu", __FILE__, __LINE__);
        if (k > 0)
            copyBytes(p, _base + _index, std::size_t{sizeof(T)} * k);
        _index += k;
        return k;
    }
    bool readOne(T& value, tStatus2& status) noexcept override
    {
        if (status.isFatal())
            return false;
        if (_index >= _count) {
            status.raise(kStatusArrayLimitReached, "tarnu", __FILE__, __LINE__);
            return false;
        }
        value = _base[_index++];
        return true;
    }
    u32 skip(u32 n, tStatus2& status) noexcept override
    {
        if (status.isFatal())
            return 0;
        const u32 left = _count - _index;
        const u32 k = n < left ? n : left;
        if (k < n)
            status.raise(kStatusArrayLimitReached, "tarnu", __FILE__, __LINE__);
        _index += k;
        return k;
    }
    u32 available(tStatus2& status) noexcept override
    {
        return status.isFatal() ? 0 : _count - _index;
    }
    void reset(tStatus2& status) noexcept override
    {
        if (status.isNotFatal())
            _index = 0;
    }

    // The elements not delivered yet, for a caller that copies them itself (then skip them).
    const T* getCurrent() const noexcept { return _base + _index; }
    u32 getCount() const noexcept { return _count; }
    u32 getIndex() const noexcept { return _index; }

private:
    const T* _base;
    u32 _count;     // elements in the array
    u32 _index = 0; // elements delivered so far
};

} // namespace nFELL100
