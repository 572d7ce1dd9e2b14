// The controllers of a task's transfer strategy primitives reached through the client facade, and
// the interleaved strategy read through a buffered controller: a read across the end of the ring
// lands in the destination in order, and a primitive that is no transfer strategy is refused.
#include "cairn/tTask.h"
#include "moss/statusEntryNames.h"
#include "sim/simLibraryName.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tInterleavedScalingStrategy.h"
#include "tarn/client/tLibraries.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/tDataType.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nTARN100;

constexpr u32 kStream = 1;
constexpr u32 kDevice = 2;
constexpr u32 kTransfer = 3;
constexpr u32 kChannels = 3; // i16 each
constexpr u32 kRecordBytes = kChannels * 2;
constexpr u32 kBufferSamples = 1000;

// A continuous acquisition of the device's counter (record n, channel c holds n + c) with a
// buffered input transfer controller over the stream, started.
class tTransferFacade : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_status.isSuccess()) << _status.toString();
        tBufferInputStreamUserModeSettings stream;
        stream.setRuntimePrimitiveID(kStream);
        stream.runtimeDispatcherPrimitiveID = kDevice;
        stream.bufferSizeInSamples = kBufferSamples;
        stream.sampleSizeInBytes = kRecordBytes;
        stream.continuous = 1;
        nTARNSIM100::tSimulatedInputDeviceSettings device;
        device.setRuntimePrimitiveID(kDevice);
        device.streamPrimitiveID = kStream;
        device.channelCount = kChannels;
        device.rawType = kDataTypeI16;
        device.freeRunning = 1;
        tTransferStrategyPrimitiveSettings transfer;
        transfer.setRuntimePrimitiveID(kTransfer);
        transfer.streamPrimitiveIDVtr = {kStream};
        transfer.sampleSizeVtr = {kRecordBytes};
        _task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName,
                           _status);
        _task.addPrimitive(device, nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
                           _status);
        _task.addPrimitive(
            transfer, tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName,
            _status);
        _task.build(_status);
        _task.control(kControlArm, nullptr, nullptr, _status);
        _task.control(kControlStart, nullptr, nullptr, _status);
        ASSERT_TRUE(_status.isNotFatal()) << _status.toString();
    }
    void TearDown() override
    {
        tStatus2 status;
        _task.control(kControlStop, nullptr, nullptr, status);
        _task.teardown(status);
    }

    tStatus2 _status;
    tLibraries _libraries{{nTARNSIM100::kLibraryFileName}, _status};
    nGILL100::tTask _task{_status};
};

// Two reads of 600 records: the second crosses the end of the 1000-record ring, so the strategy
// gets it in two windows; the destination holds the counter in order either way.
TEST_F(tTransferFacade, ScaledReadsAcrossTheRingEndLandInOrder)
{
    tStatus2 status;
    iTransferController* controller = transferControllerOf(_task, kTransfer, status);
    iInputTransferStrategy* transfer = inputTransferOf(_task, kTransfer, status);
    ASSERT_NE(controller, nullptr) << status.toString();
    ASSERT_NE(transfer, nullptr) << status.toString();
    controller->setTimeout(30.0, status);
    tInterleavedScalingStrategy strategy(kDataTypeI16, kChannels, tChannelLine{1.0, 0.0}, status);
    strategy.selectChannels({2, 0}, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    constexpr u32 kCount = 600;
    std::vector<f64> values(kCount * 2);
    for (u32 read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        std::fill(values.begin(), values.end(), -1.0);
        strategy.setDestination(values.data(), values.size());
        ASSERT_EQ(transfer->readScaledSamples(kCount, &strategy, nullptr, status), kCount);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
        for (u32 n = 0; n < kCount; ++n) {
            const f64 sample = read * kCount + n;
            ASSERT_EQ(values[2 * n], sample + 2) << n;
            ASSERT_EQ(values[2 * n + 1], sample) << n;
        }
    }
}

// The views come only from a transfer strategy primitive, and each only in its direction.
TEST_F(tTransferFacade, OtherPrimitivesAndDirectionsAreRefused)
{
    struct tCase
    {
        u32 id;
        bool output;
        i32 code;
    };
    const tCase cases[] = {
        {kStream, false, kStatusWrongClass},
        {kDevice, false, kStatusWrongClass},
        {kTransfer, true, kStatusWrongClass},
        {7, false, kStatusUnknownName},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "primitive " << c.id << " output " << c.output);
        tStatus2 status;
        const bool found = c.output ? outputTransferOf(_task, c.id, status) != nullptr
                                    : inputTransferOf(_task, c.id, status) != nullptr;
        EXPECT_FALSE(found);
        EXPECT_EQ(status.getCode(), c.code);
        const tStatusDescriptionEntry* entry = status.findEntry(kEntryRuntimePrimitiveID);
        EXPECT_NE(entry, nullptr);
    }
    tStatus2 earlier(kStatusReadTimedOut);
    EXPECT_EQ(transferControllerOf(_task, kTransfer, earlier), nullptr);
    EXPECT_EQ(earlier.getCode(), kStatusReadTimedOut);
}

} // namespace
