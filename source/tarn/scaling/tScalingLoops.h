// The inner loops of the scalers, written so that the compiler vectorises them: fixed strides
// for the common record layouts, unaligned loads and stores through memcpy, no calls. Only the
// kernel sources include this; their entry points are compiled once per processor level.
#pragma once

#include "wold/base/types.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARN_SCALING_THREAD_SANITIZER_ 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define TARN_SCALING_THREAD_SANITIZER_ 1
#endif

// The portable build also runs the vector path on processors that have AVX2. Not when the build
// already targets AVX2 or more (a build for this processor): the resolver would then pick the
// AVX2 version over a wider native one. Not under the thread sanitizer: the version resolvers
// run while libraries are relocated, before its runtime is ready, and crash there.
#if defined(__x86_64__) && !defined(__AVX2__) && !defined(TARN_NO_TARGET_CLONES) &&                \
    !defined(TARN_SCALING_THREAD_SANITIZER_)
#define TARN_SCALING_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TARN_SCALING_CLONES
#endif
#define TARN_SCALING_INLINE inline __attribute__((always_inline))

namespace nTARN100::nScalingLoops {

// Record sizes in bytes that get a loop of their own; any other stride takes the general loop.
using tFixedStrides = std::integer_sequence<u32, 1, 2, 4, 8, 16, 32>;

// Values are worked on in blocks of this many samples where a loop needs stack room.
inline constexpr u32 kBlock = 256;

template <typename T>
TARN_SCALING_INLINE T load(const u8* p) noexcept
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T>
TARN_SCALING_INLINE void store(u8* p, T value) noexcept
{
    std::memcpy(p, &value, sizeof value);
}

// The raw value as a double: sign-extended for signed T, zero-extended for unsigned T. Exact.
template <typename T>
TARN_SCALING_INLINE f64 rawToDouble(const u8* p) noexcept
{
    if constexpr (std::is_signed_v<T>)
        return static_cast<f64>(static_cast<i32>(load<T>(p)));
    else if constexpr (sizeof(T) == 4)
        return static_cast<f64>(static_cast<u64>(load<T>(p)));
    else
        return static_cast<f64>(static_cast<i32>(load<T>(p)));
}

// Rounding half away from zero, before truncation: v + 0.5 for v >= 0, v - 0.5 otherwise. The
// half takes the sign bit of v, one bit operation where a compare and a select would be; for
// -0.0 it is -0.5, which truncates to 0 all the same, and NaN stays NaN.
TARN_SCALING_INLINE f64 roundHalfAway(f64 v) noexcept
{
    return v + std::copysign(0.5, v);
}

// The low 32 bits of the rounded value truncated to a signed 64-bit integer; 0 when that integer
// does not fit in 64 bits, and for NaN. Exact for every input.
TARN_SCALING_INLINE u32 roundedLowBits(f64 v) noexcept
{
    const f64 r = roundHalfAway(v);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return 0;
    return static_cast<u32>(static_cast<u64>(static_cast<i64>(r)));
}

// Calls loop(fixedStride) with the stride as a compile-time constant when it is one of the fixed
// strides not below the sample width, else loop(0) for the general loop.
template <u32 tWidth, typename tLoop, u32... tStrides>
TARN_SCALING_INLINE void withStride(u32 stride, const tLoop& loop,
                                    std::integer_sequence<u32, tStrides...>) noexcept
{
    const bool done =
        ((tStrides >= tWidth && stride == tStrides &&
          (loop(std::integral_constant<u32, (tStrides >= tWidth ? tStrides : 0)>()), true)) ||
         ...);
    if (!done)
        loop(std::integral_constant<u32, 0>());
}

// Input: value k = op(raw sample k) as a double. tRaw = 0 means the runtime raw stride; the
// scaled stride is either 8 (contiguous doubles) or the runtime one.
template <typename T, typename tOp>
TARN_SCALING_INLINE void rawToDoubles(const u8* __restrict raw, u32 rawStride,
                                      u8* __restrict scaled, u32 scaledStride, u32 count,
                                      const tOp& op) noexcept
{
    auto run = [&](auto rawConstant) __attribute__((always_inline))
    {
        constexpr u32 tRaw = decltype(rawConstant)::value;
        const std::size_t rs = tRaw != 0 ? tRaw : rawStride;
        if (scaledStride == sizeof(f64)) {
            for (u32 k = 0; k < count; ++k)
                store<f64>(scaled + std::size_t{k} * sizeof(f64), op(rawToDouble<T>(raw + k * rs)));
        } else {
            for (u32 k = 0; k < count; ++k)
                store<f64>(scaled + std::size_t{k} * scaledStride,
                           op(rawToDouble<T>(raw + k * rs)));
        }
    };
    withStride<sizeof(T)>(rawStride, run, tFixedStrides());
}

// Output: raw sample k = the rounded low bits of op(double k). A block in which a rounded value
// reaches 2^31 in magnitude (or is NaN) is done again by the exact scalar loop, so the common
// case stays a vector conversion to 32 bits.
template <typename tStore, typename tOp>
TARN_SCALING_INLINE void doublesToRaw(const u8* __restrict scaled, u32 scaledStride,
                                      u8* __restrict raw, u32 rawStride, u32 count,
                                      const tOp& op) noexcept
{
    auto run = [&](auto rawConstant) __attribute__((always_inline))
    {
        constexpr u32 tRaw = decltype(rawConstant)::value;
        const std::size_t rs = tRaw != 0 ? tRaw : rawStride;
        auto block = [&](std::size_t ss, u32 first, u32 n) __attribute__((always_inline))
        {
            const u8* __restrict in = scaled + first * ss;
            u8* __restrict out = raw + first * rs;
            // 64-bit flags, as wide as the doubles, keep the reduction a plain vector OR.
            u64 outside = 0;
            for (u32 k = 0; k < n; ++k) {
                const f64 r = roundHalfAway(op(load<f64>(in + k * ss)));
                const bool fits = std::fabs(r) < 2147483648.0; // false for NaN
                outside |= fits ? u64{0} : ~u64{0};
                const f64 safe = fits ? r : 0.0;
                const i32 q = static_cast<i32>(safe);
                store<tStore>(out + k * rs, static_cast<tStore>(static_cast<u32>(q)));
            }
            if (outside != 0) {
                for (u32 k = 0; k < n; ++k)
                    store<tStore>(out + k * rs,
                                  static_cast<tStore>(roundedLowBits(op(load<f64>(in + k * ss)))));
            }
        };
        for (u32 first = 0; first < count; first += kBlock) {
            const u32 n = count - first < kBlock ? count - first : kBlock;
            if (scaledStride == sizeof(f64))
                block(sizeof(f64), first, n);
            else
                block(scaledStride, first, n);
        }
    };
    withStride<sizeof(tStore)>(rawStride, run, tFixedStrides());
}

// Horner's rule over a block: y = 0, then y = y·x + c for the coefficients from the highest.
TARN_SCALING_INLINE void hornerBlock(const f64* __restrict x, f64* __restrict y, u32 n,
                                     const f64* coefficients, u32 coefficientCount) noexcept
{
    for (u32 k = 0; k < n; ++k)
        y[k] = 0.0;
    for (u32 c = coefficientCount; c-- > 0;) {
        const f64 ck = coefficients[c];
        for (u32 k = 0; k < n; ++k)
            y[k] = y[k] * x[k] + ck;
    }
}

} // namespace nTARN100::nScalingLoops
