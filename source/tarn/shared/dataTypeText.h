// The text that names an element type in the class names of the typed primitives.
#pragma once

#include "tarn/streams/tDataType.h"
#include "wold/base/types.h"

namespace nTARN100 {

// "u8" … "f64" for the eight element types, "stdString" for the string type, and empty text for
// every value that names no type (6, 7, 11 and above).
constexpr const char* getDataTypeText(u32 type) noexcept
{
    switch (type) {
    case kDataTypeU8:
        return "u8";
    case kDataTypeI8:
        return "i8";
    case kDataTypeU16:
        return "u16";
    case kDataTypeI16:
        return "i16";
    case kDataTypeU32:
        return "u32";
    case kDataTypeI32:
        return "i32";
    case kDataTypeF32:
        return "f32";
    case kDataTypeF64:
        return "f64";
    case kDataTypeString:
        return "stdString";
    default:
        return "";
    }
}

} // namespace nTARN100
