// An output stream and the simulated output device built by class name as one task: a long
// paced run that the device checks record by record, and the ends a client learns of.
#include "cairn/tTask.h"
#include "fell/tArrayReader.h"
#include "output/tBufferOutputStreamUserModeSupervisor.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "support/tLoadedLibrary.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "wold/lib/libraries.h"

#include <gtest/gtest.h>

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

struct tGeneration
{
    explicit tGeneration(const nTARNSIM100::tSimulatedOutputDeviceSettings& device,
                         u32 bufferSamples)
        : task(taskStatus)
    {
        nTARN100::tBufferOutputStreamUserModeSettings stream;
        stream.setRuntimePrimitiveID(kStreamID);
        stream.runtimeDispatcherPrimitiveID = kDeviceID;
        stream.bufferSizeInSamples = bufferSamples;
        stream.sampleSizeInBytes = kRecordBytes;
        // The stream goes first: a refused start never reaches the device.
        task.addPrimitive(stream,
                          nTARN100::tBufferOutputStreamUserModeSettings::kSupervisorClassName,
                          buildStatus);
        task.addPrimitive(device, nTARNSIM100::tSimulatedOutputDeviceSettings::kSupervisorClassName,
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
        pattern.fill(bytes.data(), first, count);
        nFELL100::tArrayReader<u8> source(bytes.data(), static_cast<u32>(bytes.size()));
        return out->writeSamples(0, count, reference, 0, timeoutMs, &source, status);
    }

    tStatus2 taskStatus;
    nGILL100::tTask task;
    tStatus2 buildStatus;
    nTARN100::tBufferOutputStreamUserModeSupervisor* out = nullptr;
    nTARNSIM100::tSimulatedOutputDeviceSupervisor* sim = nullptr;
    nTARNSIM100::tSamplePattern pattern;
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

} // namespace
