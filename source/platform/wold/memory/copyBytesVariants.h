// The vector loops behind copyBytes, one per instruction set, and the piece they share.
#pragma once

#include "wold/base/types.h"
#include "wold/memory/copyBytes.h"

#include <cstddef>

namespace nWoldCopy {

// Each loop copies any length (up to 64 bytes as copyBytes does inline). Above a few vectors they
// store the first vector unaligned, then whole aligned vectors of the destination, and finally the
// last four vectors unaligned from the end; the pieces overlap instead of ending in a loop over
// single bytes. Every vector is loaded before the stores that might follow it, and no byte outside
// the ranges is read or written.
void copySse2(void* destination, const void* source, std::size_t bytes) noexcept;
void copyAvx2(void* destination, const void* source, std::size_t bytes) noexcept;
void copyAvx512(void* destination, const void* source, std::size_t bytes) noexcept;

} // namespace nWoldCopy
