// CRC-32C (Castagnoli), the checksum of stored files' trailers.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>

namespace nBECK100 {

// The reflected CRC with polynomial 0x1EDC6F41, initial value and final complement all ones
// (the check value of "123456789" is 0xE3069283). Uses the processor's CRC instruction where it
// has one (SSE4.2), a table otherwise; both give the same values.
class TARN_PLATFORM_EXPORT tCrc32c
{
public:
    // The CRC of data[0, size).
    static u32 compute(const void* data, std::size_t size) noexcept
    {
        return extend(0, data, size);
    }
    // The CRC of the bytes whose CRC is crc followed by data[0, size), so a long input can be
    // checked in pieces.
    static u32 extend(u32 crc, const void* data, std::size_t size) noexcept;
    // The same by the table alone, whatever the processor (for comparing the two ways).
    static u32 extendByTable(u32 crc, const void* data, std::size_t size) noexcept;
    // Whether extend uses the processor's instruction.
    static bool usesInstruction() noexcept;
};

} // namespace nBECK100
