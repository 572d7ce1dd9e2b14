// An output stream and the simulated output device built by class name as one task: a long
// paced run that the device checks record by record, and the ends a client learns of.
#include "cairn/tTask.h"
#include "fell/tArrayReader.h"
#include "moss/statusEntryNames.h"
#include "output/tBufferOutputStreamUserModeSupervisor.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "sim/tSimulatedSampleCounterSettings.h"
#include "support/tLoadedLibrary.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "wold/lib/libraries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using nTARN100::tWriteLocation;

constexpr u32 kStreamID = 1;
constexpr u32 kDeviceID = 2;
constexpr u32 kRecordBytes = 16; // four u32 channels

class tSimulatorLibrary : public ::testing::Environment
{
public:
    void SetUp() override
    {
        i32 code = 0;
        _library = libLoad(tLibLoadParameters{kLibKindComponent, "libtarn_sim.so", 0}, &code);
        ASSERT_NE(_library, nullptr) << code;
    }
    void TearDown() override
    {
        i32 code = 0;
        libUnload(_library, &code);
    }

private:
    iLib* _library = nullptr;
};

[[maybe_unused]] const bool kLibraryInstalled = tLoadedLibrary::install();
[[maybe_unused]] ::testing::Environment* const kSimulator =
    ::testing::AddGlobalTestEnvironment(new tSimulatorLibrary);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr u64 kLongRunRecords = 1'000'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr u64 kLongRunRecords = 1'000'000;
#else
constexpr u64 kLongRunRecords = 10'000'000;
#endif
#else
constexpr u64 kLongRunRecords = 10'000'000;
#endif

nTARN100::tBufferOutputStreamUserModeSettings makeStream(u32 bufferSamples)
{
    nTARN100::tBufferOutputStreamUserModeSettings stream;
    stream.setRuntimePrimitiveID(kStreamID);
    stream.runtimeDispatcherPrimitiveID = kDeviceID;
    stream.bufferSizeInSamples = bufferSamples;
    stream.sampleSizeInBytes = kRecordBytes;
    return stream;
}

struct tGeneration
{
    explicit tGeneration(const nTARNSIM100::tSimulatedOutputDeviceSettings& device,
                         u32 bufferSamples)
        : tGeneration(makeStream(bufferSamples), device)
    {}
    tGeneration(const nTARN100::tBufferOutputStreamUserModeSettings& stream,
                const nTARNSIM100::tSimulatedOutputDeviceSettings& device,
                const nTARNSIM100::tSimulatedSampleCounterSettings* counter = nullptr)
        : task(taskStatus)
    {
        // The stream goes first: a refused start never reaches the device.
        task.addPrimitive(stream,
                          nTARN100::tBufferOutputStreamUserModeSettings::kSupervisorClassName,
                          buildStatus);
        task.addPrimitive(device, nTARNSIM100::tSimulatedOutputDeviceSettings::kSupervisorClassName,
                          buildStatus);
        if (counter != nullptr)
            task.addPrimitive(*counter,
                              nTARNSIM100::tSimulatedSampleCounterSettings::kSupervisorClassName,
                              buildStatus);
        buildStatus.merge(taskStatus);
        task.build(buildStatus);
        if (buildStatus.isFatal())
            return;
        out = nBECK100::identityCast<nTARN100::tBufferOutputStreamUserModeSupervisor>(
            task.getSupervisor(kStreamID));
        sim = nBECK100::identityCast<nTARNSIM100::tSimulatedOutputDeviceSupervisor>(
            task.getSupervisor(kDeviceID));
        pattern.configure(4, 4, nTARNSIM100::tSamplePattern::kPatternCounter, 0.5, 10.0,
                          device.sampleRate, 1);
        origin = device.firstSampleNumber;
    }
    ~tGeneration()
    {
        tStatus2 status;
        task.teardown(status);
    }
    u32 write(u64 first, u32 count, tWriteLocation::tReference reference, u32 timeoutMs,
              tStatus2& status)
    {
        bytes.resize(std::size_t{count} * kRecordBytes);
        pattern.fill(bytes.data(), origin + first, count);
        nFELL100::tArrayReader<u8> source(bytes.data(), static_cast<u32>(bytes.size()));
        return out->writeSamples(0, count, reference, 0, timeoutMs, &source, status);
    }
    u32 writeAt(u64 first, u32 count, i32 offset, tStatus2& status)
    {
        bytes.resize(std::size_t{count} * kRecordBytes);
        pattern.fill(bytes.data(), origin + first, count);
        nFELL100::tArrayReader<u8> source(bytes.data(), static_cast<u32>(bytes.size()));
        return out->writeSamples(0, count, tWriteLocation::kWriteFromFirstSample, offset, 30000,
                                 &source, status);
    }
    // Waits (generously) until the device has consumed at least samples.
    bool waitConsumed(u64 samples) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sim->getConsumedSamples() < samples) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    tStatus2 taskStatus;
    nGILL100::tTask task;
    tStatus2 buildStatus;
    nTARN100::tBufferOutputStreamUserModeSupervisor* out = nullptr;
    nTARNSIM100::tSimulatedOutputDeviceSupervisor* sim = nullptr;
    nTARNSIM100::tSamplePattern pattern;
    u64 origin = 0; // the device's number of the stream's sample 0 (records hold that numbering)
    std::vector<u8> bytes;
};

nTARNSIM100::tSimulatedOutputDeviceSettings makeDevice(f64 rate)
{
    nTARNSIM100::tSimulatedOutputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.channelCount = 4;
    device.rawType = 4;
    device.sampleRate = rate;
    device.streamPrimitiveID = kStreamID;
    return device;
}

TEST(Generation, LongPacedRunLosesDuplicatesAndCorruptsNothing)
{
    auto device = makeDevice(2'000'000.0);
    tGeneration g(device, 8192);
    ASSERT_EQ(g.buildStatus.getCode(), 0) << g.buildStatus.toString();
    tStatus2 status;
    g.task.control(1, nullptr, nullptr, status);
    u64 next = g.write(0, 8192, tWriteLocation::kWriteFromFirstSample, 0, status);
    ASSERT_EQ(next, 8192u);
    g.task.control(2, nullptr, nullptr, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    while (next < kLongRunRecords) {
        const u32 chunk = 1024;
        tStatus2 w;
        next += g.write(next, chunk, tWriteLocation::kWriteFromCurrentWritePosition, 30000, w);
        ASSERT_EQ(w.getCode(), 0) << w.toString();
    }
    while (g.sim->getConsumedSamples() < kLongRunRecords)
        std::this_thread::yield();
    g.task.control(3, nullptr, nullptr, status);
    const auto counts = g.sim->getRecordCounts();
    EXPECT_GE(counts.consumed, kLongRunRecords);
    EXPECT_EQ(counts.fresh, counts.consumed);
    EXPECT_EQ(counts.missing, 0u);
    EXPECT_EQ(counts.corrupted, 0u);
    EXPECT_EQ(counts.regenerated, 0u);
}

TEST(Generation, FiniteEndAndDeviceFailureReachTheWriter)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        auto device = makeDevice(100'000.0);
        device.freeRunning = 1;
        if (fail) {
            device.failAtSample = 5000;
        } else {
            device.continuous = 0;
            device.sampleCount = 5000;
        }
        tGeneration g(device, 1024);
        ASSERT_EQ(g.buildStatus.getCode(), 0) << g.buildStatus.toString();
        tStatus2 status;
        g.task.control(1, nullptr, nullptr, status);
        u64 next = g.write(0, 1024, tWriteLocation::kWriteFromFirstSample, 0, status);
        g.task.control(2, nullptr, nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        tStatus2 w;
        while (w.isNotFatal() && next < 100000)
            next += g.write(next, 256, tWriteLocation::kWriteFromCurrentWritePosition, 30000, w);
        EXPECT_EQ(w.getCode(), fail ? device.failStatus : -200288) << w.toString();
        EXPECT_EQ(g.sim->getRecordCounts().corrupted, 0u);
    }
}

TEST(Generation, RefusedStartNeverStartsTheDevice)
{
    tGeneration g(makeDevice(1000.0), 1024);
    ASSERT_EQ(g.buildStatus.getCode(), 0) << g.buildStatus.toString();
    tStatus2 status;
    g.task.control(1, nullptr, nullptr, status);
    g.task.control(2, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), -200462);
    EXPECT_FALSE(g.sim->isRunning());
    EXPECT_EQ(g.sim->getRunCount(), 0u);
}

// A source that holds its first delivery back until the device has consumed a number of
// samples: a writer too slow for its device.
class tLateSource final : public nFELL100::iReadable<u8>
{
public:
    tLateSource(const tGeneration& g, const std::vector<u8>& bytes, u64 deliverAfter)
        : _g(g), _reader(bytes.data(), static_cast<u32>(bytes.size())), _deliverAfter(deliverAfter)
    {}
    u32 read(u8* p, u32 n, tStatus2& status) override
    {
        if (_deliverAfter != 0) {
            _waited = _g.waitConsumed(_deliverAfter);
            _deliverAfter = 0;
        }
        return _reader.read(p, n, status);
    }
    bool readOne(u8& value, tStatus2& status) override { return _reader.readOne(value, status); }
    u32 skip(u32 n, tStatus2& status) override { return _reader.skip(n, status); }
    u32 available(tStatus2& status) override { return _reader.available(status); }
    void reset(tStatus2& status) override { _reader.reset(status); }
    bool waited() const { return _waited; }

private:
    const tGeneration& _g;
    nFELL100::tArrayReader<u8> _reader;
    u64 _deliverAfter;
    bool _waited = false;
};

// A buffer of 1000 records written before the start, then a writer that falls behind. Without
// regeneration the device waits for the writer, so a late write can only be one that goes back
// to samples already generated: it is refused whole and the run goes on intact. With
// regeneration the device runs on over the old contents (up to its stall at 2500): the late
// write is a warning and the device counts exactly the 1500 records it regenerated. Either late
// write tells how many samples the device generated without its data (from the sample it was
// placed at up to the first the device has not taken, which the device's record confirms) and
// the write position at the time.
TEST(Generation, UnderflowAndRegenerationAreCountedByTheDevice)
{
    struct tCase
    {
        const char* name;
        u32 allowRegeneration;
        bool goBack;   // write at sample 100 once the device has taken 1000
        u64 stallAt;   // the device stops consuming there
        i32 lateCode;  // what the late write reports
        u32 lateCount; // and how many samples it writes
        u64 fresh;     // the device's counts at the end
        u64 regenerated;
        u64 stale;   // reported with the late write: generated without its data
        u64 onTime;  // the first sample the device had not taken
        u64 written; // the write position at the time
        u64 origin;  // the device's number of the stream's sample 0
    };
    const tCase cases[] = {
        {"goes back behind the device", 0, true, 3000, -200289, 0, 3000, 0, 900, 1000, 1000, 0},
        {"slow writer, the device waits", 0, false, 3000, 0, 500, 3000, 0, 0, 0, 0, 0},
        {"slow writer, the device regenerates", 1, false, 2500, 50411, 500, 1000, 1500, 1500, 2500,
         1500, 0},
        // The same with the device's sample numbers wrapping between the write and the device.
        {"goes back across the wrap", 0, true, 3000, -200289, 0, 3000, 0, 900, 1000, 1000,
         ~u64{0} - 499},
        {"regenerates across the wrap", 1, false, 2500, 50411, 500, 1000, 1500, 1500, 2500, 1500,
         ~u64{0} - 1999},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto stream = makeStream(1000);
        stream.allowRegeneration = c.allowRegeneration;
        auto device = makeDevice(50'000.0);
        device.stallAtSample = c.stallAt;
        device.firstSampleNumber = c.origin;
        tGeneration g(stream, device);
        ASSERT_EQ(g.buildStatus.getCode(), 0) << g.buildStatus.toString();
        tStatus2 status;
        g.task.control(1, nullptr, nullptr, status);
        ASSERT_EQ(g.write(0, 1000, tWriteLocation::kWriteFromFirstSample, 0, status), 1000u);
        g.task.control(2, nullptr, nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        u64 next = 1000;
        tStatus2 late;
        if (c.goBack) {
            ASSERT_TRUE(g.waitConsumed(1000));
            EXPECT_EQ(g.writeAt(7, 10, 100, late), c.lateCount);
        } else {
            // 500 records whose bytes come only once the device has taken 1000 (or 2500).
            g.bytes.resize(std::size_t{500} * kRecordBytes);
            g.pattern.fill(g.bytes.data(), g.origin + next, 500);
            tLateSource source(g, g.bytes, c.allowRegeneration != 0 ? c.stallAt : 1000);
            EXPECT_EQ(g.out->writeSamples(0, 500, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                                          30000, &source, late),
                      c.lateCount);
            EXPECT_TRUE(source.waited());
            next += c.lateCount;
        }
        EXPECT_EQ(late.getCode(), c.lateCode) << late.toString();
        const auto entry = [&late](u32 number) {
            const tStatusDescriptionEntry* found = late.findEntry(number);
            return found != nullptr && found->valueKind == tStatusDescriptionEntry::kValueU64
                       ? found->u64Value
                       : 0;
        };
        EXPECT_EQ(entry(kEntryStaleSamples), c.stale);
        EXPECT_EQ(entry(kEntryOnTimeSample), c.onTime);
        EXPECT_EQ(entry(kEntryLossWritePosition), c.written);
        if (c.lateCode != 0) {
            // The device's own record at the time: it had taken up to the on-time sample.
            const u64 placedAt = c.goBack ? 100 : 1000;
            EXPECT_EQ(g.sim->getConsumedSamples(), c.onTime);
            EXPECT_EQ(g.sim->getNextSampleNumber(), c.origin + c.onTime);
            EXPECT_EQ(g.sim->getNextSampleNumber() - (c.origin + placedAt), c.stale);
        }
        if (c.allowRegeneration == 0) {
            // The writer goes on from where it was; the device takes every record as written.
            while (next < c.stallAt) {
                tStatus2 w;
                next +=
                    g.write(next, 250, tWriteLocation::kWriteFromCurrentWritePosition, 30000, w);
                ASSERT_EQ(w.getCode(), 0) << w.toString();
            }
        }
        ASSERT_TRUE(g.waitConsumed(c.stallAt));
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // nothing beyond the stall
        g.task.control(3, nullptr, nullptr, status);
        const auto counts = g.sim->getRecordCounts();
        EXPECT_EQ(counts.consumed, c.stallAt);
        EXPECT_EQ(counts.fresh, c.fresh);
        EXPECT_EQ(counts.regenerated, c.regenerated);
        if (c.allowRegeneration != 0) {
            EXPECT_EQ(counts.regenerated, c.stale);
        }
        EXPECT_EQ(counts.missing, 0u);
        EXPECT_EQ(counts.corrupted, 0u);
    }
}

// A second run after stop and arm starts again from sample 0: the device sees the new run's
// records from 0, intact, and the count frozen at the stop is the first run's.
TEST(Generation, StopArmWriteStartRunsAgainFromSampleZero)
{
    auto device = makeDevice(200'000.0);
    tGeneration g(device, 1024);
    ASSERT_EQ(g.buildStatus.getCode(), 0) << g.buildStatus.toString();
    const u64 runs[] = {5120, 3072}; // whole pieces of 256
    for (const u64 total : runs) {
        SCOPED_TRACE(total);
        tStatus2 status;
        g.task.control(1, nullptr, nullptr, status);
        // The first write of a run goes to sample 0 whatever its reference says.
        u64 next = g.write(0, 1024, tWriteLocation::kWriteFromCurrentWritePosition, 0, status);
        ASSERT_EQ(next, 1024u) << status.toString();
        g.task.control(2, nullptr, nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        while (next < total) {
            tStatus2 w;
            next += g.write(next, 256, tWriteLocation::kWriteFromCurrentWritePosition, 30000, w);
            ASSERT_EQ(w.getCode(), 0) << w.toString();
        }
        // The device waits at the write position: it takes exactly what was written.
        ASSERT_TRUE(g.waitConsumed(total));
        g.task.control(3, nullptr, nullptr, status);
        EXPECT_EQ(status.getCode(), 0) << status.toString();
        tStatus2 query;
        EXPECT_EQ(g.out->getGeneratedSampleCount(0, query), total);
        // Everything generated and nothing written ahead: the whole buffer is free.
        EXPECT_EQ(
            g.out->getAvailableSamples(0, tWriteLocation::kWriteFromCurrentWritePosition, 0, query),
            1024u);
        EXPECT_EQ(
            g.out->getSampleNumber(0, tWriteLocation::kWriteFromCurrentWritePosition, 0, query),
            total);
        EXPECT_EQ(query.getCode(), 0) << query.toString();
        const auto counts = g.sim->getRecordCounts();
        EXPECT_EQ(counts.consumed, total);
        EXPECT_EQ(counts.fresh, total);
        EXPECT_EQ(counts.missing + counts.corrupted + counts.regenerated, 0u);
    }
    EXPECT_EQ(g.sim->getRunCount(), 2u);
}

// The generated count comes from a linked sample counter's 12-byte reply: the device's consumed
// samples as the counter gives them, and the counter's code when it is not 0.
TEST(Generation, GeneratedCountFromTheSampleCounter)
{
    constexpr u32 kCounterID = 3;
    for (const i32 replyCode : {0, 50001, -12345}) {
        SCOPED_TRACE(replyCode);
        auto stream = makeStream(1000);
        nTARNSIM100::tSimulatedSampleCounterSettings counter;
        counter.setRuntimePrimitiveID(kCounterID);
        counter.devicePrimitiveID = kDeviceID;
        counter.replyCode = replyCode;
        counter.replyCodeFromCall = 2; // the count taken at the stop is still clean
        stream.runtimeSampleCounterPrimitiveID = kCounterID;
        stream.sampleCounterControlCode = counter.controlCode;
        tGeneration g(stream, makeDevice(100'000.0), &counter);
        ASSERT_EQ(g.buildStatus.getCode(), 0) << g.buildStatus.toString();
        tStatus2 status;
        g.task.control(1, nullptr, nullptr, status);
        ASSERT_EQ(g.write(0, 600, tWriteLocation::kWriteFromFirstSample, 0, status), 600u);
        g.task.control(2, nullptr, nullptr, status);
        ASSERT_TRUE(g.waitConsumed(600));
        g.task.control(3, nullptr, nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        tStatus2 query;
        const u64 count = g.out->getGeneratedSampleCount(0, query);
        EXPECT_EQ(query.getCode(), replyCode) << query.toString();
        if (replyCode >= 0) {
            EXPECT_EQ(count, 600u);
        }
    }
}

// Updater mode 2: the stream's buffer updater proxy asks the device, through the refresh
// dispatcher, to publish what it consumed, and the stream's publications reach the device as
// notifications. A device that publishes only when asked (and stalls once it has taken the
// buffer) is seen only through those refreshes: by the generated count and by a writer looking
// for room. A device that also publishes by itself runs a long generation with the proxy
// between them.
TEST(Generation, UpdaterModeTwoRefreshesThroughTheDispatcher)
{
    for (const u32 refreshOnly : {1u, 0u}) {
        SCOPED_TRACE(refreshOnly);
        auto stream = makeStream(1024);
        stream.bufferUpdaterMode = 2;
        stream.dispatcherName = "tarnsim.generation.refresh";
        auto device = makeDevice(500'000.0);
        device.refreshDispatcherName = stream.dispatcherName;
        device.publishOnRefreshOnly = refreshOnly;
        if (refreshOnly != 0)
            device.stallAtSample = 1024;
        tGeneration g(stream, device);
        ASSERT_EQ(g.buildStatus.getCode(), 0) << g.buildStatus.toString();
        ASSERT_NE(g.out->getBufferUpdater(), nullptr);
        tStatus2 status;
        g.task.control(1, nullptr, nullptr, status);
        u64 next = g.write(0, 1024, tWriteLocation::kWriteFromFirstSample, 0, status);
        g.task.control(2, nullptr, nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        const u64 total = refreshOnly != 0 ? 2048 : 20480; // whole pieces of 512
        if (refreshOnly != 0) {
            ASSERT_TRUE(g.waitConsumed(1024));
            tStatus2 query;
            EXPECT_EQ(g.out->getGeneratedSampleCount(0, query), 1024u);
            EXPECT_EQ(query.getCode(), 0) << query.toString();
        }
        while (next < total) {
            tStatus2 w;
            next += g.write(next, 512, tWriteLocation::kWriteFromCurrentWritePosition, 30000, w);
            ASSERT_EQ(w.getCode(), 0) << w.toString();
        }
        const u64 consumed = refreshOnly != 0 ? 1024 : total;
        ASSERT_TRUE(g.waitConsumed(consumed));
        tStatus2 query;
        EXPECT_EQ(g.out->getGeneratedSampleCount(0, query), consumed);
        EXPECT_EQ(query.getCode(), 0) << query.toString();
        g.task.control(3, nullptr, nullptr, status);
        const auto counts = g.sim->getRecordCounts();
        EXPECT_EQ(counts.fresh, consumed);
        EXPECT_EQ(counts.missing + counts.corrupted + counts.regenerated, 0u);
    }
}

// A writer, the device's consumer and a cancel from a third thread, round after round: every
// cancel ends the waiting writer with -88710, the next arm makes the stream usable again, and
// the device never sees a damaged record.
TEST(Generation, WriterConsumerAndCancelTogether)
{
    auto device = makeDevice(400'000.0);
    tGeneration g(device, 2048);
    ASSERT_EQ(g.buildStatus.getCode(), 0) << g.buildStatus.toString();
    for (u32 round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        tStatus2 status;
        g.task.control(1, nullptr, nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        u64 next = g.write(0, 2048, tWriteLocation::kWriteFromFirstSample, 0, status);
        ASSERT_EQ(next, 2048u) << status.toString();
        g.task.control(2, nullptr, nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        std::atomic<bool> writing{false};
        tStatus2 last;
        std::thread writer([&] {
            std::vector<u8> bytes(std::size_t{300} * kRecordBytes);
            for (;;) {
                g.pattern.fill(bytes.data(), next, 300);
                nFELL100::tArrayReader<u8> source(bytes.data(), static_cast<u32>(bytes.size()));
                tStatus2 w;
                next += g.out->writeSamples(
                    0, 300, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                    nTARN100::tBufferOutputStreamUserModeSupervisor::kInfiniteTimeout, &source, w);
                writing.store(true);
                if (w.isFatal()) {
                    last = w;
                    return;
                }
            }
        });
        while (!writing.load())
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + round));
        tStatus2 cancel;
        g.out->requestCancel(cancel);
        g.out->commitCancel(cancel);
        writer.join();
        EXPECT_EQ(last.getCode(), -88710) << last.toString();
        tStatus2 after;
        EXPECT_EQ(g.write(next, 1, tWriteLocation::kWriteFromCurrentWritePosition, 0, after), 0u);
        EXPECT_EQ(after.getCode(), -88710) << after.toString();
        g.task.control(3, nullptr, nullptr, status);
        const auto counts = g.sim->getRecordCounts();
        EXPECT_EQ(counts.fresh, counts.consumed);
        EXPECT_EQ(counts.missing + counts.corrupted + counts.regenerated, 0u);
    }
}

} // namespace
