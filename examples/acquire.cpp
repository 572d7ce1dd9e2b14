// A first acquisition: an input stream, a simulated input device and a transfer controller built
// by class name through the task runtime, a finite acquisition with a reference trigger read at
// several locations and one channel scaled to volts straight out of the stream's buffer, then a
// continuous one read as it arrives, with time stamps. Exits with 1 on any failure.
#include "cairn/tTask.h"
#include "fell/tArrayWriter.h"
#include "sim/simLibraryName.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tInterleavedScalingStrategy.h"
#include "tarn/client/tLibraries.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/iBufferInputStreamTransferController.h"
#include "tarn/streams/tDataType.h"
#include "tarn/streams/tStreamAttributes.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace nTARN100;
using nTARNSIM100::tSimulatedInputDeviceSettings;

namespace {

constexpr u32 kStream = 1;
constexpr u32 kDevice = 2;
constexpr u32 kTransfer = 3; // the transfer controller over the stream
constexpr u32 kChannels = 4; // i16 each: 8-byte records
constexpr u32 kRecordBytes = kChannels * 2;

bool check(const tStatus2& status, const char* what)
{
    if (status.isSuccess())
        return true;
    std::printf("  %s: %s\n", what, status.toString().c_str());
    return status.isNotFatal();
}

// A task of the stream, the device and a transfer controller over the stream; the stream goes
// first so that it forwards arm and start to the device before the device sees them itself.
bool build(nGILL100::tTask& task, tBufferInputStreamUserModeSettings stream,
           tSimulatedInputDeviceSettings device)
{
    stream.setRuntimePrimitiveID(kStream);
    stream.runtimeDispatcherPrimitiveID = kDevice;
    stream.sampleSizeInBytes = kRecordBytes;
    device.setRuntimePrimitiveID(kDevice);
    // The device checks at link that its rate and record match the stream it serves.
    device.streamPrimitiveID = kStream;
    device.channelCount = kChannels;
    device.rawType = kDataTypeI16;
    tTransferStrategyPrimitiveSettings transfer;
    transfer.setRuntimePrimitiveID(kTransfer);
    transfer.streamPrimitiveIDVtr = {kStream};
    transfer.sampleSizeVtr = {kRecordBytes};
    tStatus2 status;
    task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName, status);
    task.addPrimitive(device, tSimulatedInputDeviceSettings::kSupervisorClassName, status);
    task.addPrimitive(transfer,
                      tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName,
                      status);
    task.build(status);
    return check(status, "build");
}

// Arms and starts the task; its stream, or null when that failed.
iBufferInputStream* start(nGILL100::tTask& task)
{
    tStatus2 status;
    task.control(kControlArm, nullptr, nullptr, status);
    task.control(kControlStart, nullptr, nullptr, status);
    iBufferInputStream* stream = inputStreamOf(task, kStream, status);
    return check(status, "start") ? stream : nullptr;
}

// Set by any read that failed.
bool gReadFailed = false;

// Reads count records at the location and prints where they came from and when.
std::vector<u8> readAt(iBufferInputStream& stream, const char* name,
                       tReadLocation::tReference reference, i32 offset, u32 count)
{
    std::vector<u8> records(std::size_t{count} * kRecordBytes);
    nFELL100::tArrayWriter<u8> destination(records.data(), static_cast<u32>(records.size()));
    tStreamAttributes attributes;
    tStatus2 status;
    const u32 got =
        stream.readSamples(0, count, reference, offset, 5000, &destination, &attributes, status);
    // Where the records came from: the read position after the read, less what was read.
    tStatus2 numberStatus;
    const u64 first =
        stream.getSampleNumber(0, tReadLocation::kReadFromCurrentReadPosition, 0, numberStatus) -
        got;
    std::printf("  %-28s offset %5d: %4u records from sample %6llu, T0 %.6f s, DT %.0f us\n", name,
                offset, got, static_cast<unsigned long long>(first),
                attributes.getT0(status).toSeconds(), attributes.getDT(status).toSeconds() * 1e6);
    if (!check(status, "read"))
        gReadFailed = true;
    records.resize(std::size_t{got} * kRecordBytes);
    return records;
}

// Channel 1 of count records from the first pretrigger sample on, in volts (raw i16 times
// 10 V / 32768): the transfer controller hands each contiguous piece of the stream's buffer to
// the scaling strategy, which writes the values into the array.
bool readVolts(nGILL100::tTask& task, u32 count)
{
    tStatus2 status;
    iTransferController* controller = transferControllerOf(task, kTransfer, status);
    iInputTransferStrategy* transfer = inputTransferOf(task, kTransfer, status);
    auto* buffered = nBECK100::identityCast<iBufferInputStreamTransferController>(controller);
    if (buffered == nullptr || !check(status, "controller"))
        return false;
    controller->setTimeout(5.0, status);
    buffered->setReadLocation(tReadLocation::kReadFromFirstPretriggerSample, status);

    tInterleavedScalingStrategy strategy(kDataTypeI16, kChannels, tChannelLine{10.0 / 32768.0, 0.0},
                                         status);
    strategy.selectChannels({1}, status);
    std::vector<f64> volts(count);
    strategy.setDestination(volts.data(), volts.size());
    volts.resize(transfer->readScaledSamples(count, &strategy, nullptr, status));
    if (!check(status, "scaled read") || volts.empty())
        return false;
    const auto [low, high] = std::minmax_element(volts.begin(), volts.end());
    std::printf("  channel 1 of %zu records: %.3f V to %.3f V, first %.3f V\n", volts.size(), *low,
                *high, volts.front());
    return true;
}

bool finiteAcquisition()
{
    std::puts("finite acquisition: 2000 samples, 500 before a reference trigger at sample 3000");
    tBufferInputStreamUserModeSettings stream;
    stream.bufferSizeInSamples = 8192;
    stream.sampleRate = 20000.0;
    stream.sampleCount = 2000;
    stream.pretriggerSampleCount = 500;
    tSimulatedInputDeviceSettings device;
    device.pattern = nTARNSIM100::tSamplePattern::kPatternSine;
    device.amplitude = 0.8;
    device.frequency = 50.0;
    device.sampleRate = 20000.0;
    device.continuous = 0;
    device.sampleCount = 2000;
    device.pretriggerSampleCount = 500;
    device.triggerSample = 3000;

    tStatus2 taskStatus;
    nGILL100::tTask task(taskStatus);
    if (!check(taskStatus, "task") || !build(task, stream, device))
        return false;
    iBufferInputStream* started = start(task);
    if (started == nullptr)
        return false;
    iBufferInputStream& input = *started;
    readAt(input, "reference trigger", tReadLocation::kReadFromReferenceTrigger, -5, 10);
    readAt(input, "first pretrigger sample", tReadLocation::kReadFromFirstPretriggerSample, 0,
           2000);
    readAt(input, "most recent sample", tReadLocation::kReadFromMostRecentSample, -3, 3);
    readAt(input, "first sample", tReadLocation::kReadFromFirstSample, 0, 4);
    const bool scaled = readVolts(task, 2000);
    tStatus2 status;
    task.teardown(status);
    return scaled && !gReadFailed;
}

bool continuousAcquisition()
{
    std::puts("continuous acquisition: a counter at 1 kHz, read as it arrives");
    tBufferInputStreamUserModeSettings stream;
    stream.bufferSizeInSamples = 1000;
    stream.continuous = 1;
    stream.sampleRate = 1000.0;
    tSimulatedInputDeviceSettings device; // counter pattern, continuous, 1000 samples per second

    tStatus2 taskStatus;
    nGILL100::tTask task(taskStatus);
    if (!check(taskStatus, "task") || !build(task, stream, device))
        return false;
    iBufferInputStream* started = start(task);
    if (started == nullptr)
        return false;
    iBufferInputStream& input = *started;
    bool intact = true;
    for (int i = 0; i < 4; ++i) {
        const std::vector<u8> records = readAt(input, "current read position",
                                               tReadLocation::kReadFromCurrentReadPosition, 0, 100);
        const u32 count = static_cast<u32>(records.size() / kRecordBytes);
        i16 first = 0;
        if (count > 0)
            std::memcpy(&first, records.data(), sizeof first);
        const u64 bad = nTARNSIM100::tSamplePattern::findCounterMismatch(
            records.data(), static_cast<u64>(first), count, kDataTypeI16, kChannels);
        std::printf("    counter from %d: %s\n", first, bad == count ? "intact" : "broken");
        intact = intact && bad == count;
    }
    tStatus2 status;
    task.control(kControlStop, nullptr, nullptr, status);
    tStatus2 acquired;
    std::printf("  stopped after %llu samples\n",
                static_cast<unsigned long long>(input.getAcquiredSampleCount(acquired)));
    task.teardown(status);
    return intact && !gReadFailed;
}

} // namespace

int main()
{
    // The library and the simulator register their classes while this object lives; the tasks
    // below are gone before it unloads them.
    tStatus2 status;
    tLibraries libraries({nTARNSIM100::kLibraryFileName}, status);
    if (!check(status, "load"))
        return 1;
    const bool finite = finiteAcquisition();
    const bool continuous = continuousAcquisition();
    libraries.unload(status);
    return check(status, "unload") && finite && continuous ? 0 : 1;
}
