// Loading and unloading the library through its entry point, with the dependency checks.
#include "beck/beckVersion.h"
#include "beck/tClassRegistry.h"
#include "brae/braeVersion.h"
#include "cairn/cairnVersion.h"
#include "moss/mossVersion.h"
#include "registry/tLibraryFrame.h"
#include "scar/scarVersion.h"
#include "support/tDiagnosticCapture.h"
#include "support/tScopedFaultInjection.h"
#include "wold/memory/tMemFaultInjector.h"
#include "wold/version/woldVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nTARN100::tLibraryFrame;

// Every test starts and ends with the library not loaded and every component in range.
class LibraryLoad : public ::testing::Test
{
protected:
    // A fatal failure here skips the test body but not TearDown, so a library left loaded by an
    // earlier test shows up as that and not as wrong counts further on.
    void SetUp() override { ASSERT_FALSE(tLibraryFrame::isLoaded()); }
    void TearDown() override
    {
        // Runs for tests that have already detached as well as for those that an assertion ended
        // early. A detach with nothing loaded has to leave the counter at 0.
        tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
        // The version objects outlive a test, so a range set by one test would make the next
        // test's load fail if it were not put back.
        for (tComponentVersion* version : components())
            version->restore();
        EXPECT_FALSE(tLibraryFrame::isLoaded());
        EXPECT_EQ(tLibraryFrame::getLoadCounter(), 0u);
        EXPECT_EQ(tLibraryFrame::getTerminatorCount(), 0u);
    }

    // In the order of the check.
    static std::vector<tComponentVersion*> components()
    {
        // The position in this list is also the parameter of DependencyFailure and the index into
        // its kNames. All three have to keep the same order, with WOLD last at index 5.
        return {&nMOSS100::installedVersion(), &nSCAR100::installedVersion(),
                &nBRAE100::installedVersion(), &nCAIRN110::installedVersion(),
                &nBECK100::installedVersion(), &woldVersion()};
    }
};

TEST_F(LibraryLoad, AttachAndDetachCreateAndRemoveEverything)
{
    // Made before the attach so that it covers both load and unload; the last line of the test
    // expects that neither sent anything.
    tDiagnosticCapture capture;
    EXPECT_EQ(tLibraryFrame::getDefaultRecordDestination(), nullptr);
    ASSERT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach), 1);
    EXPECT_TRUE(tLibraryFrame::isLoaded());
    EXPECT_TRUE(tLibraryFrame::isAttached());
    EXPECT_EQ(tLibraryFrame::getLoadCounter(), 1u);
    EXPECT_GE(tLibraryFrame::getTerminatorCount(), 1u);

    auto* destination = tLibraryFrame::getDefaultRecordDestination();
    ASSERT_NE(destination, nullptr);
    tStatus2 status;
    // With a good status the destination accepts whatever it is offered, here 3 of 3 bytes, and
    // gives the largest u32 as its space.
    const u8 bytes[3] = {1, 2, 3};
    EXPECT_EQ(destination->write(bytes, 3, status), 3u);
    EXPECT_TRUE(destination->writeOne(bytes[0], status));
    EXPECT_EQ(destination->space(status), 0xFFFFFFFFu);
    // A status that already holds an error turns both calls into refusals: 0 bytes written and
    // false.
    tStatus2 failed(-1);
    EXPECT_EQ(destination->write(bytes, 3, failed), 0u);
    EXPECT_FALSE(destination->writeOne(bytes[0], failed));

    EXPECT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach), 1);
    EXPECT_FALSE(tLibraryFrame::isAttached());
    EXPECT_EQ(tLibraryFrame::getDefaultRecordDestination(), nullptr);
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(LibraryLoad, ThreadEventsAlwaysSucceedAndChangeNothing)
{
    EXPECT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonThreadAttach), 1);
    EXPECT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonThreadDetach), 1);
    // A reason passed as a plain number is answered with 1 as well, and it loads nothing.
    EXPECT_EQ(tLibraryFrame::entryPoint(77), 1);
    EXPECT_FALSE(tLibraryFrame::isLoaded());
}

TEST_F(LibraryLoad, TerminatorsRunNewestFirst)
{
    // Static because the terminators are lambdas without a capture, which cannot reach an
    // automatic local. It therefore keeps its contents when the test is repeated in one process,
    // hence the clear.
    static std::vector<int> order;
    order.clear();
    ASSERT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach), 1);
    // The load registers terminators of its own, so the three added here are counted relative to
    // this number.
    const u32 before = tLibraryFrame::getTerminatorCount();
    ASSERT_EQ(tLibraryFrame::registerStaticTerminator([] { order.push_back(1); }), 0);
    ASSERT_EQ(tLibraryFrame::registerStaticTerminator([] { order.push_back(2); }), 0);
    ASSERT_EQ(tLibraryFrame::registerStaticTerminator([] { order.push_back(3); }), 0);
    EXPECT_EQ(tLibraryFrame::getTerminatorCount(), before + 3);
    tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}

TEST_F(LibraryLoad, NestedInitializationOnlyCountsAndTheLastUndoRuns)
{
    ASSERT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach), 1);
    const u32 terminators = tLibraryFrame::getTerminatorCount();
    // The second initialization raises the counter from 1 to 2 and registers nothing, otherwise
    // the same cleanup would be due twice.
    tLibraryFrame::runStaticInitializers();
    EXPECT_EQ(tLibraryFrame::getLoadCounter(), 2u);
    EXPECT_EQ(tLibraryFrame::getTerminatorCount(), terminators);
    // Going from 2 to 1 runs no terminator, so their number stays the same. The detach in TearDown
    // takes the last step to 0 and runs them.
    tLibraryFrame::runStaticTerminators();
    EXPECT_EQ(tLibraryFrame::getLoadCounter(), 1u);
    EXPECT_EQ(tLibraryFrame::getTerminatorCount(), terminators);
}

// The parameter is an index into components(). WithParamInterface adds it to a fixture that is
// already a Test, and TearDown of that fixture restores the changed version.
class DependencyFailure : public LibraryLoad, public ::testing::WithParamInterface<int>
{
};

TEST_P(DependencyFailure, StopsAtTheFailingComponentWithOneMessageAndUndoesTheLoad)
{
    const int failing = GetParam();
    static const char* const kNames[] = {"moss", "scar", "brae", "cairn", "beck", "WOLD"};
    std::vector<tComponentVersion*> all = components();
    // Loads of other tests in the process may have raised these counts too, so only the difference
    // made by this attach is compared.
    std::vector<u64> checksBefore;
    for (tComponentVersion* version : all)
        checksBefore.push_back(version->getCheckCount());
    // Installed only in versions older than anything the library accepts.
    all[failing]->setInstalledForTest(tSSVersion(0x00010000), tSSVersion(0x00010000));

    tDiagnosticCapture capture;
    EXPECT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach), 0);

    // The check goes through the components in order and stops at the first failure. With failing
    // = 2, moss, scar and brae are each checked once, and cairn, beck and WOLD not at all.
    for (int i = 0; i < static_cast<int>(all.size()); ++i)
        EXPECT_EQ(all[i]->getCheckCount() - checksBefore[i], i <= failing ? 1u : 0u) << kNames[i];
    const std::vector<std::string> messages = capture.messages();
    ASSERT_EQ(messages.size(), 1u);
    // The first five components are reported by name and status code, while WOLD at index 5 gets a
    // text with both ranges.
    if (failing < 5) {
        EXPECT_EQ(messages[0], std::string("[tarnu] version check with ") + kNames[failing] +
                                   " failed with status = -50252\n");
    } else {
        // The installed 0x00010000 unpacks to major 0, minor 0, update 1, phase 0 and build 0,
        // which prints as 0.0.1d0.
        EXPECT_EQ(messages[0], "[tarnu] version check with WOLD failed.  This component desires "
                               "the range 1.6.2b13 - 1.6.2b16 however the installed WOLD "
                               "supported the range 0.0.1d0 - 0.0.1d0\n");
    }

    // A failed first stage leaves nothing behind, and a later detach sends nothing.
    EXPECT_FALSE(tLibraryFrame::isLoaded());
    EXPECT_FALSE(tLibraryFrame::isAttached());
    EXPECT_EQ(tLibraryFrame::getTerminatorCount(), 0u);
    EXPECT_EQ(tLibraryFrame::getLoadCounter(), 0u);
    EXPECT_EQ(tLibraryFrame::getDefaultRecordDestination(), nullptr);
    // The failed attach has already brought the counter to 0. This detach must succeed without
    // counting the unsigned value below that.
    EXPECT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach), 1);
    EXPECT_EQ(tLibraryFrame::getLoadCounter(), 0u);
    EXPECT_EQ(capture.messages().size(), 1u);
}

// The end of Range is exclusive, so this gives 0 to 5, one for each entry of components(). A
// further component needs a larger end.
INSTANTIATE_TEST_SUITE_P(EachComponent, DependencyFailure, ::testing::Range(0, 6));

TEST_F(LibraryLoad, AComponentTooNewForTheLibraryFailsTheLoadWithItsCode)
{
    // 0x02000000 is 2.0.0d0. Too new gives -50253, where the too old versions of DependencyFailure
    // give -50252.
    nCAIRN110::installedVersion().setInstalledForTest(tSSVersion(0x02000000),
                                                      tSSVersion(0x02000000));
    tDiagnosticCapture capture;
    // Called below entryPoint because that answers only 1 or 0, while this returns the status code
    // itself.
    EXPECT_EQ(tLibraryFrame::dispatchLibraryEvent(tLibraryFrame::kLibraryLoad), -50253);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0], "[tarnu] version check with cairn failed with status = "
                                     "-50253\n");
    EXPECT_EQ(tLibraryFrame::getTerminatorCount(), 0u);
}

// Every allocation of a load made to fail in turn, once and from there on. A load either fails
// with the allocator's code and nothing registered, or succeeds with every class registered; an
// unload leaves nothing behind either way.
class LibraryLoadAllocationFailure
    : public LibraryLoad,
      public ::testing::WithParamInterface<tScopedFaultInjection::tMode>
{
};

TEST_P(LibraryLoadAllocationFailure, FailsTheLoadWithTheAllocatorCodeOrRegistersEveryClass)
{
    // The registry can hold classes from elsewhere, so an unload is judged by a return to this
    // number and not to 0.
    const u32 classesBefore = nBECK100::tClassRegistry::getCount();
    // A first load without faults measures how many allocations a load makes. That number, read
    // before the detach, is the bound of the loop below.
    tMemFaultInjector::resetCount();
    ASSERT_EQ(tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach), 1);
    const u64 allocations = tMemFaultInjector::allocationCount();
    const u32 classesLoaded = nBECK100::tClassRegistry::getCount();
    tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
    ASSERT_GE(allocations, 3u);

    u64 failedLoads = 0;
    for (u64 k = 1; k <= allocations; ++k) {
        SCOPED_TRACE(k);
        int result = 0;
        {
            // The inner block ends the injection before the checks and the detach, which need
            // working allocations. For k = 2, kFailOnce fails just the second allocation, and
            // kFailFromThen the second and those after it.
            tScopedFaultInjection failKth(k, GetParam());
            result = tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach);
        }
        // Either outcome is allowed, but a load that reports success must not have silently
        // dropped a class.
        if (result == 1) {
            EXPECT_NE(tLibraryFrame::getDefaultRecordDestination(), nullptr);
            EXPECT_EQ(nBECK100::tClassRegistry::getCount(), classesLoaded) << "a class is missing";
        } else {
            ++failedLoads;
            EXPECT_EQ(tLibraryFrame::getFailedLoadStatus(), -50352);
            EXPECT_EQ(tLibraryFrame::getDefaultRecordDestination(), nullptr);
            EXPECT_EQ(tLibraryFrame::getTerminatorCount(), 0u);
            EXPECT_EQ(nBECK100::tClassRegistry::getCount(), classesBefore);
        }
        // Needed after both outcomes, so that the next k starts from the same unloaded state.
        tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessDetach);
        EXPECT_FALSE(tLibraryFrame::isLoaded());
        EXPECT_EQ(tLibraryFrame::getLoadCounter(), 0u);
        EXPECT_EQ(tLibraryFrame::getDefaultRecordDestination(), nullptr);
        EXPECT_EQ(nBECK100::tClassRegistry::getCount(), classesBefore);
    }
    // Without this bound the test would also pass if the injected faults never reached a load.
    EXPECT_GE(failedLoads, 2u) << "the destination's block and object fail the load";
}

INSTANTIATE_TEST_SUITE_P(Modes, LibraryLoadAllocationFailure,
                         ::testing::Values(tScopedFaultInjection::kFailOnce,
                                           tScopedFaultInjection::kFailFromThen));

TEST_F(LibraryLoad, FailedDestinationAllocationReportsTheAllocatorCode)
{
    // Counting starts at 1, so no allocation succeeds while this object lives.
    tScopedFaultInjection failAll(1, tScopedFaultInjection::kFailFromThen);
    EXPECT_EQ(tLibraryFrame::onLibraryEvent(tLibraryFrame::kLibraryLoad), -50352);
    EXPECT_EQ(tLibraryFrame::getDefaultRecordDestination(), nullptr);
}

} // namespace
