// The platform's bulk copy: vector loops chosen once for the processor, or the C library's memcpy.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>

// The ways copyBytes can move bytes. The vector variants need the processor's support; the C
// library's memcpy is always there.
enum tCopyVariant : u32 {
    kCopyVariantLibc = 0,   // the C library's memcpy
    kCopyVariantSse2 = 1,   // 16-byte vectors
    kCopyVariantAvx2 = 2,   // 32-byte vectors
    kCopyVariantAvx512 = 3, // 64-byte vectors (AVX-512 F)
    kCopyVariantCount = 4,
};

// Copies at least this many bytes with non-temporal stores, which bypass the caches: a copy that
// large evicts what the caches held anyway, and the destination's lines need not be read first.
// Measured on the benchmark host (bench_ring BM_CopyStores): below it ordinary stores win.
inline constexpr std::size_t kCopyNonTemporalThreshold = std::size_t{4} << 20;

// Copies bytes from source to destination, which must not overlap (as memcpy). Any length and any
// alignment; it never touches a byte outside the two ranges. Thread-safe.
//
// The variant is chosen on the first copy: the one named by the environment variable TARN_COPY
// (libc, sse2, avx2 or avx512) when the processor supports it, else the widest the processor
// supports. A TARN_COPY the processor cannot run, or that names no variant, is ignored.
TARN_PLATFORM_EXPORT void copyBytes(void* destination, const void* source,
                                    std::size_t bytes) noexcept;

// The variant copyBytes uses now (choosing it first if no copy has run yet).
TARN_PLATFORM_EXPORT tCopyVariant copyGetVariant() noexcept;
// Whether this processor can run variant.
TARN_PLATFORM_EXPORT bool copyIsVariantSupported(tCopyVariant variant) noexcept;
// Makes copyBytes use variant from now on; false (and nothing changes) when the processor cannot
// run it. Meant for tests and benchmarks that compare the variants.
TARN_PLATFORM_EXPORT bool copySetVariant(tCopyVariant variant) noexcept;
// The variant's name as TARN_COPY spells it ("libc", "sse2", "avx2", "avx512"), or "unknown".
TARN_PLATFORM_EXPORT const char* copyVariantName(tCopyVariant variant) noexcept;
