// copyBytes with 32-byte vectors (AVX2 processors).
#include "wold/memory/copyBytes.h"
#include "wold/memory/copyBytesVariants.h"

#include <cstdint>
#include <immintrin.h>

namespace nWoldCopy {

namespace {

// Like store below, carries the same target attribute as copyAvx2: AVX2 intrinsics compile only
// inside functions built for that instruction set, and the helpers can be inlined only into a
// caller that has it too. The address may have any alignment.
__attribute__((target("avx2"))) inline __m256i load(const u8* p) noexcept
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void store(u8* p, __m256i v) noexcept
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

} // namespace

// Must run only on a processor with AVX2. Three length ranges are handled apart: up to 64 bytes,
// up to 128, and longer copies that use an aligned loop between an unaligned head and tail.
__attribute__((target("avx2"))) void copyAvx2(void* destination, const void* source,
                                              std::size_t bytes) noexcept
{
    auto* d = static_cast<u8*>(destination);
    const auto* s = static_cast<const u8*>(source);
    if (bytes <= 64) {
        copyBytesUpTo64(d, s, bytes);
        return;
    }
    // Two vectors from each end cover 65 to 128 bytes, overlapping in the middle. For 100 bytes
    // they start at 0, 32, 36 and 68.
    if (bytes <= 128) {
        const __m256i v0 = load(s);
        const __m256i v1 = load(s + 32);
        const __m256i v2 = load(s + bytes - 64);
        const __m256i v3 = load(s + bytes - 32);
        store(d, v0);
        store(d + 32, v1);
        store(d + bytes - 64, v2);
        store(d + bytes - 32, v3);
        return;
    }
    const __m256i head = load(s);
    // The last 128 bytes, stored after the loop. They cover whatever the loop leaves over, so no
    // remainder loop is needed.
    const __m256i tail0 = load(s + bytes - 128);
    const __m256i tail1 = load(s + bytes - 96);
    const __m256i tail2 = load(s + bytes - 64);
    const __m256i tail3 = load(s + bytes - 32);
    // From the first aligned vector of the destination on; the head covers the bytes before it.
    const std::size_t skip = 32 - (reinterpret_cast<std::uintptr_t>(d) & 31u);
    // skip is 1 to 32, never 0: an already aligned destination skips the whole head vector. out is
    // therefore 32-byte aligned, while in may have any alignment.
    u8* out = d + skip;
    const u8* in = s + skip;
    std::size_t left = bytes - skip;
    if (bytes >= kCopyNonTemporalThreshold) {
        // Stops with 1 to 128 bytes left, which the tail covers. For 300 bytes and a destination 8
        // past a boundary, skip is 24 and left goes 276, 148, 20; the tail then writes bytes 172
        // to 299.
        for (; left > 128; left -= 128, in += 128, out += 128) {
            const __m256i v0 = load(in);
            const __m256i v1 = load(in + 32);
            const __m256i v2 = load(in + 64);
            const __m256i v3 = load(in + 96);
            // Streaming stores fault on an address that is not 32-byte aligned, so out must
            // advance in whole vectors.
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out), v0);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + 32), v1);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + 64), v2);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + 96), v3);
        }
        // Non-temporal stores are not ordered by a later release store: fence them here, so that
        // a partner that sees a published position also sees the bytes.
        _mm_sfence();
    } else {
        for (; left > 128; left -= 128, in += 128, out += 128) {
            const __m256i v0 = load(in);
            const __m256i v1 = load(in + 32);
            const __m256i v2 = load(in + 64);
            const __m256i v3 = load(in + 96);
            _mm256_store_si256(reinterpret_cast<__m256i*>(out), v0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + 32), v1);
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + 64), v2);
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + 96), v3);
        }
    }
    store(d, head);
    store(d + bytes - 128, tail0);
    store(d + bytes - 96, tail1);
    store(d + bytes - 64, tail2);
    store(d + bytes - 32, tail3);
}

} // namespace nWoldCopy
