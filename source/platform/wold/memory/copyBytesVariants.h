// The vector loops behind copyBytes, one per instruction set, and the piece they share.
#pragma once

#include "wold/base/types.h"

#include <cstddef>
#include <cstring>

namespace nWoldCopy {

// Copies fewer than 16 bytes with at most two overlapping moves of one width: the first and the
// last w bytes, for the largest w of 8, 4, 2, 1 not above the length. Fixed-size memcpy calls
// compile to single loads and stores.
inline void copyShort(u8* destination, const u8* source, std::size_t bytes) noexcept
{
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

// Each loop copies any length. Above a few vectors they store the first vector unaligned, then
// whole aligned vectors of the destination, and finally the last four vectors unaligned from the
// end; the pieces overlap instead of ending in a loop over single bytes. Every vector is loaded
// before the stores that might follow it, and no byte outside the ranges is read or written.
void copySse2(void* destination, const void* source, std::size_t bytes) noexcept;
void copyAvx2(void* destination, const void* source, std::size_t bytes) noexcept;
void copyAvx512(void* destination, const void* source, std::size_t bytes) noexcept;

} // namespace nWoldCopy
