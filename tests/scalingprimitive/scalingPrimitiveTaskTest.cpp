// A scaling primitive in a real task: a simulated device acquires a counter into a buffered input
// stream, read through the buffered transfer controller and the primitive, whose scalers (not the
// client strategy's own) give the values; and the client helper that finds the primitive.
#include "cairn/tTask.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tScalerSet.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tInterleavedScalingStrategy.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"
#include "tarn/streams/tDataType.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nTARN100;
using nScalingPrimitiveTest::channelScaler;

constexpr u32 kStream = 1;
constexpr u32 kDevice = 2;
constexpr u32 kTransfer = 3;
constexpr u32 kScaling = 4;
constexpr u32 kChannels = 3; // i16 each
constexpr u32 kRecordBytes = kChannels * 2;
constexpr u32 kBufferSamples = 1000;

// Channel c scaled as raw * (c + 2) + 0.25 by the primitive's scalers.
f64 scaledValue(u64 sample, u32 channel)
{
    const u64 raw = nTARNSIM100::tSamplePattern::counterValue(kDataTypeI16, sample, channel);
    return static_cast<f64>(static_cast<i16>(raw)) * (channel + 2) + 0.25;
}

class tScalingTask : public ::testing::Test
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
        tScalingPrimitiveSettings scaling;
        scaling.setRuntimePrimitiveID(kScaling);
        for (u32 c = 0; c < kChannels; ++c)
            scaling.scalerVtr.push_back(channelScaler(c, c + 2.0, 0.25));
        _task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName,
                           _status);
        _task.addPrimitive(device, nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
                           _status);
        _task.addPrimitive(
            transfer, tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName,
            _status);
        _task.addPrimitive(scaling, scaling.getInputSupervisorClassName(_status).c_str(), _status);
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
    nGILL100::tTask _task{_status};
};

// Two scaled reads of 600 records (the second crosses the ring's end) and a raw read after them,
// all through the primitive: the values are the counter through the primitive's scalers.
TEST_F(tScalingTask, ScaledReadsThroughThePrimitiveMatchTheCounter)
{
    tStatus2 status;
    iInputScalingPrimitive* primitive = inputScalingPrimitiveOf(_task, kScaling, status);
    iInputTransferStrategy* transfer = inputTransferOf(_task, kTransfer, status);
    iTransferController* controller = transferControllerOf(_task, kTransfer, status);
    ASSERT_NE(primitive, nullptr) << status.toString();
    ASSERT_NE(transfer, nullptr) << status.toString();
    controller->setTimeout(30.0, status);
    // The strategy's own line is the identity: only the installed scalers scale by c + 2.
    tInterleavedScalingStrategy strategy(kDataTypeI16, kChannels, tChannelLine{1.0, 0.0}, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    constexpr u32 kCount = 600;
    std::vector<f64> values(std::size_t{kCount} * kChannels);
    for (u32 read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        std::fill(values.begin(), values.end(), -1.0);
        strategy.setDestination(values.data(), values.size());
        ASSERT_EQ(primitive->scaledTransfer(kCount, transfer, &strategy, nullptr, status), kCount);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
        for (u32 n = 0; n < kCount; ++n)
            for (u32 c = 0; c < kChannels; ++c)
                ASSERT_EQ(values[std::size_t{n} * kChannels + c], scaledValue(read * kCount + n, c))
                    << "record " << n << " channel " << c;
    }
    std::vector<u8> raw(std::size_t{50} * kRecordBytes);
    ASSERT_EQ(primitive->lockedTransfer(50, transfer, raw.data(), nullptr, status), 50u);
    EXPECT_EQ(nTARNSIM100::tSamplePattern::findCounterMismatch(raw.data(), 2 * kCount, 50,
                                                               kDataTypeI16, kChannels),
              50u);
}

// The helper finds a scaling primitive of its direction only.
TEST_F(tScalingTask, TheHelperRefusesOtherPrimitivesAndTheOtherDirection)
{
    struct tCase
    {
        u32 id;
        bool output;
        i32 code;
    };
    for (const tCase& c :
         {tCase{kTransfer, false, kStatusWrongClass}, tCase{kStream, false, kStatusWrongClass},
          tCase{kScaling, true, kStatusWrongClass}, tCase{9, false, kStatusUnknownName}}) {
        SCOPED_TRACE(::testing::Message() << "primitive " << c.id << " output " << c.output);
        tStatus2 status;
        const bool found = c.output ? outputScalingPrimitiveOf(_task, c.id, status) != nullptr
                                    : inputScalingPrimitiveOf(_task, c.id, status) != nullptr;
        EXPECT_FALSE(found);
        EXPECT_EQ(status.getCode(), c.code);
    }
}

} // namespace
