// A first acquisition: an input stream and a simulated input device built by class name through
// the task runtime, a finite acquisition with a reference trigger read at several locations and
// one channel scaled to volts, then a continuous one read as it arrives, with time stamps.
#include "beck/tClass.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "cairn/tTask.h"
#include "fell/tArrayWriter.h"
#include "sim/simLibraryName.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tLibraries.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/scaling/tInputFormatChangingLinearScaler.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/streams/tDataType.h"
#include "tarn/streams/tStreamAttributes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace nTARN100;
using nTARNSIM100::tSimulatedInputDeviceSettings;

namespace {

constexpr u32 kStream = 1;
constexpr u32 kDevice = 2;
constexpr u32 kChannels = 4; // i16 each: 8-byte records
constexpr u32 kRecordBytes = kChannels * 2;

bool check(const tStatus2& status, const char* what)
{
    if (status.isSuccess())
        return true;
    std::printf("  %s: %s\n", what, status.toString().c_str());
    return status.isNotFatal();
}

// A task of the stream and the device; the stream goes first so that it forwards arm and
// start to the device before the device sees them itself.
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
    tStatus2 status;
    task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName, status);
    task.addPrimitive(device, tSimulatedInputDeviceSettings::kSupervisorClassName, status);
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
    check(status, "read");
    records.resize(std::size_t{got} * kRecordBytes);
    return records;
}

// Channel 1 of the records in volts: raw i16 times 10 V / 32768, through a linear scaler made
// by class name and configured from its stored form.
void printVolts(const std::vector<u8>& records)
{
    tStatus2 status;
    nBECK100::tObject* object =
        nBECK100::tClass::forName("nTARN100::tInputFormatChangingLinearScaler<i16>",
                                  status.codeRef())
            .newInstance(status.codeRef());
    auto* leaf = nBECK100::identityCast<iScaler>(object);
    if (leaf == nullptr || !check(status, "scaler"))
        return;
    tScaler handle(leaf, status);
    std::vector<u8> form;
    nBECK100::tMemoryObjectWriter writer(form);
    writer.writeU32(0, status.codeRef());              // raw buffer 0
    writer.writeU32(2, status.codeRef());              // channel 1: byte 2 of each record
    writer.writeU32(0, status.codeRef());              // no shift
    writer.writeF64(10.0 / 32768.0, status.codeRef()); // volts per count
    writer.writeF64(0.0, status.codeRef());
    nBECK100::tMemoryObjectReader reader(form.data(), form.size());
    leaf->readExternal(reader, status.codeRef());

    const u32 count = static_cast<u32>(records.size() / kRecordBytes);
    std::vector<f64> volts(count);
    void* buffers[] = {const_cast<u8*>(records.data())};
    const u32 strides[] = {kRecordBytes};
    leaf->scale(volts.data(), sizeof(f64), buffers, strides, 0, count, iScaler::kScaledF64, status);
    if (!check(status, "scale") || volts.empty())
        return;
    const auto [low, high] = std::minmax_element(volts.begin(), volts.end());
    std::printf("  channel 1 of %u records: %.3f V to %.3f V, first %.3f V\n", count, *low, *high,
                volts.front());
}

void finiteAcquisition()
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
        return;
    iBufferInputStream* started = start(task);
    if (started == nullptr)
        return;
    iBufferInputStream& input = *started;
    readAt(input, "reference trigger", tReadLocation::kReadFromReferenceTrigger, -5, 10);
    const std::vector<u8> record = readAt(input, "first pretrigger sample",
                                          tReadLocation::kReadFromFirstPretriggerSample, 0, 2000);
    readAt(input, "most recent sample", tReadLocation::kReadFromMostRecentSample, -3, 3);
    readAt(input, "first sample", tReadLocation::kReadFromFirstSample, 0, 4);
    printVolts(record);
    tStatus2 status;
    task.teardown(status);
}

void continuousAcquisition()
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
        return;
    iBufferInputStream* started = start(task);
    if (started == nullptr)
        return;
    iBufferInputStream& input = *started;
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
    }
    tStatus2 status;
    task.control(kControlStop, nullptr, nullptr, status);
    tStatus2 acquired;
    std::printf("  stopped after %llu samples\n",
                static_cast<unsigned long long>(input.getAcquiredSampleCount(acquired)));
    task.teardown(status);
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
    finiteAcquisition();
    continuousAcquisition();
    libraries.unload(status);
    return check(status, "unload") ? 0 : 1;
}
