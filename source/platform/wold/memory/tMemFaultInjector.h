// Switch that makes chosen allocations fail, so that every out-of-memory path can be tested.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

// Every allocator of the process (_memNewUsingCRT, and in test programs the global operator new)
// calls consumeShouldFail() once per allocation and fails that allocation when it returns true.
// Allocations may come from any thread; the control calls (failNth ... resetCount) are meant to be
// made by one controlling thread at a time. Lock-free and allocation-free.
class TARN_PLATFORM_EXPORT tMemFaultInjector
{
public:
    // The n-th allocation from now (1 = the next one) fails, once. n = 0 disarms.
    static void failNth(u64 n) noexcept;
    // The n-th allocation from now and every later one fail. n = 0 disarms.
    static void failFromNth(u64 n) noexcept;
    // No more failures; counting goes on.
    static void disarm() noexcept;
    // Allocation and failure counters back to 0; an armed failure keeps its distance from now.
    static void resetCount() noexcept;
    // Allocations seen since the last resetCount, failed ones included.
    static u64 allocationCount() noexcept;
    // Failures injected since the last resetCount.
    static u64 failuresInjected() noexcept;
    // Counts one allocation and tells whether it must fail.
    static bool consumeShouldFail() noexcept;
};
