/*
 * Turns options or a task file into stream and device settings, builds a task from them and reads
 * it piece by piece into a listener. The settings functions are static and touch no task; build
 * takes what they return and must succeed before run, which arms, starts, reads and always stops.
 * The read loop numbers samples by the stream's own read position, so that gaps and repeats after
 * an overwrite can be told from the numbers alone. Scaled runs add a transfer controller and a
 * strategy to the task, raw runs use the stream directly.
 */
#include "tCommandLineAcquisition.h"

#include "taskfile/tTaskFile.h"

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "fell/tArrayWriter.h"
#include "moss/statusEntryNames.h"
#include "scar/invalidParameter.h"
#include "tSimulatedDeviceCatalog.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tInterleavedScalingStrategy.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iBufferInputStreamTransferController.h"
#include "tarn/streams/tDataType.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace nTARN100;
using nGILL100::iPrimitiveSupervisor;
using nTARNSIM100::tSimulatedInputDeviceSettings;

namespace {

// The most a buffer chosen by the command line may take; a larger one must be asked for.
constexpr u64 kMaximumChosenBufferBytes = u64{256} << 20;
// Caps only the read size chosen from the rate; a --read-size given by the user is not held to it.
constexpr u32 kMaximumReadSize = 65536;
// The ceiling for computed timeouts, in milliseconds; _timeoutFor compares with it before
// narrowing to u32.
constexpr u32 kTimeoutLimit = 0xFFFFFFFEu;

// Copies the bytes instead of casting the pointer, because a value inside a record need not be
// aligned for its type. The types used with it are at most 32-bit integers or floating point, so
// f64 holds each value exactly.
template <typename T>
f64 rawAt(const u8* record, u32 offset) noexcept
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return static_cast<f64>(value);
}

// The raw values of count records as f64, record by record.
void widenRaw(const u8* records, u32 count, u32 channelCount, u32 rawType, f64* values) noexcept
{
    // Channels lie side by side in a record. With i16 and 3 channels a record takes 6 bytes, so
    // channel 1 of record 2 is read at byte 2 * 6 + 2 = 14 and goes to values[2 * 3 + 1] =
    // values[7].
    const u32 width = getDataTypeWidth(rawType);
    const u32 recordBytes = width * channelCount;
    for (u32 r = 0; r < count; ++r) {
        const u8* record = records + std::size_t{r} * recordBytes;
        for (u32 c = 0; c < channelCount; ++c) {
            const u32 offset = c * width;
            f64 value = 0.0;
            switch (rawType) {
            case kDataTypeU8:
                value = rawAt<u8>(record, offset);
                break;
            case kDataTypeI8:
                value = rawAt<i8>(record, offset);
                break;
            case kDataTypeU16:
                value = rawAt<u16>(record, offset);
                break;
            case kDataTypeI16:
                value = rawAt<i16>(record, offset);
                break;
            case kDataTypeU32:
                value = rawAt<u32>(record, offset);
                break;
            case kDataTypeI32:
                value = rawAt<i32>(record, offset);
                break;
            case kDataTypeF32:
                value = rawAt<f32>(record, offset);
                break;
            case kDataTypeF64:
                value = rawAt<f64>(record, offset);
                break;
            // A type outside the list leaves the value at 0.0, so every element of values is still
            // written.
            default:
                break;
            }
            values[std::size_t{r} * channelCount + c] = value;
        }
    }
}

// A u64 entry of the status's description, 0 when it has none.
u64 entryU64(const tStatus2& status, u32 number) noexcept
{
    // The kind is checked as well as the number, so an entry holding another kind of value counts
    // as absent.
    const tStatusDescriptionEntry* entry = status.findEntry(number);
    return entry != nullptr && entry->valueKind == tStatusDescriptionEntry::kValueU64
               ? entry->u64Value
               : 0;
}

} // namespace

// Checks the options in turn and stops at the first that fails, with why naming it. The outputs
// may be used only after true: readSize is set before the buffer checks, and stream and device are
// filled before the device has its last say.
bool tCommandLineAcquisition::settingsFromOptions(const tAcquisitionOptions& options,
                                                  tBufferInputStreamUserModeSettings& stream,
                                                  tSimulatedInputDeviceSettings& device,
                                                  u64& samplesWanted, u32& readSize,
                                                  std::string& why)
{
    if (options.channels == 0 || options.channels > tSimulatedDeviceCatalog::kMaximumChannels) {
        why = "--channels: " + std::to_string(options.channels) + " is not 1 to " +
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
    // Only volts need a scalable type; with --raw any type in the catalog passes.
    if (!options.raw && !tSimulatedDeviceCatalog::isScalable(rawType)) {
        why = "--raw-type: " + options.rawType +
              " values are not scaled to volts; use an integer type or --raw";
        return false;
    }
    // Infinity is greater than 0, so the finite test is needed beside the comparison.
    if (!(std::isfinite(options.range) && options.range > 0.0)) {
        why = "--range: must be a positive number of volts";
        return false;
    }
    if (!(std::isfinite(options.rate) &&
          options.rate >= tSimulatedInputDeviceSettings::kMinimumSampleRate &&
          options.rate <= tSimulatedInputDeviceSettings::kMaximumSampleRate)) {
        why = "--rate: must lie within 0.001 to 1e9 samples per second";
        return false;
    }
    // Zero passes and means that no duration was given; the count then comes from --samples.
    if (!std::isfinite(options.duration) || options.duration < 0.0) {
        why = "--duration: must be a positive number of seconds";
        return false;
    }
    if (options.continuous && options.triggered) {
        why = "--trigger: a continuous acquisition has no reference trigger";
        return false;
    }
    // A duration replaces --samples when both are given. It is rounded up so that the time is
    // fully covered: 0.25 s at 10 samples per second is 2.5, which becomes 3 samples.
    u64 samples = options.samples;
    if (options.duration > 0.0) {
        const f64 count = std::ceil(options.duration * options.rate);
        // The limit lies just under 2^64, about 1.845e19, because converting a larger f64 to u64
        // is undefined.
        if (count >= 1.8e19) {
            why = "--duration: too many samples at this rate";
            return false;
        }
        samples = static_cast<u64>(count);
    }
    // For a continuous acquisition 0 is allowed and means reading until stopped.
    if (!options.continuous && samples == 0) {
        why = "a finite acquisition needs --samples or --duration (or use --continuous)";
        return false;
    }
    // A continuous acquisition skips this test, since its pretrigger count is written as 0 below.
    if (options.pretrigger > samples && !options.continuous) {
        why = "--pretrigger: " + std::to_string(options.pretrigger) + " is more than the " +
              std::to_string(samples) + " samples acquired";
        return false;
    }
    // The pretrigger samples must exist before the trigger: with the trigger at sample 100 and 200
    // pretrigger samples, the record would have to begin 100 samples before the first one.
    if (options.triggered && options.triggerSample < options.pretrigger) {
        why = "--trigger: the trigger at sample " + std::to_string(options.triggerSample) +
              " comes before the " + std::to_string(options.pretrigger) + " pretrigger samples";
        return false;
    }

    const u32 recordBytes = getDataTypeWidth(rawType) * options.channels;
    readSize = options.readSize;
    // A tenth of a second per read, kept within 1 to kMaximumReadSize: 1000 samples per second
    // give 100, 5 give 1 instead of 0, and 1e6 give 65536. It is clamped as f64, so the cast
    // cannot overflow.
    if (readSize == 0) {
        const f64 tenth = std::clamp(std::floor(options.rate / 10.0), 1.0, f64{kMaximumReadSize});
        readSize = static_cast<u32>(tenth);
    }
    // A read never asks for more than the whole acquisition; 0 samples means no limit and must not
    // shrink the read to nothing.
    if (samples > 0)
        readSize = static_cast<u32>(std::min<u64>(readSize, samples));
    // A triggered acquisition keeps its whole record in the buffer: the trigger becomes known
    // only once the device has finished.
    const bool keepsRecord = options.triggered && options.pretrigger > 0;
    // The chosen buffer holds four reads or one second, whichever is more: 1000 samples per second
    // with reads of 100 give max(400, 1000) = 1000. A finite acquisition of only 300 samples cuts
    // that to 300, while a triggered record sets it to the full sample count even if that is
    // larger.
    u64 buffer = options.bufferSamples;
    if (buffer == 0) {
        buffer = std::max<u64>(u64{readSize} * 4, static_cast<u64>(std::ceil(options.rate)));
        if (keepsRecord || (!options.continuous && samples < buffer))
            buffer = samples;
        // This limit holds for a chosen size only; one given with --buffer has to meet just the 4
        // GiB limit below.
        if (buffer * recordBytes > kMaximumChosenBufferBytes) {
            why = "--samples: the buffer this needs is over 256 MiB; ask for it with --buffer";
            return false;
        }
    }
    // Only a size given with --buffer can fail here, since a chosen one is at least one read long.
    if (buffer < readSize) {
        why = "--buffer: " + std::to_string(buffer) + " samples do not hold one read of " +
              std::to_string(readSize) + " (--read-size)";
        return false;
    }
    if (keepsRecord && buffer < samples) {
        why = "--buffer: a triggered acquisition keeps its whole record: at least " +
              std::to_string(samples) + " samples";
        return false;
    }
    // The byte size must fit in 32 bits. As a record takes at least one byte, the record count
    // then fits too, which the cast to bufferSizeInSamples relies on.
    if (buffer * recordBytes > 0xFFFFFFFFull) {
        why = "--buffer: " + std::to_string(buffer) + " records do not fit in 4 GiB";
        return false;
    }

    samplesWanted = samples;
    stream.bufferSizeInSamples = static_cast<u32>(buffer);
    stream.sampleSizeInBytes = recordBytes;
    stream.sampleRate = options.rate;
    stream.continuous = options.continuous ? 1 : 0;
    stream.sampleCount = options.continuous ? 0 : samples;
    stream.pretriggerSampleCount = options.continuous ? 0 : options.pretrigger;
    // A triggered record becomes readable only once the device has finished it, so the device
    // must be free to overwrite the samples before the record that nobody reads.
    stream.overwriteMode = options.overwrite || keepsRecord ? 1 : 0;

    // The device gets the same rate, counts and mode as the stream; the two must agree on where
    // the acquisition ends.
    device.channelCount = options.channels;
    device.rawType = rawType;
    device.pattern = pattern;
    device.amplitude = options.amplitude;
    device.frequency = options.frequency;
    device.sampleRate = options.rate;
    device.continuous = options.continuous ? 1 : 0;
    device.sampleCount = options.continuous ? 0 : samples;
    device.pretriggerSampleCount = options.continuous ? 0 : options.pretrigger;
    device.triggerSample = options.triggered ? options.triggerSample : 0;
    // The device has its own rules beyond those above and may name the setting it refuses; field
    // stays null when it names none.
    const char* field = nullptr;
    if (!device.isProducible(&field)) {
        why = std::string("the simulated device cannot produce this: ") +
              (field != nullptr ? field : "its settings");
        return false;
    }
    return true;
}

// _taskStatus is declared before _task in the class and so exists when the task's constructor
// writes to it. A failure there is kept and reported by build.
tCommandLineAcquisition::tCommandLineAcquisition() : _task(_taskStatus) {}

tCommandLineAcquisition::~tCommandLineAcquisition()
{
    // Covers a task that was built but never run. The status is dropped, as a destructor has no
    // caller to report to.
    tStatus2 status;
    _task.teardown(status);
}

// Loads the file into a task that lives only for this call and copies the matching pair of
// settings out of it. Sizes from the file are taken as they are; only the read size is fitted to
// them.
bool tCommandLineAcquisition::settingsFromTaskFile(const std::string& path,
                                                   const tAcquisitionOptions& options,
                                                   tBufferInputStreamUserModeSettings& stream,
                                                   tSimulatedInputDeviceSettings& device,
                                                   u64& samplesWanted, u32& readSize,
                                                   std::string& why, tStatus2& status)
{
    tStatus2 taskStatus;
    nGILL100::tTask task(taskStatus);
    status.merge(taskStatus);
    tTaskFile::load(path, task, why, status);
    if (status.isFatal())
        return false;
    const tBufferInputStreamUserModeSettings* input = nullptr;
    const tSimulatedInputDeviceSettings* source = nullptr;
    // Tries each input stream in turn until one is found whose dispatcher ID belongs to a
    // simulated device; streams served by something else are passed over. The source test in the
    // loop condition also keeps input on the stream that matched, since another round would
    // reassign it.
    for (u32 i = 0; i < task.getPrimitiveCount() && source == nullptr; ++i) {
        input = nBECK100::identityCast<tBufferInputStreamUserModeSettings>(task.getSettings(i));
        for (u32 j = 0; input != nullptr && j < task.getPrimitiveCount(); ++j) {
            const auto* candidate =
                nBECK100::identityCast<tSimulatedInputDeviceSettings>(task.getSettings(j));
            if (candidate != nullptr &&
                candidate->getRuntimePrimitiveID() == input->runtimeDispatcherPrimitiveID)
                source = candidate;
        }
    }
    if (source == nullptr) {
        why = path + ": no buffered input stream served by a simulated input device";
        return false;
    }
    // Copied by value, because input and source point at settings held by the local task, which
    // ends with this function.
    stream = *input;
    device = *source;
    const bool continuous = stream.continuous != 0;
    // Stays 0 for a finite stream, whose own sampleCount build uses instead. For a continuous one
    // --samples comes before --duration here.
    samplesWanted = 0;
    if (continuous && options.samples > 0)
        samplesWanted = options.samples;
    else if (continuous && options.duration > 0.0)
        samplesWanted = static_cast<u64>(std::ceil(options.duration * stream.sampleRate));
    readSize = options.readSize;
    if (readSize == 0)
        readSize = static_cast<u32>(
            std::clamp(std::floor(stream.sampleRate / 10.0), 1.0, f64{kMaximumReadSize}));
    if (!continuous && stream.sampleCount > 0)
        readSize = static_cast<u32>(std::min<u64>(readSize, stream.sampleCount));
    // A read size larger than the buffer is cut down here, not refused: 100 with a buffer of 50
    // becomes 50. The lower bound of 1 matters because a read of 0 samples would never bring the
    // read loop forward.
    readSize = std::max<u32>(std::min(readSize, stream.bufferSizeInSamples), 1);
    return true;
}

bool tCommandLineAcquisition::build(const tBufferInputStreamUserModeSettings& stream,
                                    const tSimulatedInputDeviceSettings& device, bool raw,
                                    f64 range, u64 samplesWanted, u32 readSize, std::string& what,
                                    tStatus2& status)
{
    // The constructor could not report its failure, so it comes out here before the task is
    // touched.
    if (_taskStatus.isFatal()) {
        what = "task";
        status = _taskStatus;
        return false;
    }
    _stream = stream;
    _device = device;
    _raw = raw;
    _readSize = std::max<u32>(readSize, 1);
    _recordBytes = stream.sampleSizeInBytes;
    // 0 is the read loop's sign for no limit. A finite stream's own count wins over samplesWanted.
    _total = stream.continuous != 0 ? samplesWanted : stream.sampleCount;
    // The stream goes first, so that it forwards arm and start to the device before the device
    // sees them itself.
    _stream.setRuntimePrimitiveID(kStreamID);
    // Stream and device name each other by ID. Whatever IDs the settings came with, say from a
    // task file, are replaced, so the lookups by kStreamID and kTransferID in _readAll work for
    // every source of settings.
    _stream.runtimeDispatcherPrimitiveID = kDeviceID;
    _device.setRuntimePrimitiveID(kDeviceID);
    _device.streamPrimitiveID = kStreamID;
    _task.addPrimitive(_stream, tBufferInputStreamUserModeSettings::kSupervisorClassName, status);
    _task.addPrimitive(_device, tSimulatedInputDeviceSettings::kSupervisorClassName, status);
    if (!_raw) {
        // Volts are scaled straight out of the stream's buffer by a transfer controller.
        tTransferStrategyPrimitiveSettings transfer;
        transfer.setRuntimePrimitiveID(kTransferID);
        transfer.streamPrimitiveIDVtr = {kStreamID};
        transfer.sampleSizeVtr = {_recordBytes};
        _task.addPrimitive(
            transfer, tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName,
            status);
    }
    _task.build(status);
    // One status runs through the adds and the build and is tested once, so "build" also stands
    // for a primitive that could not be added.
    if (status.isFatal()) {
        what = "build";
        return false;
    }
    // The strategy turns interleaved raw values into volts from the raw type and the range. It is
    // made once and reused for each read; in raw mode it stays null and _readAll must not use it.
    if (!_raw) {
        const auto rawType = static_cast<tDataType>(_device.rawType);
        _strategy = std::make_unique<tInterleavedScalingStrategy>(
            rawType, _device.channelCount, tChannelLine::fullScale(rawType, range), status);
        if (status.isFatal()) {
            what = "scaling";
            return false;
        }
    }
    return true;
}

// Needs a successful build. It tears the task down at the end, and the overwrite counters are not
// reset, so one object serves one run.
bool tCommandLineAcquisition::run(iListener& listener, const std::atomic<bool>& stopRequested,
                                  std::string& what, tStatus2& status)
{
    _task.control(iPrimitiveSupervisor::kControlArm, nullptr, nullptr, status);
    _task.control(iPrimitiveSupervisor::kControlStart, nullptr, nullptr, status);
    if (status.isFatal()) {
        what = "start";
        return false;
    }
    const bool read = _readAll(listener, stopRequested, what, status);
    // Stop and teardown happen whether or not reading succeeded. They report into a status of
    // their own, so that a read error is not replaced by a later stop error; a stop failure counts
    // only when the reading went well.
    tStatus2 stopStatus;
    _task.control(iPrimitiveSupervisor::kControlStop, nullptr, nullptr, stopStatus);
    _task.teardown(stopStatus);
    if (read && stopStatus.isFatal()) {
        what = "stop";
        status = stopStatus;
        return false;
    }
    return read;
}

// For 1000 samples at 1000 per second this gives 1 s * 2000 + 5000 = 7000 ms. A first triggered
// read with the trigger at 5000 and a record of 2000 samples waits on 7000 samples instead: 19000
// ms.
u32 tCommandLineAcquisition::_timeoutFor(u64 samples, bool first) const noexcept
{
    // The time the samples take at the rate, twice over, and five seconds for a loaded machine;
    // the first read of a triggered acquisition waits for the device to finish its record.
    f64 seconds = static_cast<f64>(samples) / _stream.sampleRate;
    if (first && _stream.pretriggerSampleCount > 0)
        seconds =
            static_cast<f64>(_device.triggerSample + _stream.sampleCount) / _stream.sampleRate;
    const f64 milliseconds = seconds * 2000.0 + 5000.0;
    // Slow rates can push the time past what u32 holds, so the limit is applied before the cast.
    return milliseconds >= kTimeoutLimit ? kTimeoutLimit : static_cast<u32>(milliseconds);
}

// Each pass reads one piece, asks the stream where the read ended, drops what was already
// delivered, reports a gap, and hands the rest to the listener. nextSample is the number the
// listener expects next and only grows; every decision about repeats, gaps and the end is made
// against it.
bool tCommandLineAcquisition::_readAll(iListener& listener, const std::atomic<bool>& stopRequested,
                                       std::string& what, tStatus2& status)
{
    tStatus2 viewStatus;
    auto* supervisor = nBECK100::identityCast<iBufferInputStreamPrimitiveSupervisor>(
        _task.getSupervisor(kStreamID));
    iBufferInputStream* stream =
        supervisor != nullptr ? supervisor->getBufferInputStreamPtr(viewStatus) : nullptr;
    if (stream == nullptr) {
        what = "stream";
        status = viewStatus;
        // The interface can be missing without any call having failed; an error is raised then, so
        // that false never comes with a status that looks like success.
        if (status.isNotFatal())
            raiseInvalidParameter(status, "tarn", __FILE__, __LINE__, "tCommandLineAcquisition",
                                  "stream");
        return false;
    }
    // Scaled reads go through the transfer controller, which hands the stream's records to the
    // strategy window by window; raw reads copy the records.
    iTransferController* controller = nullptr;
    iInputTransferStrategy* transfer = nullptr;
    iBufferInputStreamTransferController* locations = nullptr;
    // Both interfaces come from the one transfer primitive that build added under kTransferID: one
    // to steer where and how long to read, the other to do the scaled read.
    if (!_raw) {
        controller = transferControllerOf(_task, kTransferID, viewStatus);
        transfer = inputTransferOf(_task, kTransferID, viewStatus);
        locations = nBECK100::identityCast<iBufferInputStreamTransferController>(controller);
        if (locations == nullptr || transfer == nullptr) {
            what = "transfer controller";
            status = viewStatus;
            if (status.isNotFatal())
                raiseInvalidParameter(status, "tarn", __FILE__, __LINE__, "tCommandLineAcquisition",
                                      "transfer");
            return false;
        }
    }
    const u32 channels = _device.channelCount;
    const bool triggered = _stream.pretriggerSampleCount > 0;
    // Times count from the reference trigger when there is one, else from the first sample.
    const f64 timeZero = triggered ? static_cast<f64>(_device.triggerSample) : 0.0;
    const f64 period = 1.0 / _stream.sampleRate;
    // Both buffers hold one read and are used again for the next. Blocks point into them, so a
    // listener must use or copy the data before onBlock returns. Raw runs fill values too, through
    // widenRaw.
    std::vector<u8> records(std::size_t{_readSize} * _recordBytes);
    std::vector<f64> values(std::size_t{_readSize} * channels);

    // The first triggered read is placed relative to the record's start; later ones simply follow
    // the read position.
    tReadLocation::tReference reference = triggered ? tReadLocation::kReadFromFirstPretriggerSample
                                                    : tReadLocation::kReadFromCurrentReadPosition;
    i32 offset = 0;
    bool started = !triggered; // the first sample's number is known (0) or not yet
    u64 firstSample = 0;
    u64 nextSample = 0;
    // Samples read or lost, from the first on; the run ends at firstSample + _total.
    auto delivered = [&] { return nextSample - firstSample; };
    // The stop flag is looked at between reads only, so a stop can take as long as the read in
    // progress.
    while ((_total == 0 || delivered() < _total) && !stopRequested.load()) {
        // The last read is cut to what is left: with a total of 1050 and 1000 delivered, a read
        // size of 100 becomes 50.
        const u32 count = _total == 0
                              ? _readSize
                              : static_cast<u32>(std::min<u64>(_readSize, _total - delivered()));
        tStatus2 readStatus;
        const u32 timeoutMs = _timeoutFor(count, !started);
        u32 got = 0;
        if (_raw) {
            nFELL100::tArrayWriter<u8> destination(records.data(), count * _recordBytes);
            got = stream->readSamples(0, count, reference, offset, timeoutMs, &destination, nullptr,
                                      readStatus);
        } else {
            // The scaled read takes no position or timeout of its own, so both are set on the
            // controller before each one. The controller counts seconds, whereas readSamples
            // counts milliseconds.
            locations->setReadLocation(reference, readStatus);
            locations->setReadLocationOffset(offset, readStatus);
            controller->setTimeout(static_cast<f64>(timeoutMs) / 1000.0, readStatus);
            _strategy->setDestination(values.data(), values.size());
            got = transfer->readScaledSamples(count, _strategy.get(), nullptr, readStatus);
        }
        tStatus2 numberStatus;
        // Asked right after the read, before anything moves the position again: it is the number
        // of the sample after the last one read. With 1500 here and 500 read, the piece began at
        // 1000.
        const u64 after = stream->getSampleNumber(0, tReadLocation::kReadFromCurrentReadPosition, 0,
                                                  numberStatus);
        // Tested by code ahead of the general failure check, because an overwrite does not end the
        // run. nextSample stays where it was, so the next good read shows the gap: expecting 1000
        // and getting 4000 reports 3000 lost from 1000 on.
        if (readStatus.getCode() == kStatusReadOverwritten) {
            // What this read delivered may have been written over while it was copied: it is
            // dropped, and reading goes on from the newest samples.
            ++_overwrites;
            const u64 lost = entryU64(readStatus, kEntryLostSamples);
            _reportedLost += lost;
            listener.onLossReport(lost, entryU64(readStatus, kEntryFirstValidSample),
                                  entryU64(readStatus, kEntryLossWritePosition));
            reference = tReadLocation::kReadFromMostRecentSample;
            // Steps back by one read so that data is already there, but by no more than half the
            // buffer, to keep a distance from the device's writing. A read of 100 in a buffer of
            // 1000 goes back 100, a read of 800 only 500. Half of any u32 fits in i32, so the
            // negation cannot overflow.
            offset = -static_cast<i32>(std::min<u32>(count, _stream.bufferSizeInSamples / 2));
            listener.onProgress(delivered(), _overwrites);
            continue;
        }
        u64 first = after - got;
        u32 fresh = got;
        if (started && first < nextSample) {
            // Resumed at the newest samples, the read went back over some delivered already.
            const u32 repeated = static_cast<u32>(std::min<u64>(got, nextSample - first));
            if (_raw)
                std::memmove(records.data(), records.data() + std::size_t{repeated} * _recordBytes,
                             std::size_t{got - repeated} * _recordBytes);
            else
                std::memmove(values.data(), values.data() + std::size_t{repeated} * channels,
                             std::size_t{got - repeated} * channels * sizeof(f64));
            first += repeated;
            fresh -= repeated;
        }
        // An empty read, or one made up of repeats only, leaves nothing to deliver.
        if (fresh > 0) {
            // The first triggered read settles the number the record starts at; the run's end and
            // delivered() count from there.
            if (!started) {
                started = true;
                firstSample = first;
                nextSample = first;
            }
            // Past an overwrite, reading resumes at the newest samples: the gap is lost, and
            // what lies beyond the samples asked for is not delivered.
            const u64 end = _total == 0 ? ~u64{0} : firstSample + _total;
            // Cutting at end keeps the loss within the run. With a total of 10000, 9000 expected
            // and a read starting at 12000, 1000 samples are reported lost, kept is 0 and the loop
            // ends.
            const u64 from = std::min(first, end);
            if (from > nextSample) {
                listener.onOverwrite(nextSample, from - nextSample);
                nextSample = from;
            }
            const u32 kept = static_cast<u32>(std::min<u64>(fresh, end - from));
            // When something is kept, from equals first, so the data at the front of the buffers
            // belongs to sample first.
            if (kept > 0) {
                if (_raw)
                    widenRaw(records.data(), kept, channels, _device.rawType, values.data());
                tSampleBlock block;
                block.firstSample = first;
                block.count = kept;
                block.channelCount = channels;
                // Samples before the trigger get negative times: sample 150 with the trigger at
                // 200 and 1000 samples per second lies at -0.05 s.
                block.firstTime = (static_cast<f64>(first) - timeZero) * period;
                block.samplePeriod = period;
                block.rawRecords = _raw ? records.data() : nullptr;
                block.recordBytes = _recordBytes;
                block.values = &values;
                block.raw = _raw;
                listener.onBlock(block);
                nextSample = first + kept;
            }
        }
        listener.onProgress(delivered(), _overwrites);
        // Checked only after delivery, so samples that came with a failing read still reach the
        // listener, and the message names the sample after them.
        if (readStatus.isFatal()) {
            what = "read at sample " + std::to_string(nextSample);
            status = readStatus;
            return false;
        }
        // Undoes the step back after an overwrite; otherwise each read would jump to the newest
        // samples again.
        reference = tReadLocation::kReadFromCurrentReadPosition;
        offset = 0;
    }
    // A requested stop ends here too and counts as success.
    return true;
}
