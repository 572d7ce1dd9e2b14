// A first generation: an output stream, a simulated output device and a transfer controller
// built by class name through the task runtime. A sine in volts on four i16 channels is written
// before the start, scaled straight into the stream's buffer; the device is started and the
// client keeps writing while it drains the buffer at a paced rate, then lets the device run dry
// to show an underflow.
#include "cairn/tTask.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tInterleavedOutputScalingStrategy.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "tarn/streams/iBufferOutputStreamTransferController.h"
#include "tarn/streams/tDataType.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "wold/lib/libraries.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <thread>
#include <vector>

using namespace nTARN100;
using nTARNSIM100::tSimulatedOutputDeviceSettings;
using nTARNSIM100::tSimulatedOutputDeviceSupervisor;

namespace {

constexpr u32 kStream = 1;
constexpr u32 kDevice = 2;
constexpr u32 kTransfer = 3; // the transfer controller over the stream
constexpr u32 kChannels = 4; // i16 each: 8-byte records
constexpr u32 kRecordBytes = kChannels * 2;
constexpr u32 kBufferSamples = 4000;
constexpr f64 kRate = 20000.0;
constexpr u32 kPiece = 1000; // records per write
constexpr f64 kFrequency = 250.0;
constexpr f64 kRange = 10.0; // volts at the i16 full scale

bool check(const tStatus2& status, const char* what)
{
    if (status.isSuccess())
        return true;
    std::printf("  %s: %s\n", what, status.toString().c_str());
    return status.isNotFatal();
}

// The waveform in volts from sample first on, record by record: a 250 Hz sine at 80 % of full
// scale, each channel a sixteenth of a period behind the previous one. The device expects it.
std::vector<f64> sine(u64 first, u32 count)
{
    std::vector<f64> volts(std::size_t{count} * kChannels);
    for (u32 n = 0; n < count; ++n) {
        const f64 phase = std::fmod(static_cast<f64>(first + n) * (kFrequency / kRate), 1.0);
        for (u32 c = 0; c < kChannels; ++c)
            volts[n * kChannels + c] =
                kRange * 0.8 * std::sin(2.0 * std::numbers::pi * phase + c * std::numbers::pi / 8);
    }
    return volts;
}

// Writes count records of the sine from sample first on through the scaling strategy.
u32 write(iOutputTransferStrategy& transfer, tInterleavedOutputScalingStrategy& strategy, u64 first,
          u32 count, tStatus2& status)
{
    const std::vector<f64> volts = sine(first, count);
    strategy.setSource(volts.data(), volts.size());
    return transfer.writeScaledSamples(count, &strategy, status);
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
    bool failed = false; // a step that went wrong: the example then exits with 1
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
        deviceSettings.frequency = kFrequency;
        deviceSettings.sampleRate = kRate;
        tTransferStrategyPrimitiveSettings transferSettings;
        transferSettings.setRuntimePrimitiveID(kTransfer);
        transferSettings.streamPrimitiveIDVtr = {kStream};
        transferSettings.sampleSizeVtr = {kRecordBytes};

        tStatus2 taskStatus;
        nGILL100::tTask task(taskStatus);
        // The stream goes first, so that a start it refuses never reaches the device.
        task.addPrimitive(streamSettings, tBufferOutputStreamUserModeSettings::kSupervisorClassName,
                          taskStatus);
        task.addPrimitive(deviceSettings, tSimulatedOutputDeviceSettings::kSupervisorClassName,
                          taskStatus);
        task.addPrimitive(
            transferSettings,
            tTransferStrategyPrimitiveSettings::kBufferOutputStreamSupervisorClassName, taskStatus);
        task.build(taskStatus);
        iBufferOutputStream* stream = outputStreamOf(task, kStream, taskStatus);
        auto* device = supervisorAs<tSimulatedOutputDeviceSupervisor>(task, kDevice, taskStatus);
        iTransferController* controller = transferControllerOf(task, kTransfer, taskStatus);
        iOutputTransferStrategy* transfer = outputTransferOf(task, kTransfer, taskStatus);
        auto* buffered = nBECK100::identityCast<iBufferOutputStreamTransferController>(controller);
        if (buffered == nullptr || !check(taskStatus, "build"))
            return 1;
        // Volts to raw i16: the inverse of the line that puts the full scale at 10 V.
        tInterleavedOutputScalingStrategy strategy(
            kDataTypeI16, kChannels, tChannelLine::fullScale(kDataTypeI16, kRange).inverse(),
            taskStatus);

        tStatus2 control;
        task.control(1, nullptr, nullptr, control); // arm
        u64 written = 0;
        // Before the start nothing waits: the buffer takes 4000 records, the rest is refused.
        for (u32 i = 0; i < 5; ++i) {
            tStatus2 writeStatus;
            written += write(*transfer, strategy, written, kPiece, writeStatus);
            if (writeStatus.isFatal()) {
                std::printf("  before the start, %llu written: %s\n",
                            static_cast<unsigned long long>(written),
                            writeStatus.toString().c_str());
                break;
            }
        }
        report(*stream, "before the start");
        task.control(2, nullptr, nullptr, control); // start
        check(control, "start");
        // While running each write waits for room, at most a second.
        controller->setTimeout(1.0, control);
        while (written < 40000) {
            tStatus2 writeStatus;
            written += write(*transfer, strategy, written, kPiece, writeStatus);
            if (!check(writeStatus, "write")) {
                failed = true;
                break;
            }
        }
        report(*stream, "after 40000 written");
        // The device runs dry: a write going back to a sample it already generated is too late.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        report(*stream, "after the device ran");
        tStatus2 late;
        buffered->setWriteLocation(tWriteLocation::kWriteFromFirstSample, late);
        buffered->setWriteLocationOffset(100, late);
        write(*transfer, strategy, 100, 10, late);
        // The refusal is what this step shows: anything else is a failure of the example.
        failed = failed || late.getCode() != kStatusWriteUnderflow;
        std::printf("  a write at sample 100: %s\n", late.getCode() == kStatusWriteUnderflow
                                                         ? "underflow (-200289)"
                                                         : late.toString().c_str());
        task.control(3, nullptr, nullptr, control); // stop
        report(*stream, "stopped");
        const auto counts = device->getRecordCounts();
        std::printf("  the device took %llu records: %llu as written, %llu regenerated, %llu "
                    "missing, %llu corrupted\n",
                    static_cast<unsigned long long>(counts.consumed),
                    static_cast<unsigned long long>(counts.fresh),
                    static_cast<unsigned long long>(counts.regenerated),
                    static_cast<unsigned long long>(counts.missing),
                    static_cast<unsigned long long>(counts.corrupted));
        failed = failed || counts.corrupted != 0;
        tStatus2 teardown;
        task.teardown(teardown);
    }
    libUnload(simulator, &status.codeRef());
    libUnload(library, &status.codeRef());
    return failed ? 1 : 0;
}
