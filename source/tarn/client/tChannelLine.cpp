// The full-scale line of each raw type.
#include "tarn/client/tChannelLine.h"

#include <limits>

namespace nTARN100 {

namespace {

template <typename T>
constexpr f64 largest() noexcept
{
    return static_cast<f64>(std::numeric_limits<T>::max());
}

} // namespace

tChannelLine tChannelLine::fullScale(tDataType rawType, f64 range) noexcept
{
    f64 full = 0.0;
    bool isUnsigned = false;
    switch (rawType) {
    case kDataTypeU8:
        full = largest<u8>();
        isUnsigned = true;
        break;
    case kDataTypeI8:
        full = largest<i8>();
        break;
    case kDataTypeU16:
        full = largest<u16>();
        isUnsigned = true;
        break;
    case kDataTypeI16:
        full = largest<i16>();
        break;
    case kDataTypeU32:
        full = largest<u32>();
        isUnsigned = true;
        break;
    case kDataTypeI32:
        full = largest<i32>();
        break;
    default:
        return tChannelLine{};
    }
    // Signed types hold unit * max; unsigned ones half + unit * half, with half = max / 2.
    if (isUnsigned)
        return tChannelLine{range / (full / 2.0), -range};
    return tChannelLine{range / full, 0.0};
}

} // namespace nTARN100
