// The acquisition of acquire.cpp with the stream in the kernel-mode counterpart: a kernel task of
// a kernel-mode input stream, the simulated input device that fills it and the dispatcher that
// serves it under a name, and a client task of a stream proxy of that name, a generic transfer
// controller over the proxy and a scaling primitive. A finite acquisition is read in volts
// through the primitive's scaled transfer, then a continuous one is read raw as it arrives, with
// time stamps. Exits with 1 on any failure.
#include "cairn/tTask.h"
#include "sim/simLibraryName.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tInterleavedScalingStrategy.h"
#include "tarn/client/tLibraries.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"
#include "tarn/scaling/tScalerFactory.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"
#include "tarn/streams/tDataType.h"
#include "tarn/streams/tStreamAttributes.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace nTARN100;
using nTARNSIM100::tSimulatedInputDeviceSettings;

namespace {

// The kernel task's primitives.
constexpr u32 kStream = 1;
constexpr u32 kDevice = 2;
constexpr u32 kDispatcher = 3;
// The client task's primitives.
constexpr u32 kProxy = 1;
constexpr u32 kTransfer = 2; // the generic transfer controller over the proxy
constexpr u32 kScaling = 3;
constexpr u32 kChannels = 4; // i16 each: 8-byte records
constexpr u32 kRecordBytes = kChannels * 2;
constexpr const char* kDispatcherName = "kernelAcquire.input";
const tChannelLine kVolts{10.0 / 32768.0, 0.0}; // raw i16 to volts

bool check(const tStatus2& status, const char* what)
{
    if (status.isSuccess())
        return true;
    std::printf("  %s: %s\n", what, status.toString().c_str());
    return status.isNotFatal();
}

// The kernel task: the kernel-mode stream (its buffer, record and device in the settings' words,
// the rest as key=value pairs), the device and the dispatcher of the stream. Built, its dispatcher
// is registered under kDispatcherName.
bool buildKernel(nGILL100::tTask& task, u32 bufferRecords, const std::string& parameters,
                 tSimulatedInputDeviceSettings device)
{
    tStatus2 status;
    tBufferInputStreamKernelModeSettings stream;
    stream.setRuntimePrimitiveID(kStream);
    stream.kernelParameter0 = bufferRecords;
    stream.kernelParameter1 = kRecordBytes;
    stream.kernelParameter2 = kDevice;
    stream.kernelParameterName = parameters;
    device.setRuntimePrimitiveID(kDevice);
    // The device checks at link that its rate and record match the stream it serves.
    device.streamPrimitiveID = kStream;
    device.channelCount = kChannels;
    device.rawType = kDataTypeI16;
    task.addPrimitive(stream, tBufferInputStreamKernelModeSettings::kSupervisorClassName, status);
    task.addPrimitive(device, tSimulatedInputDeviceSettings::kSupervisorClassName, status);
    task.addPrimitive(
        tUserKernelProxyPrimitiveSettings(kDispatcher, kStream, kDispatcherName, status),
        tUserKernelProxyPrimitiveSettings::kInputStreamDispatcherSupervisorClassName, status);
    task.build(status);
    return check(status, "kernel task");
}

// The client task: the proxy connects to the dispatcher at link, so the kernel task is built
// first. The scaling primitive holds one linear scaler per channel, from raw i16 to volts.
bool buildClient(nGILL100::tTask& task)
{
    tStatus2 status;
    tTransferStrategyPrimitiveSettings transfer;
    transfer.setRuntimePrimitiveID(kTransfer);
    transfer.streamPrimitiveIDVtr = {kProxy};
    transfer.sampleSizeVtr = {kRecordBytes};
    tScalingPrimitiveSettings scaling;
    scaling.setRuntimePrimitiveID(kScaling);
    for (u32 c = 0; c < kChannels; ++c)
        scaling.scalerVtr.emplace_back(tScalerFactory::createInputFormatChangingLinearScaler(
                                           kDataTypeI16, 0, 2 * c, 0, kVolts.m, kVolts.b, status),
                                       status);
    task.addPrimitive(tUserKernelProxyPrimitiveSettings(kProxy, kStream, kDispatcherName, status),
                      tUserKernelProxyPrimitiveSettings::kInputStreamProxySupervisorClassName,
                      status);
    task.addPrimitive(transfer, tTransferStrategyPrimitiveSettings::kInputStreamSupervisorClassName,
                      status);
    task.addPrimitive(scaling, tScalingPrimitiveSettings::kInputSupervisorClassName, status);
    task.build(status);
    if (!check(status, "client task"))
        return false;
    iTransferController* controller = transferControllerOf(task, kTransfer, status);
    if (controller != nullptr)
        controller->setTimeout(5.0, status);
    return check(status, "controller");
}

bool start(nGILL100::tTask& kernel)
{
    tStatus2 status;
    kernel.control(kControlArm, nullptr, nullptr, status);
    kernel.control(kControlStart, nullptr, nullptr, status);
    return check(status, "start");
}

// The two tasks of one acquisition; the client goes first, closing its channel.
class tTasks
{
public:
    tTasks() : kernel(kernelStatus), client(clientStatus) {}
    ~tTasks()
    {
        tStatus2 status;
        client.teardown(status);
        kernel.control(kControlStop, nullptr, nullptr, status);
        kernel.teardown(status);
    }
    tTasks(const tTasks&) = delete;
    tTasks& operator=(const tTasks&) = delete;

    bool ok() const { return check(kernelStatus, "task") && check(clientStatus, "task"); }

    // Declared before the tasks that report into them.
    tStatus2 kernelStatus;
    tStatus2 clientStatus;
    nGILL100::tTask kernel;
    nGILL100::tTask client;
};

void printRead(const char* what, u64 first, u32 got, tStreamAttributes& attributes)
{
    tStatus2 status;
    std::printf("  %-22s %4u records from sample %6llu, T0 %.6f s, DT %.0f us\n", what, got,
                static_cast<unsigned long long>(first), attributes.getT0(status).toSeconds(),
                attributes.getDT(status).toSeconds() * 1e6);
}

bool finiteAcquisition()
{
    std::puts("finite acquisition in the kernel task: 2000 samples of a 50 Hz sine at 20 kHz");
    tSimulatedInputDeviceSettings device;
    device.pattern = nTARNSIM100::tSamplePattern::kPatternSine;
    device.amplitude = 0.8;
    device.frequency = 50.0;
    device.sampleRate = 20000.0;
    device.continuous = 0;
    device.sampleCount = 2000;

    tTasks tasks;
    if (!tasks.ok() ||
        !buildKernel(tasks.kernel, 8192, "sampleRate=20000;continuous=0;sampleCount=2000",
                     device) ||
        !buildClient(tasks.client) || !start(tasks.kernel))
        return false;
    tStatus2 status;
    iInputTransferStrategy* transfer = inputTransferOf(tasks.client, kTransfer, status);
    iInputScalingPrimitive* primitive = inputScalingPrimitiveOf(tasks.client, kScaling, status);
    if (!check(status, "client views"))
        return false;

    // Channel 1 in volts: the primitive installs its scalers into the strategy, the controller
    // reads through the proxy and hands the records to the strategy, which writes the values.
    tInterleavedScalingStrategy strategy(kDataTypeI16, kChannels, kVolts, status);
    strategy.selectChannels({1}, status);
    std::vector<f64> volts(2000);
    strategy.setDestination(volts.data(), volts.size());
    tStreamAttributes attributes;
    const u32 got = primitive->scaledTransfer(2000, transfer, &strategy, &attributes, status);
    if (!check(status, "scaled read"))
        return false;
    printRead("scaled transfer", 0, got, attributes);
    if (got != volts.size()) {
        std::printf("  %u records of %zu\n", got, volts.size());
        return false;
    }
    const auto [low, high] = std::minmax_element(volts.begin(), volts.end());
    std::printf("  channel 1 of %u records: %.3f V to %.3f V, first %.3f V\n", got, *low, *high,
                volts.front());
    return true;
}

bool continuousAcquisition()
{
    std::puts("continuous acquisition in the kernel task: a counter at 1 kHz, read as it arrives");
    tSimulatedInputDeviceSettings device; // counter pattern, continuous, 1000 samples per second

    tTasks tasks;
    if (!tasks.ok() || !buildKernel(tasks.kernel, 1000, "sampleRate=1000", device) ||
        !buildClient(tasks.client) || !start(tasks.kernel))
        return false;
    tStatus2 status;
    iInputTransferStrategy* transfer = inputTransferOf(tasks.client, kTransfer, status);
    iInputScalingPrimitive* primitive = inputScalingPrimitiveOf(tasks.client, kScaling, status);
    if (!check(status, "client views"))
        return false;

    bool intact = true;
    u64 next = 0;
    std::vector<u8> records(std::size_t{100} * kRecordBytes);
    for (int i = 0; i < 4; ++i) {
        // A raw read through the controller under the client task's lock.
        tStreamAttributes attributes;
        const u32 got =
            primitive->lockedTransfer(100, transfer, records.data(), &attributes, status);
        if (!check(status, "read"))
            return false;
        printRead("locked transfer", next, got, attributes);
        const u64 bad = nTARNSIM100::tSamplePattern::findCounterMismatch(records.data(), next, got,
                                                                         kDataTypeI16, kChannels);
        i16 first = 0;
        if (got > 0)
            std::memcpy(&first, records.data(), sizeof first);
        std::printf("    counter from %d: %s\n", first, bad == got ? "intact" : "broken");
        intact = intact && bad == got && got == 100;
        next += got;
    }
    std::printf("  read %llu samples through the proxy\n", static_cast<unsigned long long>(next));
    return intact;
}

} // namespace

int main()
{
    // The library and the simulator (with the simulated kernel counterpart) register their
    // classes while this object lives; the tasks below are gone before it unloads them.
    tStatus2 status;
    tLibraries libraries({nTARNSIM100::kLibraryFileName}, status);
    if (!check(status, "load"))
        return 1;
    const bool finite = finiteAcquisition();
    const bool continuous = continuousAcquisition();
    libraries.unload(status);
    const bool unloaded = check(status, "unload");
    if (!finite || !continuous || !unloaded) {
        std::puts("kernel acquisition failed");
        return 1;
    }
    std::puts("kernel acquisition complete");
    return 0;
}
