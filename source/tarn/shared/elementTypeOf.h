// The element type value (tDataType) of each of the eight element types.
#pragma once

#include "tarn/streams/tDataType.h"
#include "wold/base/types.h"

#include <type_traits>

namespace nTARN100 {

// Maps a C++ type to its element type value at compile time by exact comparison. i16 gives
// kDataTypeI16, but const i16 or a reference to it gives kDataTypeNone, as does any unlisted type;
// that is no compile error, so code using it must test for it.
template <typename T>
inline constexpr u32 kElementTypeOf = std::is_same_v<T, u8>    ? kDataTypeU8
                                      : std::is_same_v<T, i8>  ? kDataTypeI8
                                      : std::is_same_v<T, u16> ? kDataTypeU16
                                      : std::is_same_v<T, i16> ? kDataTypeI16
                                      : std::is_same_v<T, u32> ? kDataTypeU32
                                      : std::is_same_v<T, i32> ? kDataTypeI32
                                      : std::is_same_v<T, f32> ? kDataTypeF32
                                      : std::is_same_v<T, f64> ? kDataTypeF64
                                                               : kDataTypeNone;

} // namespace nTARN100
