// The counter pattern that the simulated counter writer publishes and its readers check.
#pragma once

#include "wold/base/types.h"

#include <type_traits>

namespace nTARNSIM100 {

// Element i of the pattern holds i, wrapped to the element type's range; f32 elements count
// modulo 2^24, so that every value is exact.
class tCounterPattern
{
public:
    template <typename T>
    static constexpr T value(u64 index) noexcept
    {
        if constexpr (std::is_same_v<T, f32>)
            return static_cast<T>(index & 0xFFFFFFu);
        else
            return static_cast<T>(index);
    }
};

} // namespace nTARNSIM100
