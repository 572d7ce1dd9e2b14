// The platform's bulk copy: vector loops chosen once for the processor, or the C library's memcpy.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Chosen from BM_Copy: at 1 MiB ordinary stores keep up with memcpy, at 64 MiB the streaming
// stores are well ahead; sizes in between have not been measured one by one.
inline constexpr std::size_t kCopyNonTemporalThreshold = std::size_t{4} << 20;

// The copy function of the chosen variant (a chooser until the first copy has run) and the length
// up to which copyBytes copies inline instead (0 for the C library's memcpy); read by copyBytes,
// set when a variant is chosen.
using tCopyFunction = void (*)(void*, const void*, std::size_t) noexcept;
struct alignas(16) tCopyDispatch
{
    std::atomic<tCopyFunction> function;
    std::atomic<std::size_t> inlineLimit;
};
TARN_PLATFORM_EXPORT extern tCopyDispatch gCopyBytesDispatch;

// Copies at most 64 bytes with at most four overlapping moves of one width from both ends; used
// inline by copyBytes and by the vector variants.
inline void copyBytesUpTo64(u8* destination, const u8* source, std::size_t bytes) noexcept
{
#if defined(__SSE2__)
    if (bytes >= 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + bytes - 16));
        if (bytes > 32) {
            const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16));
            const __m128i v2 =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + bytes - 32));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + 16), v1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + bytes - 32), v2);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), v0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + bytes - 16), v3);
        return;
    }
#else
    if (bytes >= 16) {
        std::memcpy(destination, source, bytes);
        return;
    }
#endif
    // Fewer than 16: the first and the last w bytes, for the largest w of 8, 4, 2, 1 not above
    // the length. Fixed-size memcpy calls compile to single loads and stores.
    if (bytes >= 8) {
        u64 head = 0;
        u64 tail = 0;
        std::memcpy(&head, source, 8);
        std::memcpy(&tail, source + bytes - 8, 8);
        std::memcpy(destination, &head, 8);
        std::memcpy(destination + bytes - 8, &tail, 8);
    } else if (bytes >= 4) {
        u32 head = 0;
        u32 tail = 0;
        std::memcpy(&head, source, 4);
        std::memcpy(&tail, source + bytes - 4, 4);
        std::memcpy(destination, &head, 4);
        std::memcpy(destination + bytes - 4, &tail, 4);
    } else if (bytes >= 2) {
        u16 head = 0;
        u16 tail = 0;
        std::memcpy(&head, source, 2);
        std::memcpy(&tail, source + bytes - 2, 2);
        std::memcpy(destination, &head, 2);
        std::memcpy(destination + bytes - 2, &tail, 2);
    } else if (bytes == 1) {
        *destination = *source;
    }
}

#if defined(__SANITIZE_THREAD__)
#define TARN_COPY_TELLS_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARN_COPY_TELLS_TSAN 1
#endif
#endif
#if defined(TARN_COPY_TELLS_TSAN)
// The thread sanitizer sees only accesses of up to 16 bytes; the wider vector accesses of the
// copy loops are announced to it as ranges, so that it still checks every byte a copy touches.
extern "C" void __tsan_read_range(void* address, unsigned long size);  // NOLINT: runtime's name
extern "C" void __tsan_write_range(void* address, unsigned long size); // NOLINT: runtime's name
#endif

// Copies bytes from source to destination, which must not overlap (as memcpy). Any length and any
// alignment; it never touches a byte outside the two ranges. Thread-safe.
//
// The variant is chosen on the first copy: the one named by the environment variable TARN_COPY
// (libc, sse2, avx2 or avx512) when the processor supports it, else the widest the processor
// supports. A TARN_COPY the processor cannot run, or that names no variant, is ignored. Inline,
// so that a short copy costs no call and a longer one an indirect call.
inline void copyBytes(void* destination, const void* source, std::size_t bytes) noexcept
{
#if defined(TARN_COPY_TELLS_TSAN)
    __tsan_read_range(const_cast<void*>(source), bytes);
    __tsan_write_range(destination, bytes);
#endif
    if (bytes <= gCopyBytesDispatch.inlineLimit.load(std::memory_order_relaxed)) {
        copyBytesUpTo64(static_cast<u8*>(destination), static_cast<const u8*>(source), bytes);
        return;
    }
    gCopyBytesDispatch.function.load(std::memory_order_relaxed)(destination, source, bytes);
}

// The variant copyBytes uses now (choosing it first if no copy has run yet).
TARN_PLATFORM_EXPORT tCopyVariant copyGetVariant() noexcept;
// Whether this processor can run variant.
TARN_PLATFORM_EXPORT bool copyIsVariantSupported(tCopyVariant variant) noexcept;
// Makes copyBytes use variant from now on; false (and nothing changes) when the processor cannot
// run it. Meant for tests and benchmarks that compare the variants.
TARN_PLATFORM_EXPORT bool copySetVariant(tCopyVariant variant) noexcept;
// The variant's name as TARN_COPY spells it ("libc", "sse2", "avx2", "avx512"), or "unknown".
TARN_PLATFORM_EXPORT const char* copyVariantName(tCopyVariant variant) noexcept;
