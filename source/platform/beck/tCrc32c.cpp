// CRC-32C by table (one byte at a time, eight bytes per step) or by the SSE4.2 instruction.
#include "beck/tCrc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <nmmintrin.h>
// Computes a CRC-32C that can be continued: the result for one piece is passed as crc for the
// next. extend uses the SSE4.2 instruction when both build and processor have it, otherwise the
// tables; extendByTable takes the tables regardless. Both routes give the same value.
#define TARN_CRC32C_INSTRUCTION 1
#else
#define TARN_CRC32C_INSTRUCTION 0
#endif

namespace nBECK100 {

namespace {

constexpr u32 kPolynomial = 0x82F63B78u; // 0x1EDC6F41 reflected

// kTables[0] is the byte-at-a-time table; kTables[k] advances a byte by k further zero bytes,
// so eight bytes are folded in one step.
using tTables = std::array<std::array<u32, 256>, 8>;

constexpr tTables makeTables() noexcept
{
    tTables tables{};
    for (u32 i = 0; i < 256; ++i) {
        u32 crc = i;
        // For i = 0x80, seven shifts leave 1 and the eighth gives kPolynomial itself.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ kPolynomial : crc >> 1;
        tables[0][i] = crc;
    }
    for (u32 i = 0; i < 256; ++i)
        for (std::size_t k = 1; k < 8; ++k)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFFu];
    return tables;
}

constexpr tTables kTables = makeTables();

u32 runTable(u32 state, const u8* bytes, std::size_t size) noexcept
{
    while (size >= 8) {
        u64 word = 0;
        // Assembled low byte first on any machine, so that bytes[0] meets the low byte of state in
        // the xor below.
        for (int i = 0; i < 8; ++i)
            word |= static_cast<u64>(bytes[i]) << (8 * i);
        word ^= state;
        // bytes[0] has seven bytes after it in this step, hence kTables[7]; bytes[7] has none,
        // hence kTables[0].
        state = kTables[7][word & 0xFF] ^ kTables[6][(word >> 8) & 0xFF] ^
                kTables[5][(word >> 16) & 0xFF] ^ kTables[4][(word >> 24) & 0xFF] ^
                kTables[3][(word >> 32) & 0xFF] ^ kTables[2][(word >> 40) & 0xFF] ^
                kTables[1][(word >> 48) & 0xFF] ^ kTables[0][(word >> 56) & 0xFF];
        bytes += 8;
        size -= 8;
    }
    while (size-- > 0)
        state = (state >> 8) ^ kTables[0][(state ^ *bytes++) & 0xFFu];
    return state;
}

#if TARN_CRC32C_INSTRUCTION
// The attribute permits the intrinsics without building the whole file for SSE4.2; callers must
// check hasInstruction() first.
__attribute__((target("sse4.2"))) u32 runInstruction(u32 state, const u8* bytes,
                                                     std::size_t size) noexcept
{
    u64 wide = state;
    while (size >= 8) {
        u64 word = 0;
        std::memcpy(&word, bytes, sizeof(word));
        wide = _mm_crc32_u64(wide, word);
        bytes += 8;
        size -= 8;
    }
    // The instruction leaves the upper 32 bits zero, so nothing is lost.
    state = static_cast<u32>(wide);
    while (size-- > 0)
        state = _mm_crc32_u8(state, *bytes++);
    return state;
}

bool hasInstruction() noexcept
{
    static const bool has = __builtin_cpu_supports("sse4.2") != 0;
    return has;
}
#endif

} // namespace

u32 tCrc32c::extendByTable(u32 crc, const void* data, std::size_t size) noexcept
{
    if (data == nullptr || size == 0)
        return crc;
    // Inverting on entry undoes the previous call's inversion on exit, so chained calls match one
    // call over the joined bytes. A crc of 0 starts the state at 0xFFFFFFFF.
    return ~runTable(~crc, static_cast<const u8*>(data), size);
}

u32 tCrc32c::extend(u32 crc, const void* data, std::size_t size) noexcept
{
    if (data == nullptr || size == 0)
        return crc;
#if TARN_CRC32C_INSTRUCTION
    if (hasInstruction())
        return ~runInstruction(~crc, static_cast<const u8*>(data), size);
#endif
    return ~runTable(~crc, static_cast<const u8*>(data), size);
}

bool tCrc32c::usesInstruction() noexcept
{
#if TARN_CRC32C_INSTRUCTION
    return hasInstruction();
#else
    return false;
#endif
}

} // namespace nBECK100
