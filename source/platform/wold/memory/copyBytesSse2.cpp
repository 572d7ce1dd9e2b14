// copyBytes with 16-byte vectors, which every x86-64 processor has.
#include "wold/memory/copyBytes.h"
#include "wold/memory/copyBytesVariants.h"

#include <cstdint>
#include <emmintrin.h>

namespace nWoldCopy {

namespace {

__attribute__((target("sse2"))) inline __m128i load(const u8* p) noexcept
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("sse2"))) inline void store(u8* p, __m128i v) noexcept
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

} // namespace

__attribute__((target("sse2"))) void copySse2(void* destination, const void* source,
                                              std::size_t bytes) noexcept
{
    auto* d = static_cast<u8*>(destination);
    const auto* s = static_cast<const u8*>(source);
    if (bytes <= 64) {
        copyBytesUpTo64(d, s, bytes);
        return;
    }
    const __m128i head = load(s);
    const __m128i tail0 = load(s + bytes - 64);
    const __m128i tail1 = load(s + bytes - 48);
    const __m128i tail2 = load(s + bytes - 32);
    const __m128i tail3 = load(s + bytes - 16);
    // From the first aligned vector of the destination on; the head covers the bytes before it.
    const std::size_t skip = 16 - (reinterpret_cast<std::uintptr_t>(d) & 15u);
    u8* out = d + skip;
    const u8* in = s + skip;
    std::size_t left = bytes - skip;
    if (bytes >= kCopyNonTemporalThreshold) {
        for (; left > 64; left -= 64, in += 64, out += 64) {
            const __m128i v0 = load(in);
            const __m128i v1 = load(in + 16);
            const __m128i v2 = load(in + 32);
            const __m128i v3 = load(in + 48);
            _mm_stream_si128(reinterpret_cast<__m128i*>(out), v0);
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + 16), v1);
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + 32), v2);
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + 48), v3);
        }
        // Non-temporal stores are not ordered by a later release store: fence them here, so that
        // a partner that sees a published position also sees the bytes.
        _mm_sfence();
    } else {
        for (; left > 64; left -= 64, in += 64, out += 64) {
            const __m128i v0 = load(in);
            const __m128i v1 = load(in + 16);
            const __m128i v2 = load(in + 32);
            const __m128i v3 = load(in + 48);
            _mm_store_si128(reinterpret_cast<__m128i*>(out), v0);
            _mm_store_si128(reinterpret_cast<__m128i*>(out + 16), v1);
            _mm_store_si128(reinterpret_cast<__m128i*>(out + 32), v2);
            _mm_store_si128(reinterpret_cast<__m128i*>(out + 48), v3);
        }
    }
    store(d, head);
    store(d + bytes - 64, tail0);
    store(d + bytes - 48, tail1);
    store(d + bytes - 32, tail2);
    store(d + bytes - 16, tail3);
}

} // namespace nWoldCopy
