// Building, arming, writing and starting an output stream without memory: every allocation on
// the way may fail, once or from then on. Each failure is reported as -50352, or it is survived
// and the stream is whole; a dispatcher that had taken the buffer always gets it back before it
// is freed. Leaks show under the address sanitizer's leak check when the program ends.
#include "fell/tArrayReader.h"
#include "support/tScopedFaultInjection.h"
#include "tOutputHarness.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace nOutputTest;

// Counts, for one failure mode and updater mode, how many allocations were made to fail and how
// those runs ended. The sweep repeats the whole path from initialize to start, failing allocation
// 1, then 2 and so on, each time on a fresh harness, until a run gets through with no failure
// injected. Each run must end either in -50352 or in a running stream with all 50 records in
// place. The test repeats the sweep for both updater modes, with one failed allocation and with
// all failing from the nth on.
struct tSweep
{
    u64 sites = 0;
    u64 reported = 0;
    u64 survived = 0;
};

tSweep sweep(tScopedFaultInjection::tMode mode, u32 updaterMode)
{
    tSweep result;
    const std::vector<u8> bytes = makeRecords(0, 50);
    auto settings = tOutputHarness::makeSettings(100);
    settings.bufferUpdaterMode = updaterMode;
    settings.runtimeSampleCounterPrimitiveID = kCounterID;
    settings.sampleCounterControlCode = kCounterCode;
    for (u64 n = 1;; ++n) {
        SCOPED_TRACE(::testing::Message() << "allocation " << n);
        tOutputHarness h;
        nFELL100::tArrayReader<u8> source(bytes.data(), static_cast<u32>(bytes.size()));
        tStatus2 status;
        u32 written = 0;
        // The harness, records and reader are built before this, so the numbering starts with the
        // stream's own allocations.
        tMemFaultInjector::resetCount();
        {
            // The scope ends before the checks, whose own allocations, such as the copied code
            // list, must not fail.
            tScopedFaultInjection fault(n, mode);
            h.stream.initialize(settings, &h.facade, status);
            h.stream.link(h.map, status);
            h.stream.reserveResource(status);
            // Later steps run only while the status is not fatal, so the code checked below
            // belongs to the step that failed.
            if (status.isNotFatal())
                h.stream.control(1, nullptr, nullptr, status);
            if (status.isNotFatal())
                written = h.stream.writeSamples(0, 50, tWriteLocation::kWriteFromFirstSample, 0, 0,
                                                &source, status);
            if (status.isNotFatal())
                h.stream.control(2, nullptr, nullptr, status);
        }
        const bool injected = tMemFaultInjector::failuresInjected() != 0;
        const std::vector<u32> codes = h.dispatcher.codes();
        const bool described = std::find(codes.begin(), codes.end(), 256u) != codes.end();
        if (status.isFatal()) {
            EXPECT_EQ(status.getCode(), -50352) << status.toString();
            EXPECT_TRUE(injected) << "a failure without an injected one";
            // A stream that is still reserved may rightly keep the buffer lent out. Once it is
            // not, 257 must be the last code the dispatcher saw.
            if (described && !h.stream.isReserved()) {
                EXPECT_EQ(codes.back(), 257u) << "the dispatcher keeps a buffer that is freed";
            }
            ++result.reported;
        } else {
            EXPECT_TRUE(h.stream.isReserved());
            EXPECT_TRUE(h.stream.isRunning());
            EXPECT_EQ(written, 50u);
            // Survival means more than a good status: each record must be in its place.
            for (u64 k = 0; k < 50; ++k)
                EXPECT_TRUE(h.holds(k, k)) << k;
            result.survived += injected ? 1 : 0;
        }
        // Nothing was injected, so n is past the last allocation. With 12 allocations, run 13 ends
        // the sweep and sites stays 12.
        if (!injected)
            break;
        result.sites = n;
        // Bounds the loop in case each run allocates more than the one before.
        if (n >= 100000) {
            ADD_FAILURE() << "building and starting never stops allocating";
            break;
        }
    }
    return result;
}

TEST(OutputWithoutMemory, EveryFailedAllocationIsReportedOrSurvivedWhole)
{
    // Without the replaced global new no failure would be injected, and the sweep would end after
    // its first run.
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    for (const u32 updaterMode : {0u, 1u}) {
        for (const auto mode :
             {tScopedFaultInjection::kFailOnce, tScopedFaultInjection::kFailFromThen}) {
            const char* name = mode == tScopedFaultInjection::kFailOnce ? "once" : "from then on";
            SCOPED_TRACE(::testing::Message() << name << ", updater mode " << updaterMode);
            const tSweep result = sweep(mode, updaterMode);
            std::printf("[ oom      ] updater mode %u, failing %s: %llu allocation sites, %llu "
                        "reported, %llu survived\n",
                        updaterMode, name, static_cast<unsigned long long>(result.sites),
                        static_cast<unsigned long long>(result.reported),
                        static_cast<unsigned long long>(result.survived));
            // Survived is only printed, because a path that reports each failure is also correct.
            EXPECT_GT(result.sites, 0u);
            EXPECT_GT(result.reported, 0u);
        }
    }
}

} // namespace
