// The scaling primitive against calling the controller directly. Eight interleaved i16 channels
// (16-byte records) of a complete acquisition already in the ring, 4096 records per read, each
// read from the first record again, v = raw * m + b into doubles:
//   BM_ScalingPrimitive               scaledTransfer through the input scaling primitive (the
//                                     runtime lock, the scaler list installed, endScaling)
//   BM_Baseline_ControllerScaledRead  readScaledSamples of the same controller with the same
//                                     strategy and the same scalers installed once
// Items are samples (records); the figures to compare are the two times per read.
#include "cairn/tTask.h"
#include "sim/simLibraryName.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tInterleavedScalingStrategy.h"
#include "tarn/client/tLibraries.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/scaling/tScalerFactory.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"
#include "tarn/streams/iBufferInputStreamTransferController.h"
#include "tarn/streams/tDataType.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace nTARN100;

constexpr u32 kChannels = 8; // i16 each
constexpr u32 kRecordBytes = kChannels * 2;
constexpr u32 kBufferSamples = 65536;
constexpr u32 kStreamID = 1;
constexpr u32 kDeviceID = 2;
constexpr u32 kTransferID = 3;
constexpr u32 kScalingID = 4;
const tChannelLine kLine{10.0 / 32768.0, 0.0};

tLibraries& libraries()
{
    static tStatus2 status;
    static tLibraries loaded({nTARNSIM100::kLibraryFileName}, status);
    return loaded;
}

// One format-changing linear scaler per channel, the line of the strategy's own.
std::vector<tScaler> channelScalers(tStatus2& status)
{
    std::vector<tScaler> scalers;
    for (u32 c = 0; c < kChannels; ++c)
        scalers.emplace_back(tScalerFactory::createInputFormatChangingLinearScaler(
                                 kDataTypeI16, 0, 2 * c, 0, kLine.m, kLine.b, status),
                             status);
    return scalers;
}

// A finite acquisition of kBufferSamples records from a free-running device, complete, with a
// buffered transfer controller and an input scaling primitive beside it.
class tPrimitiveTask
{
public:
    tPrimitiveTask() : _task(_status)
    {
        tBufferInputStreamUserModeSettings stream;
        stream.setRuntimePrimitiveID(kStreamID);
        stream.runtimeDispatcherPrimitiveID = kDeviceID;
        stream.bufferSizeInSamples = kBufferSamples;
        stream.sampleSizeInBytes = kRecordBytes;
        stream.continuous = 0;
        stream.sampleCount = kBufferSamples;
        nTARNSIM100::tSimulatedInputDeviceSettings device;
        device.setRuntimePrimitiveID(kDeviceID);
        device.streamPrimitiveID = kStreamID;
        device.channelCount = kChannels;
        device.rawType = kDataTypeI16;
        device.pattern = nTARNSIM100::tSamplePattern::kPatternSine;
        device.freeRunning = 1;
        device.continuous = 0;
        device.sampleCount = kBufferSamples;
        tTransferStrategyPrimitiveSettings transfer;
        transfer.setRuntimePrimitiveID(kTransferID);
        transfer.streamPrimitiveIDVtr = {kStreamID};
        transfer.sampleSizeVtr = {kRecordBytes};
        tScalingPrimitiveSettings scaling;
        scaling.setRuntimePrimitiveID(kScalingID);
        scaling.scalerVtr = channelScalers(_status);
        _task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName,
                           _status);
        _task.addPrimitive(device, nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
                           _status);
        _task.addPrimitive(
            transfer, tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName,
            _status);
        _task.addPrimitive(scaling, tScalingPrimitiveSettings::kInputSupervisorClassName, _status);
        _task.build(_status);
        _task.control(kControlArm, nullptr, nullptr, _status);
        _task.control(kControlStart, nullptr, nullptr, _status);
        transferView = inputTransferOf(_task, kTransferID, _status);
        primitive = inputScalingPrimitiveOf(_task, kScalingID, _status);
        auto* buffered = nBECK100::identityCast<iBufferInputStreamTransferController>(
            transferControllerOf(_task, kTransferID, _status));
        if (buffered == nullptr || _status.isFatal())
            return;
        buffered->setTimeout(std::numeric_limits<f64>::infinity(), _status);
        // Every read takes the first records again.
        buffered->setReadLocation(tReadLocation::kReadFromFirstSample, _status);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (_status.isNotFatal() && buffered->getAcquiredSampleCount(_status) < kBufferSamples) {
            if (std::chrono::steady_clock::now() > deadline) {
                _status.setCode(-1);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~tPrimitiveTask()
    {
        tStatus2 status;
        _task.control(kControlStop, nullptr, nullptr, status);
        _task.teardown(status);
    }
    tPrimitiveTask(const tPrimitiveTask&) = delete;
    tPrimitiveTask& operator=(const tPrimitiveTask&) = delete;

    bool ok() const noexcept
    {
        return _status.isNotFatal() && transferView != nullptr && primitive != nullptr;
    }

    iInputTransferStrategy* transferView = nullptr;
    iInputScalingPrimitive* primitive = nullptr;

private:
    tStatus2 _status;
    nGILL100::tTask _task;
};

void finish(benchmark::State& state, u32 count)
{
    state.SetItemsProcessed(static_cast<i64>(state.iterations()) * count);
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * count * kRecordBytes);
}

template <bool tThroughPrimitive>
void scaledReads(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    libraries();
    tPrimitiveTask task;
    if (!task.ok()) {
        state.SkipWithError("the acquisition could not be completed");
        return;
    }
    tStatus2 status;
    tInterleavedScalingStrategy strategy(kDataTypeI16, kChannels, kLine, status);
    std::vector<f64> values(std::size_t{count} * kChannels);
    strategy.setDestination(values.data(), values.size());
    // The baseline reads with the same scalers that the primitive installs, installed once.
    const std::vector<tScaler> scalers = channelScalers(status);
    if constexpr (!tThroughPrimitive)
        strategy.setScalerVtr(scalers, status);
    for (auto _ : state) {
        const u32 got =
            tThroughPrimitive
                ? task.primitive->scaledTransfer(count, task.transferView, &strategy, nullptr,
                                                 status)
                : task.transferView->readScaledSamples(count, &strategy, nullptr, status);
        if (got != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
        benchmark::DoNotOptimize(values.data());
    }
    finish(state, count);
}

void BM_ScalingPrimitive(benchmark::State& state)
{
    scaledReads<true>(state);
}

void BM_Baseline_ControllerScaledRead(benchmark::State& state)
{
    scaledReads<false>(state);
}

} // namespace

BENCHMARK(BM_ScalingPrimitive)->Arg(4096);
BENCHMARK(BM_Baseline_ControllerScaledRead)->Arg(4096);
