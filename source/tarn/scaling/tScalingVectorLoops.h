// Hand-written AVX2 loops for the output conversion the controllers run most: contiguous doubles
// to a flat run of 16- or 32-bit raw values. They give the same bits as the portable loops in
// tScalingLoops.h, value by value; only the kernel sources include this.
//
// Why by hand: the portable loop must not convert a value outside the 32-bit range (undefined in
// C++), so it compares and selects before the conversion and keeps 64-bit flags, which the
// compiler turns into shuffles and a spilled accumulator. The processor's conversion is defined
// for every input: it gives 0x80000000 for NaN and for everything that does not fit. So these
// loops convert first and keep the smallest 32-bit result of a block; a block whose smallest
// result is 0x80000000 (out of range, NaN, or exactly -2^31) is done again by the exact scalar
// loop, as in the portable version.
#pragma once

#include "scaling/tScalingLoops.h"

#if defined(__x86_64__) && !defined(TARN_NO_VECTOR_LOOPS)
#include <immintrin.h>
#define TARN_SCALING_VECTOR_LOOPS_ 1
#endif

namespace nTARN100::nScalingLoops {

#if defined(TARN_SCALING_VECTOR_LOOPS_)

// Whether this processor runs the AVX2 loops: known when the build targets AVX2 or more, else
// asked once. A run-time check and not an ifunc resolver, so it works under every sanitizer.
inline bool hasAvx2() noexcept
{
#if defined(__AVX2__)
    return true;
#else
    static const bool kAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return kAvx2;
#endif
}

// Four doubles from p, op applied (v·m + b, product first, when tLinear), rounded half away from
// zero and truncated to 32 bits: for values in range exactly roundHalfAway and a conversion to
// i32, for the others 0x80000000.
template <bool tLinear>
__attribute__((target("avx2"), always_inline)) inline __m128i roundedFour(const u8* p, __m256d m,
                                                                          __m256d b) noexcept
{
    __m256d v = _mm256_loadu_pd(reinterpret_cast<const double*>(p));
    if constexpr (tLinear)
        v = _mm256_add_pd(_mm256_mul_pd(v, m), b);
    const __m256d half = _mm256_or_pd(_mm256_and_pd(v, _mm256_set1_pd(-0.0)), _mm256_set1_pd(0.5));
    return _mm256_cvttpd_epi32(_mm256_add_pd(v, half));
}

// Raw value k = the low tWidth bytes of the rounded op(double k), op being v·m + b (product
// first) when tLinear, else v. Doubles are contiguous from in, raw values contiguous from out.
// Works on whole groups of 16 values and returns how many it did; the caller converts the rest.
template <u32 tWidth, bool tLinear>
__attribute__((target("avx2"))) inline u32
doublesToFlatRawAvx2(const u8* __restrict in, u8* __restrict out, u32 count, f64 m, f64 b) noexcept
{
    static_assert(tWidth == 2 || tWidth == 4);
    constexpr u32 kGroup = 16;
    const __m256d vm = _mm256_set1_pd(m);
    const __m256d vb = _mm256_set1_pd(b);
    const __m256i lowHalf = _mm256_set1_epi32(0xFFFF);
    const __m256i indefinite = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const u32 groups = count / kGroup * kGroup;
    for (u32 first = 0; first < groups; first += kBlock) {
        const u32 n = groups - first < kBlock ? groups - first : kBlock;
        const u8* blockIn = in + std::size_t{first} * sizeof(f64);
        u8* blockOut = out + std::size_t{first} * tWidth;
        __m256i smallest = _mm256_set1_epi32(0x7FFFFFFF);
        for (u32 k = 0; k < n; k += kGroup) {
            const u8* p = blockIn + std::size_t{k} * sizeof(f64);
            const __m256i lo = _mm256_set_m128i(roundedFour<tLinear>(p + 32, vm, vb),
                                                roundedFour<tLinear>(p, vm, vb));
            const __m256i hi = _mm256_set_m128i(roundedFour<tLinear>(p + 96, vm, vb),
                                                roundedFour<tLinear>(p + 64, vm, vb));
            smallest = _mm256_min_epi32(smallest, _mm256_min_epi32(lo, hi));
            u8* q = blockOut + std::size_t{k} * tWidth;
            if constexpr (tWidth == 2) {
                // The low 16 bits of each: masked, packed per 128-bit lane, lanes put in order.
                const __m256i packed = _mm256_packus_epi32(_mm256_and_si256(lo, lowHalf),
                                                           _mm256_and_si256(hi, lowHalf));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(q),
                                    _mm256_permute4x64_epi64(packed, 0xD8));
            } else {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), lo);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 32), hi);
            }
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(smallest, indefinite)) != 0) {
            using tStore = std::conditional_t<tWidth == 2, u16, u32>;
            for (u32 k = 0; k < n; ++k) {
                f64 v = load<f64>(blockIn + std::size_t{k} * sizeof(f64));
                if constexpr (tLinear)
                    v = v * m + b;
                store<tStore>(blockOut + std::size_t{k} * tWidth,
                              static_cast<tStore>(roundedLowBits(v)));
            }
        }
    }
    return groups;
}

#endif

// The AVX2 loop for doubles at stride 8 into raw values of width sizeof(tStore) at that stride,
// where there is one and the processor has it; returns how many values it converted (from the
// first), 0 when the caller's loop does them all.
template <typename tStore, bool tLinear>
TARN_SCALING_INLINE u32 doublesToRawVector(const u8* __restrict scaled, u32 scaledStride,
                                           u8* __restrict raw, u32 rawStride, u32 count, f64 m,
                                           f64 b) noexcept
{
#if defined(TARN_SCALING_VECTOR_LOOPS_)
    constexpr u32 kWidth = sizeof(tStore);
    if constexpr (kWidth == 2 || kWidth == 4) {
        if (scaledStride == sizeof(f64) && rawStride == kWidth && count >= 16 && hasAvx2())
            return doublesToFlatRawAvx2<kWidth, tLinear>(scaled, raw, count, m, b);
    }
#endif
    (void)scaled;
    (void)scaledStride;
    (void)raw;
    (void)rawStride;
    (void)count;
    (void)m;
    (void)b;
    return 0;
}

} // namespace nTARN100::nScalingLoops
