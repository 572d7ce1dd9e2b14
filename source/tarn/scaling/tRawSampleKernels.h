// The per-sample work of the leaf scalers over one raw type, one entry point per conversion.
// Each entry point picks a loop by stride once per call; none allocates or calls per sample.
#pragma once

#include "wold/base/types.h"

namespace nTARN100 {

// raw points at the first sample's bytes, rawStride is the record size; scaled points at the
// first scaled value, scaledStride is the distance between scaled values. Counts may be 0.
template <typename T>
struct tRawSampleKernels
{
    // Input to doubles: x, x·M + B (product first), or the polynomial of x.
    static void toF64(const u8* raw, u32 rawStride, u8* scaled, u32 scaledStride,
                      u32 count) noexcept;
    static void toF64Linear(const u8* raw, u32 rawStride, u8* scaled, u32 scaledStride, u32 count,
                            f64 m, f64 b) noexcept;
    static void toF64Polynomial(const u8* raw, u32 rawStride, u8* scaled, u32 scaledStride,
                                u32 count, const f64* coefficients, u32 coefficientCount) noexcept;

    // Output from doubles: v, v·M + B or the polynomial of v, rounded half away from zero,
    // truncated to 64 bits and stored by its low bits (0 for NaN and beyond 64 bits).
    static void fromF64(const u8* scaled, u32 scaledStride, u8* raw, u32 rawStride,
                        u32 count) noexcept;
    static void fromF64Linear(const u8* scaled, u32 scaledStride, u8* raw, u32 rawStride, u32 count,
                              f64 m, f64 b) noexcept;
    static void fromF64Polynomial(const u8* scaled, u32 scaledStride, u8* raw, u32 rawStride,
                                  u32 count, const f64* coefficients,
                                  u32 coefficientCount) noexcept;

    // Integer formats (the values of iScaler::tScaledDataFormat); other formats do nothing.
    static void toInteger(const u8* raw, u32 rawStride, u8* scaled, u32 scaledStride, u32 count,
                          u32 format, u32 shift) noexcept;
    static void fromInteger(const u8* scaled, u32 scaledStride, u8* raw, u32 rawStride, u32 count,
                            u32 format, u32 shift) noexcept;
};

extern template struct tRawSampleKernels<u8>;
extern template struct tRawSampleKernels<i8>;
extern template struct tRawSampleKernels<u16>;
extern template struct tRawSampleKernels<i16>;
extern template struct tRawSampleKernels<u32>;
extern template struct tRawSampleKernels<i32>;

// The in-place and chunk work of the computing scalers on doubles at a stride.
struct tScaledValueKernels
{
    // y = M·x + B in place.
    static void linearInPlace(u8* scaled, u32 stride, u32 count, f64 m, f64 b) noexcept;
    static void polynomialInPlace(u8* scaled, u32 stride, u32 count, const f64* coefficients,
                                  u32 coefficientCount) noexcept;
    // out[k] = M·x + B or the polynomial of x, x read at stride; out is contiguous.
    static void linearInto(f64* out, const u8* scaled, u32 stride, u32 count, f64 m,
                           f64 b) noexcept;
    static void polynomialInto(f64* out, const u8* scaled, u32 stride, u32 count,
                               const f64* coefficients, u32 coefficientCount) noexcept;
};

} // namespace nTARN100
