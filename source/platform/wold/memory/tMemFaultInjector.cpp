// Switch that makes chosen allocations fail: counters and the armed target.
#include "wold/memory/tMemFaultInjector.h"

#include <atomic>

namespace {

// The armed state is one word, so that an allocation reads target and mode together: 0 means
// disarmed, otherwise the low 63 bits hold the number of the allocation that fails first
// (counting since the last reset) and the top bit says whether every later one fails too.
constexpr u64 kFailFromFlag = u64{1} << 63;
constexpr u64 kTargetMask = kFailFromFlag - 1;

std::atomic<u64> gAllocations{0};
std::atomic<u64> gFailures{0};
std::atomic<u64> gArmed{0};

void arm(u64 n, u64 mode) noexcept
{
    if (n == 0) {
        gArmed.store(0, std::memory_order_seq_cst);
        return;
    }
    const u64 target = gAllocations.load(std::memory_order_seq_cst) + n;
    gArmed.store((target & kTargetMask) | mode, std::memory_order_seq_cst);
}

} // namespace

void tMemFaultInjector::failNth(u64 n) noexcept
{
    arm(n, 0);
}

void tMemFaultInjector::failFromNth(u64 n) noexcept
{
    arm(n, kFailFromFlag);
}

void tMemFaultInjector::disarm() noexcept
{
    gArmed.store(0, std::memory_order_seq_cst);
}

void tMemFaultInjector::resetCount() noexcept
{
    const u64 seen = gAllocations.exchange(0, std::memory_order_seq_cst);
    gFailures.store(0, std::memory_order_seq_cst);
    const u64 armed = gArmed.load(std::memory_order_seq_cst);
    if (armed == 0)
        return;
    const u64 target = armed & kTargetMask;
    // A target that has passed is kept as "the next allocation" for fail-from, and dropped for a
    // single failure that already happened.
    if (target > seen)
        gArmed.store(((target - seen) & kTargetMask) | (armed & kFailFromFlag));
    else if ((armed & kFailFromFlag) != 0)
        gArmed.store(1 | kFailFromFlag);
    else
        gArmed.store(0);
}

u64 tMemFaultInjector::allocationCount() noexcept
{
    return gAllocations.load(std::memory_order_seq_cst);
}

u64 tMemFaultInjector::failuresInjected() noexcept
{
    return gFailures.load(std::memory_order_seq_cst);
}

bool tMemFaultInjector::consumeShouldFail() noexcept
{
    const u64 number = gAllocations.fetch_add(1, std::memory_order_seq_cst) + 1;
    const u64 armed = gArmed.load(std::memory_order_seq_cst);
    if (armed == 0)
        return false;
    const u64 target = armed & kTargetMask;
    const bool fail = (armed & kFailFromFlag) != 0 ? number >= target : number == target;
    if (fail)
        gFailures.fetch_add(1, std::memory_order_seq_cst);
    return fail;
}
