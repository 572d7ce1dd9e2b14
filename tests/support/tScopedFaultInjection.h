// Arms the allocation fault injector for one scope and disarms it when the scope ends.
#pragma once

#include "wold/base/types.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

// Skips a test whose failure paths lie in allocations of the standard library (strings,
// containers), which only fail on demand where the test programs replace operator new.
#if TARN_TEST_GLOBAL_NEW_INJECTS
#define TARN_REQUIRE_GLOBAL_NEW_INJECTION() static_cast<void>(0)
#else
#define TARN_REQUIRE_GLOBAL_NEW_INJECTION()                                                        \
    GTEST_SKIP() << "operator new cannot be replaced in this build"
#endif

// Arm it around the code under test only, and assert after it has gone out of scope: the test
// framework's own allocations would fail as well.
class tScopedFaultInjection
{
public:
    enum tMode {
        kFailOnce,     // the n-th allocation from now fails
        kFailFromThen, // the n-th allocation from now and every later one fail
    };

    tScopedFaultInjection(u64 n, tMode mode) noexcept
    {
        if (mode == kFailOnce)
            tMemFaultInjector::failNth(n);
        else
            tMemFaultInjector::failFromNth(n);
    }
    ~tScopedFaultInjection() { tMemFaultInjector::disarm(); }
    tScopedFaultInjection(const tScopedFaultInjection&) = delete;
    tScopedFaultInjection& operator=(const tScopedFaultInjection&) = delete;
};
