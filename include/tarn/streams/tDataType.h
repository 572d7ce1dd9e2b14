// The element type of raw data and of typed primitives.
#pragma once

#include "wold/base/types.h"

namespace nTARN100 {

enum tDataType : u32 {
    kDataTypeU8 = 0,
    kDataTypeI8 = 1,
    kDataTypeU16 = 2,
    kDataTypeI16 = 3,
    kDataTypeU32 = 4,
    kDataTypeI32 = 5,
    kDataTypeF32 = 8,
    kDataTypeF64 = 9,
    kDataTypeString = 10,
    // The default of the buffer reader and writer settings: no element type chosen.
    kDataTypeNone = 11,
};

// Bytes per element, or 0 for the string type and for values that name no element type.
constexpr u32 getDataTypeWidth(u32 type) noexcept
{
    switch (type) {
    case kDataTypeU8:
    case kDataTypeI8:
        return 1;
    case kDataTypeU16:
    case kDataTypeI16:
        return 2;
    case kDataTypeU32:
    case kDataTypeI32:
    case kDataTypeF32:
        return 4;
    case kDataTypeF64:
        return 8;
    default:
        return 0;
    }
}

} // namespace nTARN100
