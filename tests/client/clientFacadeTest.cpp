// The client facade: the libraries loaded and unloaded by one object, with errors that name the
// file, and a task's supervisors and streams found by runtime primitive ID, with errors that name
// the ID and the supervisor class.
#include "beck/tClassRegistry.h"
#include "cairn/tTask.h"
#include "fell/tArrayWriter.h"
#include "moss/statusEntryNames.h"
#include "registry/tLibraryFrame.h"
#include "sim/simLibraryName.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tLibraries.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iBufferUpdaterDispatcherPrimitiveSupervisor.h"
#include "tarn/streams/tDataType.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace nTARN100;
using nTARNSIM100::tSimulatedInputDeviceSettings;

// A compile-time constant from the header, so it can be looked up while the simulator is not
// loaded. Its presence in the registry is the tests' sign that the component is in.
constexpr const char* kSimulatorClass = tSimulatedInputDeviceSettings::kClassName;

bool isRegistered(const char* name)
{
    return nBECK100::tClassRegistry::find(name) != nullptr;
}

// The text of a status entry, or "" when the status has none of that number.
std::string entryText(const tStatus2& status, u32 number)
{
    // An entry with empty text and an absent entry both come out as "", which lets the tables
    // below use "" for either.
    const tStatusDescriptionEntry* entry = status.findEntry(number);
    return entry != nullptr ? entry->textValue : std::string();
}

// Every test starts and ends with neither library loaded through the loader.
class Libraries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes Google Test skip the test body, so no test runs on top of
        // libraries that an earlier one left behind.
        ASSERT_FALSE(tLibraryFrame::isLoaded());
        _classesBefore = nBECK100::tClassRegistry::getCount();
    }
    // Runs after the body's local objects are destroyed, so a tLibraries declared in a test has
    // already unloaded through its destructor by now.
    void TearDown() override
    {
        EXPECT_FALSE(tLibraryFrame::isLoaded());
        EXPECT_FALSE(isRegistered(kSimulatorClass));
        // Compares with the count taken in SetUp instead of zero, so classes registered before the
        // test do not matter, while a single class left behind by either library does.
        EXPECT_EQ(nBECK100::tClassRegistry::getCount(), _classesBefore);
    }

    u32 _classesBefore = 0;
};

TEST_F(Libraries, LoadLibraryAndComponentsAndUnloadThemWhenGone)
{
    {
        // The inner block ends the object's life before the last check, so the unload seen there
        // is the destructor's work, with no call to unload.
        tStatus2 status;
        tLibraries libraries({nTARNSIM100::kLibraryFileName}, status);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
        // The library itself counts as one and the simulator as the other.
        EXPECT_EQ(libraries.getLoadedCount(), 2u);
        EXPECT_TRUE(tLibraryFrame::isLoaded());
        EXPECT_TRUE(isRegistered(kSimulatorClass));
        EXPECT_TRUE(isRegistered("nTARN100::tBufferInputStreamUserModeSettings"));
    }
    EXPECT_FALSE(tLibraryFrame::isLoaded());
}

TEST_F(Libraries, LibraryAloneRegistersOnlyItsClasses)
{
    tStatus2 status;
    tLibraries libraries(status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(libraries.getLoadedCount(), 1u);
    EXPECT_TRUE(tLibraryFrame::isLoaded());
    EXPECT_FALSE(isRegistered(kSimulatorClass));
    // Unloads explicitly, so that a failure would show in the status; the destructor then runs on
    // an object that holds nothing.
    libraries.unload(status);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_FALSE(libraries.isLoaded());
}

// A component that cannot be loaded leaves nothing loaded, and the status says which file it was.
TEST_F(Libraries, FailedComponentNamesTheFileAndUnloadsWhatLoaded)
{
    struct tCase
    {
        const char* component;
        i32 code;
        const char* named; // the "library" entry
    };
    // A plain file name that does not exist gets as far as a failed load, while a name with a
    // slash or an empty one is refused as a parameter.
    const tCase cases[] = {
        {"libtarn_not_there.so.1", kStatusLibraryLoadFailed, "libtarn_not_there.so.1"},
        {"lib/with_slash.so", kStatusInvalidParameter, "lib/with_slash.so"},
        {"", kStatusInvalidParameter, ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.component);
        // Needs to be fresh for each case: a status that already holds an error makes the
        // constructor load nothing and keep the old code.
        tStatus2 status;
        // The simulator, which can be loaded, is listed along with the bad name, so the checks
        // below also show that one good component does not stay behind when another fails.
        tLibraries libraries({nTARNSIM100::kLibraryFileName, c.component}, status);
        EXPECT_EQ(status.getCode(), c.code) << status.toString();
        EXPECT_EQ(entryText(status, kEntryLibrary), c.named);
        EXPECT_FALSE(libraries.isLoaded());
        EXPECT_FALSE(tLibraryFrame::isLoaded());
        EXPECT_FALSE(isRegistered(kSimulatorClass));
    }
    tStatus2 status;
    tLibraries libraries({"libtarn_not_there.so.1"}, status);
    // Checks the rendered text too, since a user sees this and not the entry.
    EXPECT_NE(status.toString().find("library libtarn_not_there.so.1"), std::string::npos)
        << status.toString();
}

TEST_F(Libraries, LoadsNothingAfterAnErrorOrWithTooManyComponents)
{
    // An error on entry is kept as it is, and the constructor does no work.
    tStatus2 earlier(kStatusOutOfMemory);
    tLibraries none(earlier);
    EXPECT_EQ(earlier.getCode(), kStatusOutOfMemory);
    EXPECT_FALSE(none.isLoaded());

    tStatus2 status;
    const char* s = nTARNSIM100::kLibraryFileName;
    // Each name is one that loads in the other tests, so the refusal is about the list: the status
    // names the field "components" and not a file.
    tLibraries tooMany({s, s, s, s, s, s, s, s}, status);
    EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
    EXPECT_EQ(entryText(status, kEntryField), "components");
    EXPECT_FALSE(tooMany.isLoaded());
    EXPECT_FALSE(tLibraryFrame::isLoaded());
}

// A task's objects hold the libraries: the unload is refused naming the component, nothing is
// unloaded under the task, and it goes through once the task is gone.
TEST_F(Libraries, UnloadWhileATaskLivesIsRefusedAndRetried)
{
    tStatus2 status;
    tLibraries libraries({nTARNSIM100::kLibraryFileName}, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    // Declared after the libraries, so it is destroyed before them if an ASSERT leaves the test
    // early. The task is never built here: adding the primitive is enough to hold the component.
    auto task = std::make_unique<nGILL100::tTask>(status);
    tSimulatedInputDeviceSettings device;
    device.setRuntimePrimitiveID(2);
    task->addPrimitive(device, device.kSupervisorClassName, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();

    // A separate status takes the expected refusal, so that status is still a success when the
    // unload is tried again.
    tStatus2 refused;
    libraries.unload(refused);
    EXPECT_EQ(refused.getCode(), kStatusLibraryInUse);
    EXPECT_EQ(entryText(refused, kEntryLibrary), nTARNSIM100::kLibraryFileName);
    // Still both: a refusal over the component must not have taken out the library beneath it.
    EXPECT_EQ(libraries.getLoadedCount(), 2u);
    EXPECT_TRUE(isRegistered(kSimulatorClass));

    task.reset();
    libraries.unload(status);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(libraries.getLoadedCount(), 0u);
}

// Fails the 1st, 2nd, ... allocation of loading both, once and from there on, until a load
// succeeds untouched: each failure is reported with nothing left loaded, or survived with both.
class LibrariesAllocationFailure
    : public Libraries,
      public ::testing::WithParamInterface<tScopedFaultInjection::tMode>
{
};

// If a load made five allocations, k = 1 to 5 would each hit one of them and k = 6 would run
// untouched and end the loop. No count is written down, so the test follows the loader when its
// allocations change.
TEST_P(LibrariesAllocationFailure, IsReportedWithNothingLoadedOrSurvivedWithBoth)
{
    u64 reported = 0;
    for (u64 k = 1;; ++k) {
        SCOPED_TRACE(k);
        tMemFaultInjector::resetCount();
        tStatus2 status;
        // Constructed in place, so that the only allocations under the fault are the loads'.
        std::optional<tLibraries> libraries;
        {
            // The fault lasts only for this block. The checks afterwards allocate as well, for
            // messages and traces, and must not be the ones that fail.
            tScopedFaultInjection fail(k, GetParam());
            // The list type is spelled out because emplace cannot deduce it from bare braces.
            libraries.emplace(std::initializer_list<const char*>{nTARNSIM100::kLibraryFileName},
                              status);
        }
        const bool failedAny = tMemFaultInjector::failuresInjected() != 0;
        if (status.isFatal()) {
            EXPECT_EQ(status.getCode(), kStatusOutOfMemory);
            EXPECT_FALSE(libraries->isLoaded());
            EXPECT_FALSE(tLibraryFrame::isLoaded());
            EXPECT_EQ(nBECK100::tClassRegistry::getCount(), _classesBefore);
            ++reported;
        } else {
            // Reached both when nothing was injected and when a failed allocation was survived;
            // either way the load has to be complete.
            EXPECT_EQ(libraries->getLoadedCount(), 2u);
            EXPECT_TRUE(isRegistered(kSimulatorClass));
        }
        // Unloads before the count is compared, and before the next round starts from an empty
        // registry.
        libraries.reset();
        EXPECT_EQ(nBECK100::tClassRegistry::getCount(), _classesBefore);
        // Success alone does not end the loop, because a survived failure says nothing about later
        // allocations. Only a round without any injected failure shows that k is past the last
        // one.
        if (status.isNotFatal() && !failedAny)
            break;
        // Keeps a load that fails every time from looping forever.
        ASSERT_LT(k, 100000u) << "the loads never got through";
    }
    // Without this the test would also pass if no injected failure ever reached the loads.
    EXPECT_GT(reported, 0u);
}

// Failing once lets later allocations succeed, as after a passing shortage; failing from then on
// also leaves the clean-up without memory.
INSTANTIATE_TEST_SUITE_P(Modes, LibrariesAllocationFailure,
                         ::testing::Values(tScopedFaultInjection::kFailOnce,
                                           tScopedFaultInjection::kFailFromThen));

// A built task of an input stream (ID 1) and the simulated device that fills it (ID 2).
class TaskLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One status goes through all the steps and is checked at the end, where its text tells
        // what went wrong.
        tStatus2 status;
        _libraries = std::make_unique<tLibraries>(
            std::initializer_list<const char*>{nTARNSIM100::kLibraryFileName}, status);
        _task = std::make_unique<nGILL100::tTask>(status);
        tBufferInputStreamUserModeSettings stream;
        stream.setRuntimePrimitiveID(1);
        // Has to equal the device's ID set below, as this number is what links the stream to its
        // dispatcher.
        stream.runtimeDispatcherPrimitiveID = 2;
        // Eight bytes are four i16 values, matching the device's raw type below;
        // NamedControlsRunTheTask sizes its array by the same four.
        stream.sampleSizeInBytes = 8;
        stream.bufferSizeInSamples = 1000;
        stream.continuous = 1;
        stream.sampleRate = 1000.0;
        tSimulatedInputDeviceSettings device;
        device.setRuntimePrimitiveID(2);
        device.rawType = kDataTypeI16;
        _task->addPrimitive(stream, stream.kSupervisorClassName, status);
        _task->addPrimitive(device, device.kSupervisorClassName, status);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
    }
    void TearDown() override
    {
        // The task goes first: while it lives, its objects keep the component in use and the
        // unload would be refused.
        _task.reset();
        _libraries.reset();
    }
    // Kept out of SetUp because one test looks up a stream before the build.
    void build()
    {
        tStatus2 status;
        _task->build(status);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
    }

    std::unique_ptr<tLibraries> _libraries;
    std::unique_ptr<nGILL100::tTask> _task;
};

TEST_F(TaskLookup, FindsEachSupervisorAsItsInterfaces)
{
    build();
    nGILL100::tTask& task = *_task;
    auto* stream = supervisorAs<iBufferInputStreamPrimitiveSupervisor>(task, 1);
    ASSERT_NE(stream, nullptr);
    // Compares as the base interface: with several bases, a pointer to the derived interface may
    // hold another address than the base pointer the task returns.
    EXPECT_EQ(static_cast<nGILL100::iPrimitiveSupervisor*>(stream), task.getSupervisor(1));
    EXPECT_NE(supervisorAs<iBufferUpdaterDispatcherPrimitiveSupervisor>(task, 2), nullptr);
    // A supervisor of the wrong kind and an ID that nobody has both give a plain null here; the
    // overload with a status tells them apart.
    EXPECT_EQ(supervisorAs<iBufferInputStreamPrimitiveSupervisor>(task, 2), nullptr);
    EXPECT_EQ(supervisorAs<iBufferInputStreamPrimitiveSupervisor>(task, 3), nullptr);

    tStatus2 status;
    EXPECT_EQ(inputStreamOf(task, 1, status), stream->getBufferInputStreamPtr(status));
    EXPECT_TRUE(status.isSuccess()) << status.toString();
}

// What a lookup that finds nothing fitting reports, with the ID and the class it found.
TEST_F(TaskLookup, MissesNameTheIDAndTheSupervisorClass)
{
    build();
    struct tCase
    {
        const char* what;
        u32 id;
        bool output; // outputStreamOf rather than inputStreamOf
        i32 code;
        const char* className; // the "class" entry, "" when there is none
    };
    const tCase cases[] = {
        {"the device is no stream", 2, false, kStatusWrongClass,
         tSimulatedInputDeviceSettings::kSupervisorClassName},
        {"an input stream is no output stream", 1, true, kStatusWrongClass,
         tBufferInputStreamUserModeSettings::kSupervisorClassName},
        {"no primitive has the ID", 7, false, kStatusUnknownName, ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        // The two lookups return unrelated pointer types, so both are cast to a common one for the
        // conditional operator.
        const void* found = c.output
                                ? static_cast<const void*>(outputStreamOf(*_task, c.id, status))
                                : static_cast<const void*>(inputStreamOf(*_task, c.id, status));
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(status.getCode(), c.code) << status.toString();
        const tStatusDescriptionEntry* id = status.findEntry(kEntryRuntimePrimitiveID);
        // ASSERT, because the next line dereferences the entry. The ID is expected in every case,
        // the class only where a supervisor was found.
        ASSERT_NE(id, nullptr) << status.toString();
        EXPECT_EQ(id->u32Value, c.id);
        EXPECT_EQ(entryText(status, kEntryClass), c.className);
    }
}

TEST_F(TaskLookup, FindsNothingBeforeTheBuildOrAfterAnError)
{
    tStatus2 status;
    // SetUp has added the stream with ID 1, but before the build the lookup reports the ID as
    // unknown.
    EXPECT_EQ(inputStreamOf(*_task, 1, status), nullptr);
    EXPECT_EQ(status.getCode(), kStatusUnknownName);

    build();
    tStatus2 earlier(kStatusCancelled);
    // The stream exists by now, so the null comes from the error on entry alone, whose code is
    // kept.
    EXPECT_EQ(supervisorAs<iBufferInputStreamPrimitiveSupervisor>(*_task, 1, earlier), nullptr);
    EXPECT_EQ(earlier.getCode(), kStatusCancelled);
}

// The named codes drive a task from arm to stop, and the stream they reach delivers the counter.
TEST_F(TaskLookup, NamedControlsRunTheTask)
{
    build();
    tStatus2 status;
    // Arm comes before start, and stop before disarm at the end; the read has to fall between
    // start and stop.
    _task->control(kControlArm, nullptr, nullptr, status);
    _task->control(kControlStart, nullptr, nullptr, status);
    iBufferInputStream* input = inputStreamOf(*_task, 1, status);
    ASSERT_NE(input, nullptr) << status.toString();
    i16 records[4 * 10] = {};
    // The writer counts in bytes: 40 values of two bytes are 80, just the ten records of eight
    // bytes asked for.
    nFELL100::tArrayWriter<u8> destination(reinterpret_cast<u8*>(records), sizeof records);
    const u32 got = input->readSamples(0, 10, tReadLocation::kReadFromFirstSample, 0, 30000,
                                       &destination, nullptr, status);
    EXPECT_EQ(got, 10u) << status.toString();
    // Only the first value of each record is compared: k = 3 looks at records[12] and expects the
    // counter's value for sample 3.
    for (u32 k = 0; k < 10; ++k)
        EXPECT_EQ(records[4 * k],
                  static_cast<i16>(nTARNSIM100::tSamplePattern::counterValue(kDataTypeI16, k, 0)));
    _task->control(kControlStop, nullptr, nullptr, status);
    _task->control(kControlDisarm, nullptr, nullptr, status);
    EXPECT_TRUE(status.isNotFatal()) << status.toString();
}

} // namespace
