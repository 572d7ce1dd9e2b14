// Building and starting a task of an input stream and the simulated device without memory: every
// allocation on the way may fail, once or from then on. Each failure is reported as -50352, or it
// is survived and the acquisition is whole; nothing is ever reported as success with a part
// missing. Leaks show under the address sanitizer's leak check when the program ends.
#include "support/tScopedFaultInjection.h"
#include "tAcquisition.h"

#include <cstdio>
#include <optional>

namespace {

using namespace nAcquisitionTest;

struct tSweep
{
    u64 sites = 0;    // allocations failed in turn
    u64 reported = 0; // runs that reported the failure
    u64 survived = 0; // runs in which a failure was injected and the acquisition still worked
};

tSweep sweep(tScopedFaultInjection::tMode mode)
{
    tSweep result;
    for (u64 n = 1;; ++n) {
        SCOPED_TRACE(::testing::Message() << "allocation " << n);
        const auto stream = makeStream(1000);
        const auto device = makeDevice();
        std::optional<tAcquisition> acquisition; // in place: no allocation of the test's own
        tStatus2 status;
        tMemFaultInjector::resetCount();
        {
            tScopedFaultInjection fault(n, mode);
            acquisition.emplace(stream, device);
            status.merge(acquisition->getBuildStatus());
            if (status.isNotFatal())
                acquisition->start(status);
        }
        const bool injected = tMemFaultInjector::failuresInjected() != 0;
        if (status.isFatal()) {
            EXPECT_EQ(status.getCode(), -50352) << status.toString();
            EXPECT_TRUE(injected) << "a failure without an injected one";
            ++result.reported;
        } else {
            // Whatever was survived, the acquisition is whole: built, running, and counting.
            EXPECT_TRUE(acquisition->task().isBuilt());
            auto read =
                acquisition->read(20, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs);
            EXPECT_EQ(read.count, 20u) << read.status.toString();
            EXPECT_EQ(read.status.getCode(), 0) << read.status.toString();
            for (u32 k = 0; k < read.count; ++k)
                EXPECT_EQ(read.sample(k), k);
            result.survived += injected ? 1 : 0;
        }
        tStatus2 teardown;
        acquisition->task().teardown(teardown);
        EXPECT_EQ(teardown.getCode(), 0) << teardown.toString();
        acquisition.reset();
        if (!injected)
            break;
        result.sites = n;
        if (n >= 100000) {
            ADD_FAILURE() << "building and starting never stops allocating";
            break;
        }
    }
    return result;
}

TEST(tAcquisitionWithoutMemory, EveryFailedAllocationIsReportedOrSurvivedWhole)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    for (const auto mode :
         {tScopedFaultInjection::kFailOnce, tScopedFaultInjection::kFailFromThen}) {
        const char* name = mode == tScopedFaultInjection::kFailOnce ? "once" : "from then on";
        SCOPED_TRACE(name);
        const tSweep result = sweep(mode);
        std::printf(
            "[ oom      ] failing %s: %llu allocation sites, %llu reported, %llu survived\n", name,
            static_cast<unsigned long long>(result.sites),
            static_cast<unsigned long long>(result.reported),
            static_cast<unsigned long long>(result.survived));
        EXPECT_GT(result.sites, 0u);
        EXPECT_GT(result.reported, 0u);
    }
}

} // namespace
