// A first generation: an output stream and a simulated output device built by class name through
// the task runtime. A sine on four i16 channels is written before the start, the device is
// started and the client keeps writing while it drains the buffer at a paced rate, then lets the
// device run dry to show an underflow.
#include "cairn/tTask.h"
#include "fell/tArrayReader.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"
#include "tarn/streams/tDataType.h"
#include "wold/lib/libraries.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace nTARN100;
using nTARNSIM100::tSimulatedOutputDeviceSettings;
using nTARNSIM100::tSimulatedOutputDeviceSupervisor;

namespace {

constexpr u32 kStream = 1;
constexpr u32 kDevice = 2;
constexpr u32 kChannels = 4; // i16 each: 8-byte records
constexpr u32 kRecordBytes = kChannels * 2;
constexpr u32 kBufferSamples = 4000;
constexpr f64 kRate = 20000.0;
constexpr u32 kPiece = 1000; // records per write

bool check(const tStatus2& status, const char* what)
{
    if (status.isSuccess())
        return true;
    std::printf("  %s: %s\n", what, status.toString().c_str());
    return status.isNotFatal();
}

// The waveform's records from sample first: a 250 Hz sine at 80 % of full scale, each channel a
// sixteenth of a period behind the previous one. The device expects exactly these.
std::vector<u8> sine(const nTARNSIM100::tSamplePattern& pattern, u64 first, u32 count)
{
    std::vector<u8> records(std::size_t{count} * kRecordBytes);
    pattern.fill(records.data(), first, count);
    return records;
}

u32 write(iBufferOutputStream& stream, const nTARNSIM100::tSamplePattern& pattern, u64 first,
          u32 count, u32 timeoutMs, tStatus2& status)
{
    const std::vector<u8> records = sine(pattern, first, count);
    nFELL100::tArrayReader<u8> source(records.data(), static_cast<u32>(records.size()));
    return stream.writeSamples(0, count, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                               timeoutMs, &source, status);
}

void report(iBufferOutputStream& stream, const char* when)
{
    tStatus2 status;
    const u64 generated = stream.getGeneratedSampleCount(0, status);
    const u32 free =
        stream.getAvailableSamples(0, tWriteLocation::kWriteFromCurrentWritePosition, 0, status);
    const u64 next =
        stream.getSampleNumber(0, tWriteLocation::kWriteFromCurrentWritePosition, 0, status);
    std::printf("  %-22s generated %6llu, free %4u, next sample %6llu\n", when,
                static_cast<unsigned long long>(generated), free,
                static_cast<unsigned long long>(next));
    check(status, "query");
}

} // namespace

int main()
{
    tStatus2 status;
    iLib* library =
        libLoad(tLibLoadParameters{kLibKindComponent, "libtarn.so", 0}, &status.codeRef());
    iLib* simulator =
        libLoad(tLibLoadParameters{kLibKindComponent, "libtarn_sim.so", 0}, &status.codeRef());
    if (!check(status, "load"))
        return 1;
    std::puts("generation: a 250 Hz sine on four i16 channels at 20 kHz through a 4000-sample "
              "buffer");
    {
        tBufferOutputStreamUserModeSettings streamSettings;
        streamSettings.setRuntimePrimitiveID(kStream);
        streamSettings.runtimeDispatcherPrimitiveID = kDevice;
        streamSettings.bufferSizeInSamples = kBufferSamples;
        streamSettings.sampleSizeInBytes = kRecordBytes;
        tSimulatedOutputDeviceSettings deviceSettings;
        deviceSettings.setRuntimePrimitiveID(kDevice);
        deviceSettings.streamPrimitiveID = kStream; // checks the record size at link
        deviceSettings.channelCount = kChannels;
        deviceSettings.rawType = kDataTypeI16;
        deviceSettings.pattern = nTARNSIM100::tSamplePattern::kPatternSine;
        deviceSettings.amplitude = 0.8;
        deviceSettings.frequency = 250.0;
        deviceSettings.sampleRate = kRate;
        nTARNSIM100::tSamplePattern pattern;
        pattern.configure(kDataTypeI16, kChannels, nTARNSIM100::tSamplePattern::kPatternSine, 0.8,
                          250.0, kRate, deviceSettings.seed);

        tStatus2 taskStatus;
        nGILL100::tTask task(taskStatus);
        // The stream goes first, so that a start it refuses never reaches the device.
        task.addPrimitive(streamSettings, tBufferOutputStreamUserModeSettings::kSupervisorClassName,
                          taskStatus);
        task.addPrimitive(deviceSettings, tSimulatedOutputDeviceSettings::kSupervisorClassName,
                          taskStatus);
        task.build(taskStatus);
        if (!check(taskStatus, "build"))
            return 1;
        auto* supervisor = nBECK100::identityCast<iBufferOutputStreamPrimitiveSupervisor>(
            task.getSupervisor(kStream));
        auto* device =
            nBECK100::identityCast<tSimulatedOutputDeviceSupervisor>(task.getSupervisor(kDevice));
        tStatus2 viewStatus;
        iBufferOutputStream& stream = *supervisor->getBufferOutputStreamPtr(viewStatus);

        tStatus2 control;
        task.control(1, nullptr, nullptr, control); // arm
        u64 written = 0;
        // Before the start nothing waits: the buffer takes 4000 records, the rest is refused.
        for (u32 i = 0; i < 5; ++i) {
            tStatus2 writeStatus;
            written += write(stream, pattern, written, kPiece, 0, writeStatus);
            if (writeStatus.isFatal()) {
                std::printf("  before the start, %llu written: %s\n",
                            static_cast<unsigned long long>(written),
                            writeStatus.toString().c_str());
                break;
            }
        }
        report(stream, "before the start");
        task.control(2, nullptr, nullptr, control); // start
        check(control, "start");
        // While running each write waits for room, at most a second.
        while (written < 40000) {
            tStatus2 writeStatus;
            written += write(stream, pattern, written, kPiece, 1000, writeStatus);
            if (!check(writeStatus, "write"))
                break;
        }
        report(stream, "after 40000 written");
        // The device runs dry: a write going back to a sample it already generated is too late.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        report(stream, "after the device ran");
        tStatus2 late;
        const std::vector<u8> records = sine(pattern, 100, 10);
        nFELL100::tArrayReader<u8> source(records.data(), static_cast<u32>(records.size()));
        stream.writeSamples(0, 10, tWriteLocation::kWriteFromFirstSample, 100, 1000, &source, late);
        std::printf("  a write at sample 100: %s\n", late.getCode() == kStatusWriteUnderflow
                                                         ? "underflow (-200289)"
                                                         : late.toString().c_str());
        task.control(3, nullptr, nullptr, control); // stop
        report(stream, "stopped");
        const auto counts = device->getRecordCounts();
        std::printf("  the device took %llu records: %llu as written, %llu regenerated, %llu "
                    "missing, %llu corrupted\n",
                    static_cast<unsigned long long>(counts.consumed),
                    static_cast<unsigned long long>(counts.fresh),
                    static_cast<unsigned long long>(counts.regenerated),
                    static_cast<unsigned long long>(counts.missing),
                    static_cast<unsigned long long>(counts.corrupted));
        tStatus2 teardown;
        task.teardown(teardown);
    }
    libUnload(simulator, &status.codeRef());
    libUnload(library, &status.codeRef());
    return 0;
}
