// The published record of one side's buffer position, as it lies in memory shared with partners.
#pragma once

#include "wold/base/types.h"

#include <atomic>
#include <cstddef>
#include <type_traits>

namespace nBRAE100 {

// One copy of the published values. Its last word is the pad of the following slot (or the
// tail of the record), so that both slots keep their u64 fields 8-byte aligned.
struct tBufferPositionSlot
{
    std::atomic<u64> position;    // bytes since the start, never wraps
    std::atomic<u64> reservedEnd; // end of the bytes the owner is about to access (>= position)
    std::atomic<i32> statusCode;  // 0 running, > 0 finished for good, < 0 failed with this code
    std::atomic<u32> followingPad;
};

// Byte layout (offsets in bytes; every field little-endian, host order):
//    0 recordSequence u32        incremented once per publication
//    4 slot 0 pad u32
//    8 slot 0 position u64
//   16 slot 0 reservedEnd u64
//   24 slot 0 statusCode i32
//   28 slot 1 pad u32
//   32 slot 1 position u64
//   40 slot 1 reservedEnd u64
//   48 slot 1 statusCode i32
//   52 (tail, not part of the record)
//
// Only the owner publishes: it writes slot ((recordSequence - 1) & 1) and then increments
// recordSequence, so the latest values are in slot (recordSequence & 1). A reader takes the
// sequence, copies that slot and repeats while the sequence moved meanwhile. Waiters block on
// recordSequence itself (a process-shared futex), which is why it leads the record and is never
// moved by anybody but the owner.
struct tBufferPositionRecord
{
    std::atomic<u32> recordSequence;
    std::atomic<u32> firstPad;
    tBufferPositionSlot slots[2];
};

inline constexpr std::size_t kBufferPositionRecordBytes = 52;

static_assert(std::atomic<u32>::is_always_lock_free && std::atomic<u64>::is_always_lock_free &&
                  std::atomic<i32>::is_always_lock_free,
              "the record is shared lock-free with partners");
static_assert(sizeof(std::atomic<u64>) == 8 && alignof(std::atomic<u64>) == 8);
static_assert(sizeof(std::atomic<u32>) == 4 && sizeof(std::atomic<i32>) == 4);
static_assert(std::is_standard_layout_v<tBufferPositionSlot> &&
              std::is_standard_layout_v<tBufferPositionRecord>);
static_assert(sizeof(tBufferPositionSlot) == 24);
static_assert(offsetof(tBufferPositionRecord, recordSequence) == 0);
static_assert(offsetof(tBufferPositionRecord, firstPad) == 4);
static_assert(offsetof(tBufferPositionRecord, slots) == 8);
static_assert(offsetof(tBufferPositionSlot, position) == 0);
static_assert(offsetof(tBufferPositionSlot, reservedEnd) == 8);
static_assert(offsetof(tBufferPositionSlot, statusCode) == 16);
static_assert(offsetof(tBufferPositionSlot, followingPad) == 20);
static_assert(sizeof(tBufferPositionRecord) == 56, "52 bytes of record and 4 of tail");
static_assert(kBufferPositionRecordBytes <= sizeof(tBufferPositionRecord));

// A consistent copy of one slot.
struct tBufferPositionValues
{
    u64 position = 0;
    u64 reservedEnd = 0;
    i32 statusCode = 0;
};

} // namespace nBRAE100
