// Kernel-mode streams read by a client through a stream proxy, against the same reads of a
// user-mode stream in the client's own task. Eight interleaved i16 channels of the counter
// pattern (16-byte records) from a free-running simulated device that publishes 4096 records at
// a time into a ring of 65536 records:
//   BM_ProxyCall                        getAvailableSamples of an input proxy: one request and
//                                       reply through the kernel transport to the kernel task's
//                                       dispatcher and the kernel-mode stream behind it
//   BM_Baseline_UserModeAvailable       getAvailableSamples of a user-mode buffered input stream
//   BM_KernelRead                       readRawSamples of a generic input transfer controller
//                                       over the proxy of a kernel-mode stream
//   BM_Baseline_UserModeBufferedRead    readRawSamples of the buffered input controller over a
//                                       user-mode stream of the same device
// The call pair is in microseconds per call. The read pair's figures to compare are items
// (samples) per second; both readers keep up with the device, whose pattern fill is the
// slowest step of either path, so a ratio below 1 is what the proxy path costs on top of it.
#include "cairn/tTask.h"
#include "sim/simLibraryName.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tLibraries.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/iInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/tDataType.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nTARN100;

constexpr u32 kChannels = 8; // i16 each
constexpr u32 kRecordBytes = kChannels * 2;
constexpr u32 kBufferSamples = 65536;
constexpr u32 kPieceSamples = 4096;
constexpr u32 kStreamID = 1;
constexpr u32 kDeviceID = 2;
constexpr u32 kTransferID = 3;
constexpr u32 kDispatcherID = 4;
constexpr u32 kProxyID = 5;
constexpr f64 kRate = 1000.0; // what the stream's time stamps say; the device runs free
constexpr const char* kDispatcherName = "kernelBenchmarks.input";

tLibraries& libraries()
{
    static tStatus2 status;
    static tLibraries loaded({nTARNSIM100::kLibraryFileName}, status);
    return loaded;
}

nTARNSIM100::tSimulatedInputDeviceSettings deviceSettings()
{
    nTARNSIM100::tSimulatedInputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.streamPrimitiveID = kStreamID;
    device.channelCount = kChannels;
    device.rawType = kDataTypeI16;
    device.pattern = nTARNSIM100::tSamplePattern::kPatternCounter;
    device.sampleRate = kRate;
    device.freeRunning = 1;
    device.samplesPerPublication = kPieceSamples;
    device.continuous = 1;
    return device;
}

tTransferStrategyPrimitiveSettings transferSettings(u32 streamID)
{
    tTransferStrategyPrimitiveSettings transfer;
    transfer.setRuntimePrimitiveID(kTransferID);
    transfer.streamPrimitiveIDVtr = {streamID};
    transfer.sampleSizeVtr = {kRecordBytes};
    return transfer;
}

// A task that is torn down (stopped first) when it goes.
class tOwnedTask
{
public:
    tOwnedTask() : _task(status) {}
    ~tOwnedTask()
    {
        tStatus2 discarded;
        _task.control(kControlStop, nullptr, nullptr, discarded);
        _task.teardown(discarded);
    }
    tOwnedTask(const tOwnedTask&) = delete;
    tOwnedTask& operator=(const tOwnedTask&) = delete;

    nGILL100::tTask& task() noexcept { return _task; }
    void start()
    {
        _task.control(kControlArm, nullptr, nullptr, status);
        _task.control(kControlStart, nullptr, nullptr, status);
    }

    tStatus2 status;

private:
    nGILL100::tTask _task;
};

// The user-mode setup: the stream, the device and the buffered input controller in one task.
class tUserModeSetup
{
public:
    tUserModeSetup()
    {
        tBufferInputStreamUserModeSettings settings;
        settings.setRuntimePrimitiveID(kStreamID);
        settings.runtimeDispatcherPrimitiveID = kDeviceID;
        settings.bufferSizeInSamples = kBufferSamples;
        settings.sampleSizeInBytes = kRecordBytes;
        settings.sampleRate = kRate;
        settings.continuous = 1;
        nGILL100::tTask& task = _task.task();
        tStatus2& status = _task.status;
        task.addPrimitive(settings, tBufferInputStreamUserModeSettings::kSupervisorClassName,
                          status);
        task.addPrimitive(deviceSettings(),
                          nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName, status);
        task.addPrimitive(transferSettings(kStreamID),
                          tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName,
                          status);
        task.build(status);
        _task.start();
        stream = inputStreamOf(task, kStreamID, status);
        transfer = inputTransferOf(task, kTransferID, status);
        iTransferController* controller = transferControllerOf(task, kTransferID, status);
        if (controller != nullptr)
            controller->setTimeout(std::numeric_limits<f64>::infinity(), status);
    }

    bool ok() const noexcept
    {
        return _task.status.isNotFatal() && stream != nullptr && transfer != nullptr;
    }
    std::string error() const { return _task.status.toString(); }

    iBufferInputStream* stream = nullptr;
    iInputTransferStrategy* transfer = nullptr;

private:
    tOwnedTask _task;
};

// The kernel-mode setup: a kernel task of the kernel-mode stream, the device and the dispatcher
// that serves the stream under kDispatcherName, and a client task of the proxy of that name and
// a generic input transfer controller over the proxy.
class tKernelModeSetup
{
public:
    tKernelModeSetup()
    {
        tBufferInputStreamKernelModeSettings stream;
        stream.setRuntimePrimitiveID(kStreamID);
        stream.kernelParameter0 = kBufferSamples;
        stream.kernelParameter1 = kRecordBytes;
        stream.kernelParameter2 = kDeviceID;
        stream.kernelParameterName = "sampleRate=" + std::to_string(kRate) + ";continuous=1";
        nGILL100::tTask& kernel = _kernel.task();
        tStatus2& kernelStatus = _kernel.status;
        kernel.addPrimitive(stream, tBufferInputStreamKernelModeSettings::kSupervisorClassName,
                            kernelStatus);
        kernel.addPrimitive(deviceSettings(),
                            nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
                            kernelStatus);
        kernel.addPrimitive(
            tUserKernelProxyPrimitiveSettings(kDispatcherID, kStreamID, kDispatcherName,
                                              kernelStatus),
            tUserKernelProxyPrimitiveSettings::kInputStreamDispatcherSupervisorClassName,
            kernelStatus);
        // The dispatcher is registered at the kernel task's link, before the proxy connects.
        kernel.build(kernelStatus);
        if (kernelStatus.isFatal())
            return;

        nGILL100::tTask& client = _client.task();
        tStatus2& status = _client.status;
        client.addPrimitive(
            tUserKernelProxyPrimitiveSettings(kProxyID, kStreamID, kDispatcherName, status),
            tUserKernelProxyPrimitiveSettings::kInputStreamProxySupervisorClassName, status);
        client.addPrimitive(transferSettings(kProxyID),
                            tTransferStrategyPrimitiveSettings::kInputStreamSupervisorClassName,
                            status);
        client.build(status);
        _kernel.start();
        auto* supervisor = supervisorAs<iInputStreamPrimitiveSupervisor>(client, kProxyID, status);
        if (supervisor != nullptr)
            proxy = supervisor->getInputStreamPtr(status);
        transfer = inputTransferOf(client, kTransferID, status);
        iTransferController* controller = transferControllerOf(client, kTransferID, status);
        if (controller != nullptr)
            controller->setTimeout(std::numeric_limits<f64>::infinity(), status);
    }

    bool ok() const noexcept
    {
        return _kernel.status.isNotFatal() && _client.status.isNotFatal() && proxy != nullptr &&
               transfer != nullptr;
    }
    std::string error() const
    {
        return _kernel.status.isFatal() ? _kernel.status.toString() : _client.status.toString();
    }

    iInputStream* proxy = nullptr;
    iInputTransferStrategy* transfer = nullptr;

private:
    // Declared first, so that the client task (and its proxy's channel) goes first.
    tOwnedTask _kernel;
    tOwnedTask _client;
};

// ----- one call -----

template <class tCall>
void calls(benchmark::State& state, tCall&& call)
{
    for (auto _ : state) {
        tStatus2 status;
        benchmark::DoNotOptimize(call(status));
        if (status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
    }
}

void BM_ProxyCall(benchmark::State& state)
{
    libraries();
    tKernelModeSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.error().c_str());
        return;
    }
    calls(state, [&](tStatus2& status) { return setup.proxy->getAvailableSamples(status); });
}

void BM_Baseline_UserModeAvailable(benchmark::State& state)
{
    libraries();
    tUserModeSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.error().c_str());
        return;
    }
    calls(state, [&](tStatus2& status) {
        return setup.stream->getAvailableSamples(0, tReadLocation::kReadFromCurrentReadPosition, 0,
                                                 status);
    });
}

// ----- reads -----

// count-record reads of the transfer view, the counter pattern checked on the last one.
void reads(benchmark::State& state, iInputTransferStrategy& transfer)
{
    const auto count = static_cast<u32>(state.range(0));
    std::vector<u8> records(std::size_t{count} * kRecordBytes);
    u64 next = 0;
    for (auto _ : state) {
        tStatus2 status;
        const u32 got = transfer.readRawSamples(count, records.data(), nullptr, status);
        if (got != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            return;
        }
        benchmark::DoNotOptimize(records.data());
        next += got;
    }
    // Counter values are truncated to i16: the pattern repeats every 65536 samples.
    if (nTARNSIM100::tSamplePattern::findCounterMismatch(records.data(), next - count, count,
                                                         kDataTypeI16, kChannels) != count) {
        state.SkipWithError("the records read are not the device's counter pattern");
        return;
    }
    state.SetItemsProcessed(static_cast<i64>(state.iterations()) * count);
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * count * kRecordBytes);
}

void BM_KernelRead(benchmark::State& state)
{
    libraries();
    tKernelModeSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.error().c_str());
        return;
    }
    reads(state, *setup.transfer);
}

void BM_Baseline_UserModeBufferedRead(benchmark::State& state)
{
    libraries();
    tUserModeSetup setup;
    if (!setup.ok()) {
        state.SkipWithError(setup.error().c_str());
        return;
    }
    reads(state, *setup.transfer);
}

} // namespace

BENCHMARK(BM_ProxyCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_UserModeAvailable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KernelRead)->Arg(4096)->UseRealTime();
BENCHMARK(BM_Baseline_UserModeBufferedRead)->Arg(4096)->UseRealTime();
