// The simulated output device consuming a hand-built ring: bounded and regenerating consumption,
// paced and free running, the record checks, end, failure and stall, and the controls.
#include "tOutputRing.h"

#include "brae/tBufferUpdaterProxy.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace nSimTest;
using tCounts = tSimulatedOutputDeviceSupervisor::tRecordCounts;
constexpr u32 kArm = 1;
constexpr u32 kStart = 2;
constexpr u32 kStop = 3;

TEST(tOutputDevice, IsBoundedByThePublishedWritePosition)
{
    const auto settings = makeDeviceSettings();
    tOutputRing ring(256, settings);
    tRunningDevice running(ring, settings);
    ASSERT_EQ(running.status().getCode(), 0) << running.status().toString();
    EXPECT_EQ(ring.busyCell(0).read(), 1u) << "busy cell A is set while the thread lives";
    ring.write(0, 200); // written, but only 100 published
    ring.publish(100);
    running.control(kArm);
    running.control(kStart);
    ASSERT_TRUE(eventually([&] { return ring.readSamples() == 100; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ring.readSamples(), 100u);
    ring.publish(200);
    ASSERT_TRUE(eventually([&] { return ring.readSamples() == 200; }));
    const tCounts counts = running.device().getRecordCounts();
    EXPECT_EQ(counts.fresh, 200u);
    EXPECT_EQ(counts.consumed, 200u);
    running.control(257);
    EXPECT_EQ(ring.busyCell(0).read(), 0u) << "the thread let go at 257";
}

// A writer and the consumer thread over a small ring: nothing lost, repeated or corrupted.
TEST(tOutputDevice, StreamsEveryRecordOnceThroughASmallRing)
{
    auto settings = makeDeviceSettings();
    settings.samplesPerConsumption = 7;
    tOutputRing ring(64, settings);
    tRunningDevice running(ring, settings);
    running.control(kArm);
    running.control(kStart);
    constexpr u64 kTotal = 200'000;
    std::thread writer([&] { ring.writeStreaming(kTotal, 13); });
    writer.join();
    ASSERT_TRUE(eventually([&] { return ring.readSamples() == kTotal; }));
    const tCounts counts = running.device().getRecordCounts();
    EXPECT_EQ(counts.fresh, kTotal);
    EXPECT_EQ(counts.regenerated + counts.missing + counts.corrupted, 0u);
}

TEST(tOutputDevice, PacedConsumptionKeepsToItsRate)
{
    auto settings = makeDeviceSettings();
    settings.freeRunning = 0;
    settings.sampleRate = 1000.0;
    tOutputRing ring(4096, settings);
    tRunningDevice running(ring, settings);
    ring.write(0, 4096);
    ring.publish(4096);
    running.control(kArm);
    const auto start = std::chrono::steady_clock::now();
    running.control(kStart);
    ASSERT_TRUE(eventually([&] { return ring.readSamples() >= 50; }));
    // 50 samples at 1000 per second take at least 50 ms; a free-running device takes all 4096 at
    // once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    EXPECT_LT(ring.readSamples(), 4096u);
}

// Without protection the device runs on over the old contents and says so, record by record.
TEST(tOutputDevice, CountsRegeneratedAndNeverWrittenRecordsExactly)
{
    struct tCase
    {
        u64 written;
        u64 consumed;
        u64 fresh, regenerated, missing;
    };
    // Ring of 100: records beyond the written ones hold the slot's last written record, or
    // nothing when the slot was never written.
    for (const tCase c :
         {tCase{100, 350, 100, 250, 0}, tCase{30, 130, 30, 30, 70}, tCase{60, 250, 60, 110, 80}}) {
        SCOPED_TRACE(c.written);
        auto settings = makeDeviceSettings();
        settings.continuous = 0;
        settings.sampleCount = c.consumed;
        settings.finalStatus = 5;
        tOutputRing ring(100, settings, /*protect=*/false);
        tRunningDevice running(ring, settings);
        ring.write(0, c.written); // the second lap (if any) overwrites the first
        ring.publish(c.written);
        running.control(kArm);
        running.control(kStart);
        ASSERT_TRUE(eventually([&] { return ring.readPosition().statusCode == 5; }));
        const tCounts counts = running.device().getRecordCounts();
        // A written second lap leaves the earlier first-lap records as the slots' contents.
        EXPECT_EQ(counts.consumed, c.consumed);
        EXPECT_EQ(counts.fresh, c.fresh);
        EXPECT_EQ(counts.regenerated, c.regenerated);
        EXPECT_EQ(counts.missing, c.missing);
        EXPECT_EQ(counts.corrupted, 0u);
        EXPECT_EQ(ring.readSamples(), c.consumed);
    }
}

TEST(tOutputDevice, TellsSkippedFromCorruptedRecords)
{
    const auto settings = makeDeviceSettings();
    tOutputRing ring(50, settings);
    tRunningDevice running(ring, settings);
    ring.write(0, 50);
    ring.publish(50);
    running.control(kArm);
    running.control(kStart);
    ASSERT_TRUE(eventually([&] { return ring.readSamples() == 50; }));
    ring.write(50, 50);
    ring.write(55 - 50, 1);  // sample 55's slot keeps sample 5: skipped by the writer
    ring.record(57)[3] ^= 1; // a flipped bit
    ring.publish(100);
    ASSERT_TRUE(eventually([&] { return ring.readSamples() == 100; }));
    const tCounts counts = running.device().getRecordCounts();
    EXPECT_EQ(counts.fresh, 98u);
    EXPECT_EQ(counts.missing, 1u);
    EXPECT_EQ(counts.corrupted, 1u);
    EXPECT_EQ(counts.regenerated, 0u);
}

// How a run ends: its status and position in the read position's record.
TEST(tOutputDevice, EndsFailsOrStallsWhereItsSettingsSay)
{
    struct tCase
    {
        const char* what;
        void (*configure)(tSimulatedOutputDeviceSettings&);
        u64 position;
        i32 statusCode;
    };
    const tCase cases[] = {
        {"finite", [](auto& s) { s.continuous = 0, s.sampleCount = 50, s.finalStatus = 7; }, 50, 7},
        {"failure", [](auto& s) { s.failAtSample = 30, s.failStatus = -200123; }, 30, -200123},
        {"stall", [](auto& s) { s.stallAtSample = 20; }, 20, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto settings = makeDeviceSettings();
        c.configure(settings);
        tOutputRing ring(100, settings);
        tRunningDevice running(ring, settings);
        ring.write(0, 100);
        ring.publish(100);
        running.control(kArm);
        running.control(kStart);
        ASSERT_TRUE(eventually([&] { return ring.readSamples() == c.position; }));
        ASSERT_TRUE(eventually([&] { return ring.readPosition().statusCode == c.statusCode; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ring.readSamples(), c.position);
        EXPECT_EQ(running.device().getConsumedSamples(), c.position);
        running.control(257); // also ends a stalled run
        EXPECT_EQ(ring.busyCell(0).read(), 0u);
    }
}

// Arm and stop come from the task and again from the stream: the second changes nothing. An arm
// takes the read position back to sample 0 without the last run's status.
TEST(tOutputDevice, ToleratesArmAndStopTwice)
{
    auto settings = makeDeviceSettings();
    settings.continuous = 0;
    settings.sampleCount = 40;
    tOutputRing ring(100, settings);
    tRunningDevice running(ring, settings);
    ring.write(0, 100);
    ring.publish(100);
    for (u32 code : {kArm, kArm, kStart, kStart})
        EXPECT_EQ(running.control(code), 0);
    ASSERT_TRUE(eventually([&] { return ring.readPosition().statusCode == 1; }));
    EXPECT_EQ(running.device().getRunCount(), 1u);
    for (u32 code : {kStop, kStop, kStart})
        running.control(code);
    EXPECT_EQ(running.device().getRunCount(), 1u) << "no start without an arm after a stop";
    EXPECT_EQ(ring.readSamples(), 40u) << "a stop leaves the position";
    running.control(kArm);
    EXPECT_EQ(ring.readPosition().position, 0u);
    EXPECT_EQ(ring.readPosition().statusCode, 0);
    running.control(kArm);
    running.control(kStart);
    ASSERT_TRUE(eventually([&] { return ring.readPosition().statusCode == 1; }));
    EXPECT_EQ(running.device().getRunCount(), 2u);
    EXPECT_EQ(running.device().getRecordCounts().fresh, 40u);
    EXPECT_EQ(running.device().getControlCount(kArm), 4u);
    EXPECT_EQ(running.device().getControlCount(kStop), 2u);
}

// A stop while the device waits for data ends the wait.
TEST(tOutputDevice, StopEndsAWaitForData)
{
    const auto settings = makeDeviceSettings();
    tOutputRing ring(100, settings);
    tRunningDevice running(ring, settings);
    running.control(kArm);
    running.control(kStart);
    ASSERT_TRUE(eventually([&] { return running.device().isRunning(); }));
    running.control(kStop);
    EXPECT_FALSE(running.device().isRunning());
    EXPECT_EQ(ring.readSamples(), 0u);
}

// A cancelled stream refuses the device's publications: the run ends, and the next arm after
// the stream cleared its cancel starts from sample 0 again.
TEST(tOutputDevice, ACancelledReadPositionEndsTheRun)
{
    const auto settings = makeDeviceSettings();
    tOutputRing ring(100, settings);
    tRunningDevice running(ring, settings);
    ring.write(0, 10);
    ring.publish(10);
    running.control(kArm);
    running.control(kStart);
    ASSERT_TRUE(eventually([&] { return ring.readSamples() == 10; }));
    tStatus2 cancel;
    cancel.raiseCode(-88710);
    tStatus2 status;
    ring.readPositionObject().setStatus(cancel, status);
    ring.write(10, 10);
    ring.publish(20);
    ASSERT_TRUE(eventually([&] { return !running.device().isRunning(); }));
    EXPECT_EQ(ring.readSamples(), 10u);
    ring.readPositionObject().clearStatus();
    running.control(kArm);
    EXPECT_EQ(ring.readSamples(), 0u);
}

// Updater mode 2: the stream's proxy asks, through the kernel counterpart, for the read position;
// a device that publishes only when asked shows what it consumed then, and not before.
TEST(tOutputDevice, PublishesOnRefreshThroughItsDispatcher)
{
    auto settings = makeDeviceSettings();
    settings.refreshDispatcherName = "simOutputRefreshTest";
    settings.publishOnRefreshOnly = 1;
    tOutputRing ring(100, settings);
    tRunningDevice running(ring, settings);
    ASSERT_EQ(running.status().getCode(), 0) << running.status().toString();
    i32 code = 0;
    iLib* library = libLoad(
        tLibLoadParameters{kLibKindKernelTransport, woldKernelTransportLocation(), 0}, &code);
    ASSERT_EQ(code, 0);
    {
        tStatus2 status;
        nBRAE100::tBufferUpdaterProxy proxy(status);
        proxy.setLibraryAndDispatcher(library, settings.refreshDispatcherName.c_str(), status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        ring.write(0, 70);
        ring.publish(70);
        running.control(kArm);
        running.control(kStart);
        ASSERT_TRUE(eventually([&] { return running.device().getConsumedSamples() == 70; }));
        EXPECT_EQ(ring.readSamples(), 0u);
        proxy.refresh(nBRAE100::iBufferUpdater::kRefreshBeforeRead, status);
        EXPECT_EQ(status.getCode(), 0) << status.toString();
        EXPECT_EQ(ring.readSamples(), 70u);
        EXPECT_EQ(ring.busyCell(1).read(), 0u) << "busy cell B is set only during a refresh";
    }
    libUnload(library, &code);
}

} // namespace
