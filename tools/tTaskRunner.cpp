/*
 * Drives a task through its whole life and records what its input streams deliver. run() builds
 * the task, pairs each input stream with a report and a private reader, arms and starts, hands the
 * readers to _read(), then stops and tears down. _read() takes the streams in turn, one piece
 * each, updating the reports through the readers' pointers and passing decoded values to the
 * channel summaries. printSummary() prints the reports that the latest run left.
 */
#include "tTaskRunner.h"

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "fell/tArrayWriter.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tSampleBlock.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/tDataType.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

using nGILL100::iPrimitiveSupervisor;
using nTARN100::iBufferInputStream;
using nTARN100::tReadLocation;

namespace {

using tClock = std::chrono::steady_clock;

// The longest a single read waits, and the pieces a continuous stream is read in time.
constexpr u32 kTimeoutLimitMs = 600000;
// A continuous stream waits at most this long per read, so the loop gets back to its deadline
// check even when no samples come.
constexpr u32 kContinuousTimeoutMs = 200;
constexpr u32 kMaximumReadRecords = 65536;

// Channels lie packed in the record, each of the same width: channel 3 of an i16 record starts at
// byte 6. No alignment is assumed.
f64 rawValue(const u8* record, u32 type, u32 channel)
{
    const u32 width = nTARN100::getDataTypeWidth(type);
    const u8* at = record + std::size_t{channel} * width;
    // The argument serves only to pick the type; its zero is overwritten by the bytes of the
    // record. Each of these types converts to f64 without loss.
    auto load = [at](auto value) {
        std::memcpy(&value, at, sizeof value);
        return static_cast<f64>(value);
    };
    switch (type) {
    case nTARN100::kDataTypeU8:
        return load(u8{});
    case nTARN100::kDataTypeI8:
        return load(i8{});
    case nTARN100::kDataTypeU16:
        return load(u16{});
    case nTARN100::kDataTypeI16:
        return load(i16{});
    case nTARN100::kDataTypeU32:
        return load(u32{});
    case nTARN100::kDataTypeI32:
        return load(i32{});
    case nTARN100::kDataTypeF32:
        return load(f32{});
    default:
        return load(f64{});
    }
}

const char* typeName(u32 type)
{
    switch (type) {
    case nTARN100::kDataTypeU8:
        return "u8";
    case nTARN100::kDataTypeI8:
        return "i8";
    case nTARN100::kDataTypeU16:
        return "u16";
    case nTARN100::kDataTypeI16:
        return "i16";
    case nTARN100::kDataTypeU32:
        return "u32";
    case nTARN100::kDataTypeI32:
        return "i32";
    case nTARN100::kDataTypeF32:
        return "f32";
    default:
        return "f64";
    }
}

} // namespace

// The reading state of one stream during a run. The counts that outlive the run are in the report
// it points to; position, buffers and layout stay here.
struct tTaskRunner::tReader
{
    iBufferInputStream* stream = nullptr;
    // Points into _reports and does not own it, so that vector must not reallocate while readers
    // exist.
    tStreamReport* report = nullptr;
    u32 bufferSamples = 0;
    bool triggered = false;
    bool started = false;  // a sample has been read, so the next one's number is known
    bool finished = false; // a finite acquisition read whole, or a stream that failed
    u64 nextSample = 0;
    u64 triggerSample = 0; // of the simulated device, for the first read's time-out
    u32 channelCount = 0;  // of the record layout, 0 when unknown
    // Where the next read begins. _read() sets both back to the current position after a read,
    // except after an overwrite, when it jumps to the newest samples.
    tReadLocation::tReference reference = tReadLocation::kReadFromCurrentReadPosition;
    i32 offset = 0;
    std::vector<u8> records;
    std::vector<f64> values;

    // The time a read of count samples may take: at the rate twice over, with five seconds for
    // a loaded machine; the first read of a triggered acquisition waits for the whole record.
    u32 timeoutFor(u32 count) const
    {
        if (report->continuous)
            return kContinuousTimeoutMs;
        // A rate of zero or less would make the division below meaningless, so one sample per
        // second is assumed.
        const f64 rate = report->sampleRate > 0.0 ? report->sampleRate : 1.0;
        f64 samples = static_cast<f64>(count);
        // At 1000 samples/s a piece of 1000 gets 1 * 2000 + 5000 = 7000 ms. With triggerSample
        // 5000 and 1000 samples wanted, the first read gets 6 * 2000 + 5000 = 17000 ms.
        if (!started && triggered)
            samples = static_cast<f64>(triggerSample + report->wanted);
        const f64 milliseconds = samples / rate * 2000.0 + 5000.0;
        // Compared before the cast, since an f64 beyond the u32 range must not be converted.
        return milliseconds >= kTimeoutLimitMs ? kTimeoutLimitMs : static_cast<u32>(milliseconds);
    }
};

bool tTaskRunner::run(nGILL100::tTask& task, std::string& what, tStatus2& status)
{
    _reports.clear();
    task.build(status);
    if (status.isFatal()) {
        char text[512];
        task.getFailure().format(text, sizeof text);
        what = std::string("build: ") + text;
        return false;
    }

    // The input streams, each with what its settings and its simulated device tell.
    std::vector<tReader> readers;
    // Reserves for the most reports there can be, one per primitive, so that emplace_back never
    // moves those the readers already point to.
    _reports.reserve(task.getPrimitiveCount());
    for (u32 i = 0; i < task.getPrimitiveCount(); ++i) {
        const nGILL100::iPrimitiveSettings* settings = task.getSettings(i);
        const auto* input =
            nBECK100::identityCast<nTARN100::tBufferInputStreamUserModeSettings>(settings);
        auto* supervisor = nBECK100::identityCast<nTARN100::iBufferInputStreamPrimitiveSupervisor>(
            task.getSupervisor(settings->getRuntimePrimitiveID()));
        // Only primitives with both the input stream settings and the matching supervisor are
        // read; the others are passed over.
        if (input == nullptr || supervisor == nullptr)
            continue;
        tStatus2 viewStatus;
        tReader reader;
        reader.stream = supervisor->getBufferInputStreamPtr(viewStatus);
        // A stream that gives no pointer gets neither reader nor report, and the run goes on
        // without it.
        if (reader.stream == nullptr)
            continue;
        tStreamReport& report = _reports.emplace_back();
        report.runtimePrimitiveID = input->getRuntimePrimitiveID();
        report.continuous = input->continuous != 0;
        report.sampleRate = input->sampleRate;
        report.recordBytes = input->sampleSizeInBytes;
        report.wanted = report.continuous ? 0 : input->sampleCount;
        reader.report = &report;
        reader.bufferSamples = input->bufferSizeInSamples;
        // Only a finite acquisition with pretrigger samples counts as triggered. Its first read
        // starts at the first pretrigger sample, and later ones follow on from there.
        reader.triggered = !report.continuous && input->pretriggerSampleCount > 0;
        if (reader.triggered)
            reader.reference = tReadLocation::kReadFromFirstPretriggerSample;
        // Looks for the simulated device whose ID the stream names as its dispatcher. Without one
        // the stream is still read and counted, but its values are not decoded.
        for (u32 j = 0; j < task.getPrimitiveCount(); ++j) {
            const auto* device = nBECK100::identityCast<nTARNSIM100::tSimulatedInputDeviceSettings>(
                task.getSettings(j));
            if (device == nullptr ||
                device->getRuntimePrimitiveID() != input->runtimeDispatcherPrimitiveID)
                continue;
            reader.triggerSample = device->triggerSample;
            const u32 width = nTARN100::getDataTypeWidth(device->rawType);
            // The device's layout is used only if it accounts for the whole record: four i16
            // channels need recordBytes to be 8. Otherwise channelCount stays 0 and summary null,
            // which keeps _read() from decoding records of another shape.
            if (width != 0 && std::size_t{device->channelCount} * width == report.recordBytes) {
                reader.channelCount = device->channelCount;
                report.rawType = device->rawType;
                report.summary = std::make_shared<tChannelSummary>(device->channelCount);
            }
        }
        readers.push_back(std::move(reader));
    }

    task.control(iPrimitiveSupervisor::kControlArm, nullptr, nullptr, status);
    // Start is sent only after arming succeeded; a failure of either is reported as "start".
    if (status.isNotFatal())
        task.control(iPrimitiveSupervisor::kControlStart, nullptr, nullptr, status);
    bool ran = status.isNotFatal();
    if (!ran)
        what = "start";
    // Building, arming and starting are over by now, so the elapsed time covers the reading alone.
    const tClock::time_point begin = tClock::now();
    if (ran)
        ran = _read(readers, what, status);
    _elapsed = std::chrono::duration<f64>(tClock::now() - begin).count();

    // Stop and teardown also run after a failed start or read. They use their own status, so that
    // the first failure reaches the caller unchanged; a stop failure is reported only when all
    // before it went well.
    tStatus2 stopStatus;
    task.control(iPrimitiveSupervisor::kControlStop, nullptr, nullptr, stopStatus);
    task.teardown(stopStatus);
    if (ran && stopStatus.isFatal()) {
        what = "stop";
        status = stopStatus;
        return false;
    }
    return ran;
}

bool tTaskRunner::_read(std::vector<tReader>& readers, std::string& what, tStatus2& status)
{
    // A negative duration is taken as zero, in which case continuous streams are not read at all.
    const tClock::time_point deadline =
        tClock::now() + std::chrono::duration_cast<tClock::duration>(
                            std::chrono::duration<f64>(std::max(_duration, 0.0)));
    // With no stream to wait for, the task is simply left running until the deadline.
    if (readers.empty()) {
        std::this_thread::sleep_until(deadline);
        return true;
    }
    for (;;) {
        // Stays false when a pass finds each stream finished or, if continuous, past the deadline;
        // that ends the loop. Reads block one after another, so a stream that waits holds up the
        // rest.
        bool active = false;
        for (tReader& reader : readers) {
            tStreamReport& report = *reader.report;
            if (reader.finished || (report.continuous && tClock::now() >= deadline))
                continue;
            active = true;
            // Lost samples count towards a finite total because they can no longer arrive: of 1000
            // wanted, 600 read and 100 lost leave 300.
            const u64 remaining =
                report.continuous ? kMaximumReadRecords : report.wanted - report.read - report.lost;
            // At most a quarter of the buffer is asked for at once, so a 10000-sample buffer is
            // read by 2500. The lower bound of 1 keeps buffers of under four samples from giving
            // empty reads.
            const u32 piece =
                std::max<u32>(1, std::min<u32>(reader.bufferSamples / 4, kMaximumReadRecords));
            const u32 count = static_cast<u32>(std::min<u64>(remaining, piece));
            reader.records.resize(std::size_t{count} * report.recordBytes);
            nFELL100::tArrayWriter<u8> destination(reader.records.data(),
                                                   static_cast<u32>(reader.records.size()));
            tStatus2 readStatus;
            const u32 got = reader.stream->readSamples(0, count, reader.reference, reader.offset,
                                                       reader.timeoutFor(count), &destination,
                                                       nullptr, readStatus);
            tStatus2 numberStatus;
            // The position after the read is the number of the next sample, from which the first
            // delivered one is worked out below.
            const u64 after = reader.stream->getSampleNumber(
                0, tReadLocation::kReadFromCurrentReadPosition, 0, numberStatus);
            if (readStatus.getCode() == nTARN100::kStatusReadOverwritten) {
                // What this read delivered may have been written over while it was copied: it
                // is dropped, and reading goes on from the newest samples.
                ++report.overwrites;
                // Nothing is added to lost here. Once reading has started, nextSample still marks
                // the end of the last good piece, so the next good read counts the dropped and
                // skipped samples as one gap.
                reader.reference = tReadLocation::kReadFromMostRecentSample;
                // Steps back by one piece from the newest sample. Half the buffer is the smaller
                // figure only for buffers of under two samples, since count is otherwise at most a
                // quarter.
                reader.offset = -static_cast<i32>(std::min<u32>(count, reader.bufferSamples / 2));
                continue;
            }
            reader.reference = tReadLocation::kReadFromCurrentReadPosition;
            reader.offset = 0;
            if (got > 0) {
                const u64 first = after - got;
                // Numbering starts at the first sample delivered, so whatever came before it is
                // not counted as lost.
                if (!reader.started) {
                    reader.started = true;
                    reader.nextSample = first;
                }
                // If nextSample is 1000 and this piece begins at 5000, then 4000 samples are lost.
                if (first > reader.nextSample)
                    report.lost += first - reader.nextSample;
                reader.nextSample = after;
                report.read += got;
                if (report.summary != nullptr) {
                    // Sized to the samples delivered, not to those asked for, so a short read
                    // leaves no old values at the end.
                    reader.values.resize(std::size_t{got} * reader.channelCount);
                    for (u32 r = 0; r < got; ++r) {
                        const u8* record =
                            reader.records.data() + std::size_t{r} * report.recordBytes;
                        for (u32 c = 0; c < reader.channelCount; ++c)
                            reader.values[std::size_t{r} * reader.channelCount + c] =
                                rawValue(record, report.rawType, c);
                    }
                    // The block only points to reader.values, which the next piece of this stream
                    // overwrites.
                    tSampleBlock block;
                    block.count = got;
                    block.channelCount = reader.channelCount;
                    block.values = &reader.values;
                    block.raw = true;
                    report.summary->add(block);
                }
            }
            const bool timedOut = readStatus.getCode() == nTARN100::kStatusReadTimedOut;
            // A time-out is normal for a continuous stream, and the loop just comes round again;
            // for a finite one it ends the run. Samples that came with a failing read are already
            // counted and summarised by now.
            if (readStatus.isFatal() && !(timedOut && report.continuous)) {
                what = "read of stream " + std::to_string(report.runtimePrimitiveID);
                status = readStatus;
                return false;
            }
            // Reading and losing samples both bring a finite stream to its end, so gaps cannot
            // keep it waiting.
            if (!report.continuous && report.read + report.lost >= report.wanted)
                reader.finished = true;
        }
        if (!active)
            return true;
    }
}

// Before the first run it prints a time of zero and no streams.
void tTaskRunner::printSummary(std::FILE* out) const
{
    std::fprintf(out, "ran for %.3f s\n", _elapsed);
    for (const tStreamReport& report : _reports) {
        if (report.continuous)
            std::fprintf(out, "stream %u: %llu samples read (continuous)",
                         report.runtimePrimitiveID, static_cast<unsigned long long>(report.read));
        else
            std::fprintf(out, "stream %u: %llu of %llu samples read", report.runtimePrimitiveID,
                         static_cast<unsigned long long>(report.read),
                         static_cast<unsigned long long>(report.wanted));
        // Completes the line begun by either branch above, which is why neither of them ends in a
        // newline.
        std::fprintf(out, " at %g samples/s, %u-byte records, %llu lost in %u overwrites\n",
                     report.sampleRate, report.recordBytes,
                     static_cast<unsigned long long>(report.lost), report.overwrites);
        if (report.summary != nullptr)
            report.summary->print(out, std::string("raw ") + typeName(report.rawType));
    }
}
