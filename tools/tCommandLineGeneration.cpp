/*
 * Makes stream and device settings from options, builds a task of an output stream and a simulated
 * device, and feeds it records from a source until all samples are generated. The buffer is filled
 * between arm and start, so that the device finds data at its first sample; after that, writes
 * wait for room. The count of generated samples, polled from the stream, drives underflow
 * detection, pauses and the wait for the end. build must succeed before run, which uses the stream
 * and device pointers that build stores.
 */
#include "tCommandLineGeneration.h"

#include "beck/classIdentity.h"
#include "brae/braeStatus.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "fell/tArrayReader.h"
#include "tSimulatedDeviceCatalog.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/iBufferOutputStream.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"
#include "tarn/streams/tDataType.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace nTARN100;
using nGILL100::iPrimitiveSupervisor;
using nTARNSIM100::tSimulatedOutputDeviceSettings;
using nTARNSIM100::tSimulatedOutputDeviceSupervisor;

namespace {

// The most a buffer chosen by the command line may take; a larger one must be asked for.
constexpr u64 kMaximumChosenBufferBytes = u64{256} << 20;
// Caps only the write size chosen from the rate, not one given with --write-size.
constexpr u32 kMaximumWriteSize = 65536;
constexpr auto kPollInterval = std::chrono::milliseconds(5);

// Milliseconds the device needs for samples at rate, with a generous margin for a busy machine.
u32 waitFor(u64 samples, f64 rate) noexcept
{
    // 1000 samples at 1000 per second give 1000 * 4 + 5000 = 9000 ms. The cap of 3.6e6 ms, one
    // hour, also keeps the cast within u32 at very slow rates.
    const f64 ms = static_cast<f64>(samples) / rate * 1000.0 * 4.0 + 5000.0;
    return static_cast<u32>(std::min(ms, 3.6e6));
}

} // namespace

// Works through the options and returns false at the first that does not fit. samples and
// writeSize are written along the way, so the outputs mean something only after true.
bool tCommandLineGeneration::settingsFromOptions(const tGenerationOptions& options, u64 fileSamples,
                                                 u32 fileChannels, bool verify,
                                                 tBufferOutputStreamUserModeSettings& stream,
                                                 tSimulatedOutputDeviceSettings& device,
                                                 u64& samples, u32& writeSize, std::string& why)
{
    // A file with channels decides the count and --channels is then not looked at.
    const u32 channels = fileChannels > 0 ? fileChannels : options.channels;
    if (channels == 0 || channels > tSimulatedDeviceCatalog::kMaximumChannels) {
        why = "--channels: " + std::to_string(channels) + " is not 1 to " +
              std::to_string(tSimulatedDeviceCatalog::kMaximumChannels);
        return false;
    }
    u32 pattern = 0;
    if (!tSimulatedDeviceCatalog::findPattern(options.pattern, pattern)) {
        why = "--pattern: '" + options.pattern + "' is none of " +
              tSimulatedDeviceCatalog::list(tSimulatedDeviceCatalog::patterns());
        return false;
    }
    u32 rawType = 0;
    if (!tSimulatedDeviceCatalog::findRawType(options.rawType, rawType)) {
        why = "--raw-type: '" + options.rawType + "' is none of " +
              tSimulatedDeviceCatalog::list(tSimulatedDeviceCatalog::rawTypes());
        return false;
    }
    if (!(std::isfinite(options.rate) &&
          options.rate >= tSimulatedOutputDeviceSettings::kMinimumSampleRate &&
          options.rate <= tSimulatedOutputDeviceSettings::kMaximumSampleRate)) {
        why = "--rate: must lie within 0.001 to 1e9 samples per second";
        return false;
    }
    if (!std::isfinite(options.duration) || options.duration < 0.0) {
        why = "--duration: must be a positive number of seconds";
        return false;
    }
    // A duration replaces --samples and is rounded up to whole samples; 0 means none was given.
    // The limit below is just under 2^64, since converting a larger f64 to u64 is undefined.
    samples = options.samples;
    if (options.duration > 0.0) {
        const f64 count = std::ceil(options.duration * options.rate);
        if (count >= 1.8e19) {
            why = "--duration: too many samples at this rate";
            return false;
        }
        samples = static_cast<u64>(count);
    }
    // The rows of a file fix the length, so a second length from the options is refused instead of
    // one quietly winning.
    if (fileSamples > 0) {
        if (samples > 0) {
            why = "--input: the file's rows are the samples; give no --samples or --duration";
            return false;
        }
        samples = fileSamples;
    }
    if (samples == 0) {
        why = "a generation needs --samples, --duration or --input";
        return false;
    }

    const u32 recordBytes = getDataTypeWidth(rawType) * channels;
    writeSize = options.writeSize;
    // A tenth of a second per write, at least 1 and at most kMaximumWriteSize; then never more
    // than the whole generation.
    if (writeSize == 0) {
        const f64 tenth = std::clamp(std::floor(options.rate / 10.0), 1.0, f64{kMaximumWriteSize});
        writeSize = static_cast<u32>(tenth);
    }
    writeSize = static_cast<u32>(std::min<u64>(writeSize, samples));
    u64 buffer = options.bufferSamples;
    if (buffer == 0) {
        // Four writes or one second, whichever is more, but no more than is generated: 1000
        // samples per second and writes of 100 give 1000, and a generation of 300 samples cuts
        // that to 300.
        buffer = std::max<u64>(u64{writeSize} * 4, static_cast<u64>(std::ceil(options.rate)));
        buffer = std::min(buffer, samples);
        if (buffer * recordBytes > kMaximumChosenBufferBytes) {
            why = "--samples: the buffer this needs is over 256 MiB; ask for it with --buffer";
            return false;
        }
    }
    // A chosen buffer always holds one write, so only a size from --buffer can fail here.
    if (buffer < writeSize) {
        why = "--buffer: " + std::to_string(buffer) + " samples do not hold one write of " +
              std::to_string(writeSize) + " (--write-size)";
        return false;
    }
    // With the bytes within 32 bits, the record count also fits the u32 it is cast to below.
    if (buffer * recordBytes > 0xFFFFFFFFull) {
        why = "--buffer: " + std::to_string(buffer) + " records do not fit in 4 GiB";
        return false;
    }

    stream.bufferSizeInSamples = static_cast<u32>(buffer);
    stream.sampleSizeInBytes = recordBytes;
    stream.allowRegeneration = options.regenerate ? 1 : 0;

    device.channelCount = channels;
    device.rawType = rawType;
    device.pattern = pattern;
    device.amplitude = options.amplitude;
    device.frequency = options.frequency;
    device.sampleRate = options.rate;
    // A generation is finite here, whatever the options; _total relies on that.
    device.continuous = 0;
    device.sampleCount = samples;
    device.verifyRecords = verify ? 1 : 0;
    // The device may refuse settings for reasons of its own; field is null when it does not say
    // which.
    const char* field = nullptr;
    if (!device.isProducible(&field)) {
        why = std::string("the simulated device cannot consume this: ") +
              (field != nullptr ? field : "its settings");
        return false;
    }
    return true;
}

// _taskStatus comes before _task in use: the task's constructor writes to it, and build reports a
// failure found there.
tCommandLineGeneration::tCommandLineGeneration() : _task(_taskStatus) {}

tCommandLineGeneration::~tCommandLineGeneration()
{
    // run stops the task but does not tear it down, so that happens here; the status has nobody to
    // go to.
    tStatus2 status;
    _task.teardown(status);
}

bool tCommandLineGeneration::build(const tBufferOutputStreamUserModeSettings& stream,
                                   const tSimulatedOutputDeviceSettings& device, u64 samples,
                                   u32 writeSize, std::string& what, tStatus2& status)
{
    if (_taskStatus.isFatal()) {
        what = "task";
        status = _taskStatus;
        return false;
    }
    _stream = stream;
    _device = device;
    _total = samples;
    _writeSize = std::max<u32>(writeSize, 1);
    // The stream goes first, so that a start it refuses never reaches the device.
    _stream.setRuntimePrimitiveID(kStreamID);
    // The two primitives point at each other by ID, so these four assignments must agree; IDs
    // already in the settings are replaced.
    _stream.runtimeDispatcherPrimitiveID = kDeviceID;
    _device.setRuntimePrimitiveID(kDeviceID);
    _device.streamPrimitiveID = kStreamID;
    _task.addPrimitive(_stream, tBufferOutputStreamUserModeSettings::kSupervisorClassName, status);
    _task.addPrimitive(_device, tSimulatedOutputDeviceSettings::kSupervisorClassName, status);
    _task.build(status);
    if (status.isFatal()) {
        what = "build";
        return false;
    }
    auto* supervisor = nBECK100::identityCast<iBufferOutputStreamPrimitiveSupervisor>(
        _task.getSupervisor(kStreamID));
    // The concrete class is needed, not just an interface, because run asks it for its record
    // counts.
    _deviceSupervisor =
        nBECK100::identityCast<tSimulatedOutputDeviceSupervisor>(_task.getSupervisor(kDeviceID));
    if (supervisor != nullptr)
        _output = supervisor->getBufferOutputStreamPtr(status);
    // run uses both pointers unchecked, so a missing one must fail the build, with a code set if
    // no call has set one.
    if (_output == nullptr || _deviceSupervisor == nullptr) {
        what = "build";
        if (status.isNotFatal())
            status.setCode(kStatusWrongClass);
        return false;
    }
    return true;
}

bool tCommandLineGeneration::run(const iRecordSource& source, iListener& listener, u32 pauseMs,
                                 const std::atomic<bool>& stopRequested, std::string& what,
                                 tStatus2& status)
{
    // Only arms. _writeAll starts the task itself once the buffer is filled.
    _task.control(iPrimitiveSupervisor::kControlArm, nullptr, nullptr, status);
    if (status.isFatal()) {
        what = "arm";
        return false;
    }
    const bool wrote = _writeAll(source, listener, pauseMs, stopRequested, what, status);
    // After a failed write there is no point in waiting for the remaining samples.
    if (wrote)
        _generated = _awaitEnd(stopRequested, listener);
    tStatus2 stopStatus;
    // Stops on failure too, with its own status, so that a write error keeps its place.
    _task.control(iPrimitiveSupervisor::kControlStop, nullptr, nullptr, stopStatus);
    tStatus2 countStatus;
    // The count after the stop is final and replaces the polled one; if it cannot be read, the
    // value from _awaitEnd stays.
    const u64 generated = _output->getGeneratedSampleCount(0, countStatus);
    if (countStatus.isNotFatal())
        _generated = generated;
    _counts = _deviceSupervisor->getRecordCounts();
    listener.onProgress(_written, _generated, _underflows);
    // The write error is returned only now, after the stop, the counts and the last progress
    // report.
    if (!wrote)
        return false;
    if (stopStatus.isFatal()) {
        what = "stop";
        status = stopStatus;
        return false;
    }
    return true;
}

u64 tCommandLineGeneration::_generatedNow()
{
    tStatus2 status;
    const u64 generated = _output->getGeneratedSampleCount(0, status);
    // A count that cannot be read becomes 0, which the callers take as no progress: no underflow
    // is counted and the waits run on to their time limits.
    return status.isFatal() ? 0 : generated;
}

bool tCommandLineGeneration::_writeAll(const iRecordSource& source, iListener& listener,
                                       u32 pauseMs, const std::atomic<bool>& stopRequested,
                                       std::string& what, tStatus2& status)
{
    // The source's record size must match the stream's sample size, since the stream takes count
    // records from these bytes.
    const u32 recordBytes = source.getRecordBytes();
    std::vector<u8> records(std::size_t{_writeSize} * recordBytes);
    const f64 rate = _device.sampleRate;
    // Before the start nothing waits: the buffer is filled, write by write.
    const u64 prefill = std::min<u64>(_total, _stream.bufferSizeInSamples);
    bool running = false;
    while (_written < _total && !stopRequested.load()) {
        // With 5000 samples, a buffer of 1000 and writes of 300, the writes are 300, 300, 300 and
        // 100, and the next pass starts the task.
        if (!running && _written >= prefill) {
            _task.control(iPrimitiveSupervisor::kControlStart, nullptr, nullptr, status);
            if (status.isFatal()) {
                what = "start";
                return false;
            }
            running = true;
        }
        // Before the start nothing empties the buffer, so writes stop exactly at its size; a write
        // beyond it could not finish.
        const u64 limit = running ? _total : prefill;
        const u32 count = static_cast<u32>(std::min<u64>(_writeSize, limit - _written));
        // The device has taken everything written: it ran out of data (without regeneration it
        // waits, with it it generates the buffer's earlier contents again).
        if (running && _generatedNow() >= _written)
            ++_underflows;
        // Filled by absolute sample number, so a write accepted only in part goes on with the
        // right record: after 200 of 300 from sample 600, the next fill begins at 800.
        source.fill(records.data(), _written, count);
        nFELL100::tArrayReader<u8> reader(records.data(), count * recordBytes);
        tStatus2 writeStatus;
        const u32 accepted =
            _output->writeSamples(0, count, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                                  running ? waitFor(count, rate) : 0, &reader, writeStatus);
        _written += accepted;
        listener.onProgress(_written, running ? _generatedNow() : 0, _underflows);
        // Tested before the failure check: with regeneration the device can finish before all
        // samples are written, which is a normal end.
        if (writeStatus.getCode() == kStatusWriteGenerationFinished &&
            _stream.allowRegeneration != 0)
            return true; // the device generated every sample from what it had
        if (writeStatus.isFatal()) {
            what = "write at sample " + std::to_string(_written);
            status = writeStatus;
            return false;
        }
        if (running && pauseMs > 0) {
            // A slow writer: wait, but not past the end of the generation.
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(pauseMs);
            // Short sleeps, so that a stop or the end of the generation is noticed within a few
            // milliseconds.
            while (std::chrono::steady_clock::now() < until && !stopRequested.load() &&
                   _generatedNow() < _total)
                std::this_thread::sleep_for(kPollInterval);
        }
    }
    // When everything fits in the buffer, the loop ends before its own start is reached, and the
    // start happens here. After a stop request the task is not started at all.
    if (!running && !stopRequested.load()) {
        _task.control(iPrimitiveSupervisor::kControlStart, nullptr, nullptr, status);
        if (status.isFatal()) {
            what = "start";
            return false;
        }
    }
    return true;
}

u64 tCommandLineGeneration::_awaitEnd(const std::atomic<bool>& stopRequested, iListener& listener)
{
    u64 generated = _generatedNow();
    // Only the samples still to come set the deadline: 4000 of 5000 done at 1000 per second leaves
    // 9000 ms. The min keeps the unsigned subtraction from wrapping.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(
                              waitFor(_total - std::min(generated, _total), _device.sampleRate));
    while (generated < _total && !stopRequested.load() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollInterval);
        generated = _generatedNow();
        listener.onProgress(_written, generated, _underflows);
    }
    // Running into the deadline is no error here; a count below _total shows that the generation
    // did not finish.
    return generated;
}
