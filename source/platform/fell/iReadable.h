// A source of elements of type T that the library reads from: a client array, a circular buffer.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/types.h"

namespace nFELL100 {

// Every operation does nothing (returning 0 or false) when the status already holds an error.
template <typename T>
class iReadable
{
public:
    virtual ~iReadable() = default;
    // Reads up to n elements into p; returns how many were delivered.
    virtual u32 read(T* p, u32 n, tStatus2& status) = 0;
    // Reads one element; returns whether one was delivered.
    virtual bool readOne(T& value, tStatus2& status) = 0;
    // Passes over up to n elements; returns how many were passed over.
    virtual u32 skip(u32 n, tStatus2& status) = 0;
    // Elements that can be read now.
    virtual u32 available(tStatus2& status) = 0;
    // Back to the source's start.
    virtual void reset(tStatus2& status) = 0;
};

} // namespace nFELL100
