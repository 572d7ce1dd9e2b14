// Platform allocation: blocks of raw memory, optionally zero-filled or page-locked.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>

// Allocation flags of _memNewUsingCRT and tMemBlockReferenceBase::allocate; they combine with |.
enum tMemAllocationFlags : u32 {
    kMemAllocationPlain = 0x0,
    kMemAllocationZeroFill = 0x2,
    // The block's pages stay resident (mlock) until the block is freed.
    kMemAllocationPageLocked = 0x4,
    kMemAllocationKnownFlags = kMemAllocationZeroFill | kMemAllocationPageLocked,
};

// Every block is aligned to at least this many bytes.
inline constexpr std::size_t kMemMinimumAlignment = 16;

// Returns a block of `size` bytes, aligned to kMemMinimumAlignment, or null. Does nothing and
// returns null when *status already holds an error. Size 0 gives a valid block of no usable bytes,
// unique until it is freed. Failures are merged into *status (status may be null, then they are
// only visible as the null result):
//   -50001  a flag outside kMemAllocationKnownFlags
//   -50352  no memory, or (page-locked) the pages could not be locked; nothing stays allocated
// Each call counts as one allocation of tMemFaultInjector. Thread-safe.
TARN_PLATFORM_EXPORT void* _memNewUsingCRT(std::size_t size, u32 flags, i32* status) noexcept;

// Frees a block of _memNewUsingCRT (and unlocks its pages when it was page-locked). Null is
// allowed and does nothing. Thread-safe.
TARN_PLATFORM_EXPORT void _memDelete(void* block) noexcept;

// Pages of this process that platform memory blocks hold page-locked now (each page once), so
// that a teardown can be checked to leave none locked. Thread-safe.
TARN_PLATFORM_EXPORT u64 memGetLockedPageCount() noexcept;
