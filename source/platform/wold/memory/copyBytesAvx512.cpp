// copyBytes with 64-byte vectors (AVX-512 F processors).
#include "wold/memory/copyBytes.h"
#include "wold/memory/copyBytesVariants.h"

#include <cstdint>
#include <immintrin.h>

namespace nWoldCopy {

namespace {

// Unaligned access helpers; they share the avx512f target of copyAvx512 so that they can be
// inlined into it.
__attribute__((target("avx512f"))) inline __m512i load(const u8* p) noexcept
{
    return _mm512_loadu_si512(p);
}

__attribute__((target("avx512f"))) inline void store(u8* p, __m512i v) noexcept
{
    _mm512_storeu_si512(p, v);
}

} // namespace

// Must run only on a processor with AVX-512 F. The wider vectors add a step before the loop: up to
// 128 bytes take two vectors, up to 256 take four, and only longer copies align the destination.
__attribute__((target("avx512f"))) void copyAvx512(void* destination, const void* source,
                                                   std::size_t bytes) noexcept
{
    auto* d = static_cast<u8*>(destination);
    const auto* s = static_cast<const u8*>(source);
    if (bytes <= 64) {
        copyBytesUpTo64(d, s, bytes);
        return;
    }
    // One vector from each end is enough for 65 to 128 bytes; for 100 bytes they cover 0 to 63 and
    // 36 to 99.
    if (bytes <= 128) {
        const __m512i first = load(s);
        const __m512i last = load(s + bytes - 64);
        store(d, first);
        store(d + bytes - 64, last);
        return;
    }
    // Four vectors, two from each end. For 200 bytes they start at 0, 64, 72 and 136.
    if (bytes <= 256) {
        const __m512i v0 = load(s);
        const __m512i v1 = load(s + 64);
        const __m512i v2 = load(s + bytes - 128);
        const __m512i v3 = load(s + bytes - 64);
        store(d, v0);
        store(d + 64, v1);
        store(d + bytes - 128, v2);
        store(d + bytes - 64, v3);
        return;
    }
    const __m512i head = load(s);
    // The last 256 bytes, as much as one round of the loop moves, so any remainder of up to 256
    // bytes is covered.
    const __m512i tail0 = load(s + bytes - 256);
    const __m512i tail1 = load(s + bytes - 192);
    const __m512i tail2 = load(s + bytes - 128);
    const __m512i tail3 = load(s + bytes - 64);
    // From the first aligned vector of the destination on; the head covers the bytes before it.
    const std::size_t skip = 64 - (reinterpret_cast<std::uintptr_t>(d) & 63u);
    // skip is 1 to 64, so the 64-byte head always reaches out, and out is 64-byte aligned as the
    // streaming and aligned stores below require.
    u8* out = d + skip;
    const u8* in = s + skip;
    std::size_t left = bytes - skip;
    if (bytes >= kCopyNonTemporalThreshold) {
        // For 600 bytes and a destination 16 past a boundary, skip is 48 and left goes 552, 296,
        // 40; two rounds reach byte 560 and the tail writes 344 to 599. With 257 bytes left is at
        // most 256, so no round runs and head and tail alone cover the range.
        for (; left > 256; left -= 256, in += 256, out += 256) {
            const __m512i v0 = load(in);
            const __m512i v1 = load(in + 64);
            const __m512i v2 = load(in + 128);
            const __m512i v3 = load(in + 192);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out), v0);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + 64), v1);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + 128), v2);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + 192), v3);
        }
        // Non-temporal stores are not ordered by a later release store: fence them here, so that
        // a partner that sees a published position also sees the bytes.
        _mm_sfence();
    } else {
        for (; left > 256; left -= 256, in += 256, out += 256) {
            const __m512i v0 = load(in);
            const __m512i v1 = load(in + 64);
            const __m512i v2 = load(in + 128);
            const __m512i v3 = load(in + 192);
            _mm512_store_si512(out, v0);
            _mm512_store_si512(out + 64, v1);
            _mm512_store_si512(out + 128, v2);
            _mm512_store_si512(out + 192, v3);
        }
    }
    // Head and tail are ordinary unaligned stores that overwrite some bytes the loop wrote with
    // the same values.
    store(d, head);
    store(d + bytes - 256, tail0);
    store(d + bytes - 192, tail1);
    store(d + bytes - 128, tail2);
    store(d + bytes - 64, tail3);
}

} // namespace nWoldCopy
