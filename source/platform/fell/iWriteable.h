// A sink of elements of type T that the library writes into: a client array, a discarding sink.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/types.h"

namespace nFELL100 {

// Every operation does nothing (returning 0 or false) when the status already holds an error.
template <typename T>
class iWriteable
{
public:
    static constexpr u32 kUnlimitedSpace = 0xFFFFFFFFu;

    virtual ~iWriteable() = default;
    // Writes up to n elements from p; returns how many were accepted.
    virtual u32 write(const T* p, u32 n, tStatus2& status) = 0;
    // Writes one element; returns whether it was accepted.
    virtual bool writeOne(const T& value, tStatus2& status) = 0;
    // Makes what was written visible to the sink's reader.
    virtual void flush(tStatus2& status) = 0;
    // Room left in elements, kUnlimitedSpace when the sink never fills.
    virtual u32 space(tStatus2& status) = 0;
    // Forgets what was written, back to the sink's start.
    virtual void reset(tStatus2& status) = 0;
};

} // namespace nFELL100
