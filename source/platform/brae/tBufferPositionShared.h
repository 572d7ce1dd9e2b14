// The part of a buffer position that both sides see: the record, the waiters and the stored status.
#pragma once

#include "brae/tBufferPositionRecord.h"
#include "wold/base/types.h"

#include <atomic>
#include <cstddef>
#include <type_traits>

namespace nBRAE100 {

// Everything a partner must see to publish, wait and cancel through one position, in one block
// that may lie in memory shared between processes (a mapping both have): the published record,
// the waiter bookkeeping a publisher reads to decide whether to wake anybody, and the stored
// status (a cancel) that ends every wait. It holds no pointer, so it means the same at any
// address in any process. The owner's publications, the waiters' bookkeeping and the stored
// status each have a cache line of their own, so that publishing and waiting do not fight over
// one line.
//
// Byte layout (offsets in bytes, host order):
//     0 record (tBufferPositionRecord, 56 bytes with its tail)
//    64 waiterCount u32    threads or processes blocked on the record's sequence word now
//    72 waiterTarget u64   at most the lowest target among them (0 once several waited)
//    80 processShared u32  1: partners may be in other processes; 0: all in this process
//    84 waiterLock u32     held (1) while a waiter registers or leaves
//   128 storedStatus i32   0, or the status every operation on the position reports
//   132 changeSequence u32 incremented by the owner at every publication that is not a plain
//                          step forward (see tBufferPosition::writeRecord)
//   192 (end)
struct tBufferPositionShared
{
    static constexpr std::size_t kCacheLineBytes = 64;

    alignas(kCacheLineBytes) tBufferPositionRecord record{};
    alignas(kCacheLineBytes) std::atomic<u32> waiterCount{0};
    std::atomic<u64> waiterTarget{0};
    // Decides the futex (process-shared or private) and the fences of every party; a part made
    // anywhere but inside its position counts as shared, and every party reads the same word.
    std::atomic<u32> processShared{1};
    std::atomic<u32> waiterLock{0};
    alignas(kCacheLineBytes) std::atomic<i32> storedStatus{0};
    // Lies on the line of the stored status, which is hardly ever written: a partner that keeps
    // the record it read last looks at this word (and the stored status) instead of the record,
    // whose line the owner rewrites at every publication.
    std::atomic<u32> changeSequence{0};
};

inline constexpr std::size_t kBufferPositionSharedBytes = 192;

static_assert(std::is_standard_layout_v<tBufferPositionShared>);
static_assert(offsetof(tBufferPositionShared, record) == 0);
static_assert(offsetof(tBufferPositionShared, waiterCount) == 64);
static_assert(offsetof(tBufferPositionShared, waiterTarget) == 72);
static_assert(offsetof(tBufferPositionShared, processShared) == 80);
static_assert(offsetof(tBufferPositionShared, waiterLock) == 84);
static_assert(offsetof(tBufferPositionShared, storedStatus) == 128);
static_assert(offsetof(tBufferPositionShared, changeSequence) == 132);
static_assert(sizeof(tBufferPositionShared) == kBufferPositionSharedBytes);

} // namespace nBRAE100
