// The transfer controllers against what a client would write without them. Eight interleaved i16
// channels (16-byte records), 4096 records per transfer, v = raw * m + b into doubles and back:
//   BM_ReadScaled                   readScaledSamples from a free-running simulated device
//   BM_Baseline_ReadRawThenConvert  readSamples into a temporary array, then the plain loop
//   BM_ReadScaledBuffered           readScaledSamples of records already in the ring, one thread
//   BM_Baseline_ConvertLoop         the plain loop over the same bytes
//   BM_WriteScaled                  writeScaledSamples into a running output stream
//   BM_Baseline_ConvertThenWriteRaw the plain loop into a temporary array, then writeRawSamples
//   BM_GenericRead3                 readRawSamples of the generic controller over three streams
//   BM_Baseline_ThreeStreamReads    the same three streams' readSamples called one after another
// Items are samples (records); the figures to compare are each pair's items per second.
#include "cairn/tTask.h"
#include "fell/tArrayReader.h"
#include "fell/tArrayWriter.h"
#include "sim/simLibraryName.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tInterleavedOutputScalingStrategy.h"
#include "tarn/client/tInterleavedScalingStrategy.h"
#include "tarn/client/tLibraries.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "tarn/streams/iBufferInputStreamTransferController.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/tDataType.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "transfer/tInputStreamTransferController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace nTARN100;

constexpr u32 kChannels = 8; // i16 each
constexpr u32 kRecordBytes = kChannels * 2;
constexpr u32 kBufferSamples = 65536;
constexpr u32 kPieceSamples = kBufferSamples / 16;
// The IDs link the primitives of one task: the stream names the device as its dispatcher, the
// device names the stream, and the transfer lists the stream. The same numbers find the stream and
// the controller again after the build.
constexpr u32 kStreamID = 1;
constexpr u32 kDeviceID = 2;
constexpr u32 kTransferID = 3;
// The same wish, to wait without a limit, in two units: a stream's readSamples takes milliseconds,
// a controller's setTimeout takes seconds.
constexpr u32 kInfiniteMs = 0xFFFFFFFF;
constexpr f64 kInfiniteSeconds = std::numeric_limits<f64>::infinity();
// Raw counts to volts over a range of 10 V: 16384 becomes 5.0 and -32768 becomes -10.0. The output
// benchmarks use the inverse of this line.
const tChannelLine kLine{10.0 / 32768.0, 0.0};

// The library and the simulator, loaded once for the program.
tLibraries& libraries()
{
    // The status is declared before the libraries object, so it is constructed first and destroyed
    // last and outlives the object that was given it.
    static tStatus2 status;
    static tLibraries loaded({nTARNSIM100::kLibraryFileName}, status);
    return loaded;
}

void finish(benchmark::State& state, u32 count)
{
    state.SetItemsProcessed(static_cast<i64>(state.iterations()) * count);
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * count * kRecordBytes);
}

// The plain loops a client writes: every raw value of the records to a double, and back with
// rounding half away from zero.
void convertIn(const i16* raw, f64* values, u32 count) noexcept
{
    // The loop runs over values, not records: 4096 records are 32768 conversions.
    for (u32 k = 0; k < count * kChannels; ++k)
        values[k] = static_cast<f64>(raw[k]) * kLine.m + kLine.b;
}

// The line is a parameter here, so the caller works out the inverse once instead of once per call.
// The scaled values have to fit an i16, since nothing is clamped; volts() peaks at 8 V, which is
// about 26214.
void convertOut(const f64* values, i16* raw, u32 count, const tChannelLine& line) noexcept
{
    for (u32 k = 0; k < count * kChannels; ++k) {
        const f64 x = values[k] * line.m + line.b;
        // Adding half with the sign of x and then truncating rounds halves away from zero: 2.5
        // becomes 3.0 and then 3, -2.5 becomes -3, and 2.4 becomes 2.9 and then 2.
        raw[k] = static_cast<i16>(static_cast<i32>(x + std::copysign(0.5, x)));
    }
}

// A task of a buffered stream, its simulated device and a buffered transfer controller over it.
class tTransferTask
{
public:
    tTransferTask(const nGILL100::iPrimitiveSettings& stream, const char* streamClass,
                  const nGILL100::iPrimitiveSettings& device, const char* deviceClass,
                  const char* transferClass)
        : _task(_status)
    {
        // The transfer primitive is the same for input and output; only the class name passed in
        // decides which controller is made. Its record size has to match that of the stream.
        tTransferStrategyPrimitiveSettings transfer;
        transfer.setRuntimePrimitiveID(kTransferID);
        transfer.streamPrimitiveIDVtr = {kStreamID};
        transfer.sampleSizeVtr = {kRecordBytes};
        _task.addPrimitive(stream, streamClass, _status);
        _task.addPrimitive(device, deviceClass, _status);
        _task.addPrimitive(transfer, transferClass, _status);
        _task.build(_status);
        // The controller can be looked up only once the task is built. It stays null after a
        // failure, which ok() reports, and the timeout is set only when there is a controller to
        // take it.
        _controller = transferControllerOf(_task, kTransferID, _status);
        if (_controller != nullptr)
            _controller->setTimeout(kInfiniteSeconds, _status);
    }
    // This also runs when arming or starting failed, because the functions that make a task drop
    // it then. The local status keeps an earlier error from being handed to the stop and the
    // teardown.
    ~tTransferTask()
    {
        tStatus2 status;
        _task.control(kControlStop, nullptr, nullptr, status);
        _task.teardown(status);
    }
    // A copy would stop and tear down the same task a second time.
    tTransferTask(const tTransferTask&) = delete;
    tTransferTask& operator=(const tTransferTask&) = delete;

    // To be tested before controller() is called, which dereferences the pointer without a check.
    bool ok() const noexcept { return _controller != nullptr && _status.isNotFatal(); }
    nGILL100::tTask& task() noexcept { return _task; }
    iTransferController& controller() noexcept { return *_controller; }
    // Each control reports through its own status, so a refused code does not change what ok()
    // says about the build.
    bool control(u32 code)
    {
        tStatus2 status;
        _task.control(code, nullptr, nullptr, status);
        return status.isNotFatal();
    }

private:
    // The task is constructed from _status, so _status has to stay declared above it.
    tStatus2 _status;
    nGILL100::tTask _task;
    iTransferController* _controller = nullptr;
};

// Continuous or finite acquisition of the eight channels from a free-running device.
std::unique_ptr<tTransferTask> acquisition(bool continuous)
{
    tBufferInputStreamUserModeSettings stream;
    stream.setRuntimePrimitiveID(kStreamID);
    stream.runtimeDispatcherPrimitiveID = kDeviceID;
    stream.bufferSizeInSamples = kBufferSamples;
    stream.sampleSizeInBytes = kRecordBytes;
    // Stream and device are told the same mode and the same count. The finite form stops after
    // exactly one buffer, 65536 records, so all of them fit in the ring together.
    stream.continuous = continuous ? 1 : 0;
    stream.sampleCount = continuous ? 0 : kBufferSamples;
    nTARNSIM100::tSimulatedInputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.streamPrimitiveID = kStreamID;
    device.channelCount = kChannels;
    device.rawType = kDataTypeI16;
    device.pattern = nTARNSIM100::tSamplePattern::kPatternSine;
    device.freeRunning = 1;
    device.samplesPerPublication = kPieceSamples;
    device.continuous = continuous ? 1 : 0;
    device.sampleCount = continuous ? 0 : kBufferSamples;
    auto task = std::make_unique<tTransferTask>(
        stream, tBufferInputStreamUserModeSettings::kSupervisorClassName, device,
        nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
        tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName);
    // The order matters and each step depends on the one before: arm only a task that was built,
    // start only one that was armed. On failure the returned null destroys the task, which stops
    // it and tears it down.
    if (!task->ok() || !task->control(kControlArm) || !task->control(kControlStart))
        return nullptr;
    return task;
}

// ----- reads from a free-running device -----

// The measured loop of both scaled-read benchmarks: count records per iteration, read scaled into
// interleaved volts through the controller's strategy view.
void readScaledEachIteration(benchmark::State& state, iInputTransferStrategy& transfer, u32 count,
                             tStatus2& status)
{
    tInterleavedScalingStrategy strategy(kDataTypeI16, kChannels, kLine, status);
    std::vector<f64> values(std::size_t{count} * kChannels);
    // The destination is set once for all iterations, and it has to hold count * kChannels
    // doubles, 32768 for 4096 records. Each read is expected to fill it whole.
    strategy.setDestination(values.data(), values.size());
    for (auto _ : state) {
        const u32 got = transfer.readScaledSamples(count, &strategy, nullptr, status);
        // A short read ends the run, because finish() credits the full count to each iteration.
        if (got != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
        benchmark::DoNotOptimize(values.data());
    }
    finish(state, count);
}

void BM_ReadScaled(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    // Called for its effect: the libraries have to be loaded before the acquisition builds its
    // task.
    libraries();
    std::unique_ptr<tTransferTask> task = acquisition(true);
    tStatus2 status;
    // A missing task leaves transfer null, so the one test below covers both a failed start and a
    // failed lookup. The pointer belongs to the task, which therefore has to live until the loop
    // is over.
    iInputTransferStrategy* transfer =
        task != nullptr ? inputTransferOf(task->task(), kTransferID, status) : nullptr;
    if (transfer == nullptr) {
        state.SkipWithError("the acquisition could not be started");
        return;
    }
    readScaledEachIteration(state, *transfer, count, status);
}

void BM_Baseline_ReadRawThenConvert(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    libraries();
    std::unique_ptr<tTransferTask> task = acquisition(true);
    tStatus2 status;
    iBufferInputStream* stream =
        task != nullptr ? inputStreamOf(task->task(), kStreamID, status) : nullptr;
    if (stream == nullptr) {
        state.SkipWithError("the acquisition could not be started");
        return;
    }
    std::vector<i16> raw(std::size_t{count} * kChannels);
    std::vector<f64> values(raw.size());
    // The writer sees the i16 array as bytes, 65536 of them for 4096 records, because the stream
    // deals in records of bytes and knows nothing of channels.
    nFELL100::tArrayWriter<u8> destination(reinterpret_cast<u8*>(raw.data()), count * kRecordBytes);
    for (auto _ : state) {
        destination.reset(status);
        // This read goes straight to the stream and bypasses the controller that the task also
        // holds, so the conversion below is the only scaling done in this loop.
        const u32 got = stream->readSamples(0, count, tReadLocation::kReadFromCurrentReadPosition,
                                            0, kInfiniteMs, &destination, nullptr, status);
        if (got != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
        convertIn(raw.data(), values.data(), count);
        benchmark::DoNotOptimize(values.data());
    }
    finish(state, count);
}

// ----- reads of records already in the ring -----

// A finite acquisition of one whole buffer, waited for until it is complete: from then on every
// read of the first records finds them in the ring, and no other thread runs.
std::unique_ptr<tTransferTask> completeAcquisition()
{
    std::unique_ptr<tTransferTask> task = acquisition(false);
    if (task == nullptr)
        return nullptr;
    tStatus2 status;
    iBufferInputStream* stream = inputStreamOf(task->task(), kStreamID, status);
    // The wait is bounded, so an acquisition that stalls makes the benchmark report an error after
    // 30 s instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The count is polled every millisecond until it reaches 65536. A failed status ends the loop
    // as well, and the return below then yields null.
    while (stream != nullptr && status.isNotFatal() &&
           stream->getAcquiredSampleCount(status) < kBufferSamples) {
        if (std::chrono::steady_clock::now() > deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The move has to be written out: inside a conditional expression the local is not moved by
    // itself, and a unique_ptr cannot be copied. Only ownership changes hands, so the task object
    // stays where it is.
    return status.isNotFatal() && stream != nullptr ? std::move(task) : nullptr;
}

void BM_ReadScaledBuffered(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    libraries();
    std::unique_ptr<tTransferTask> task = completeAcquisition();
    tStatus2 status;
    iInputTransferStrategy* transfer =
        task != nullptr ? inputTransferOf(task->task(), kTransferID, status) : nullptr;
    // The read location is set through the buffered controller's own interface, so the general
    // controller is cast to it; a null result is caught below together with a missing transfer.
    auto* buffered =
        task != nullptr
            ? nBECK100::identityCast<iBufferInputStreamTransferController>(&task->controller())
            : nullptr;
    if (transfer == nullptr || buffered == nullptr) {
        state.SkipWithError("the acquisition could not be completed");
        return;
    }
    // Every read takes the first records again.
    buffered->setReadLocation(tReadLocation::kReadFromFirstSample, status);
    // The count may not exceed kBufferSamples here: the acquisition is over and no further records
    // will arrive, while the controller waits without a limit.
    readScaledEachIteration(state, *transfer, count, status);
}

void BM_Baseline_ConvertLoop(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    nTARNSIM100::tSamplePattern pattern;
    // The same channel count, raw type and kind of pattern as the acquisition uses, so both loops
    // convert records of the same form.
    pattern.configure(kDataTypeI16, kChannels, nTARNSIM100::tSamplePattern::kPatternSine, 0.5, 10.0,
                      1000.0, 1);
    std::vector<i16> raw(std::size_t{count} * kChannels);
    // The records are made once, before timing starts, so the loop measures the conversion alone.
    pattern.fill(reinterpret_cast<u8*>(raw.data()), 0, count);
    std::vector<f64> values(raw.size());
    for (auto _ : state) {
        convertIn(raw.data(), values.data(), count);
        benchmark::DoNotOptimize(values.data());
        // The compiler has to assume that memory was read and changed here, so it can neither drop
        // the stores into values nor do the unchanging conversion once for all iterations.
        benchmark::ClobberMemory();
    }
    finish(state, count);
}

// ----- writes into a running output stream -----

std::unique_ptr<tTransferTask> generation()
{
    tBufferOutputStreamUserModeSettings stream;
    stream.setRuntimePrimitiveID(kStreamID);
    stream.runtimeDispatcherPrimitiveID = kDeviceID;
    stream.bufferSizeInSamples = kBufferSamples;
    stream.sampleSizeInBytes = kRecordBytes;
    nTARNSIM100::tSimulatedOutputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.streamPrimitiveID = kStreamID;
    device.channelCount = kChannels;
    device.rawType = kDataTypeI16;
    device.freeRunning = 1;
    device.verifyRecords = 0; // the baseline's records are not the device's pattern either
    device.samplesPerConsumption = kPieceSamples;
    auto task = std::make_unique<tTransferTask>(
        stream, tBufferOutputStreamUserModeSettings::kSupervisorClassName, device,
        nTARNSIM100::tSimulatedOutputDeviceSettings::kSupervisorClassName,
        tTransferStrategyPrimitiveSettings::kBufferOutputStreamSupervisorClassName);
    // Arming comes before the first write and starting after it, so the steps are split here
    // instead of following each other as in acquisition().
    if (!task->ok() || !task->control(kControlArm))
        return nullptr;
    // An output stream starts only with something written: a whole buffer of silence first.
    tStatus2 status;
    iOutputTransferStrategy* transfer = outputTransferOf(task->task(), kTransferID, status);
    const std::vector<u8> silence(std::size_t{kBufferSamples} * kRecordBytes, 0);
    // The write fills the ring exactly, 65536 records into 65536 places. The tests run from left
    // to right, so the device starts only if the whole buffer was accepted.
    if (transfer == nullptr ||
        transfer->writeRawSamples(kBufferSamples, silence.data(), status) != kBufferSamples ||
        !task->control(kControlStart))
        return nullptr;
    return task;
}

std::vector<f64> volts(u32 count)
{
    std::vector<f64> values(std::size_t{count} * kChannels);
    // The peak of 8 V stays inside the 10 V range of kLine, so no value overflows an i16 on the
    // way back. For 4096 records the argument reaches 32.8, a little over five periods.
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = 8.0 * std::sin(static_cast<f64>(k) * 0.001);
    return values;
}

void BM_WriteScaled(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    libraries();
    std::unique_ptr<tTransferTask> task = generation();
    tStatus2 status;
    iOutputTransferStrategy* transfer =
        task != nullptr ? outputTransferOf(task->task(), kTransferID, status) : nullptr;
    if (transfer == nullptr) {
        state.SkipWithError("the generation could not be started");
        return;
    }
    // The inverse line takes volts back to raw counts: 8.0 V becomes 26214.4 before rounding.
    tInterleavedOutputScalingStrategy strategy(kDataTypeI16, kChannels, kLine.inverse(), status);
    const std::vector<f64> values = volts(count);
    // The source is set once and outlives the loop; each write takes the same volts again, so
    // making them is not part of the measured time.
    strategy.setSource(values.data(), values.size());
    for (auto _ : state) {
        const u32 put = transfer->writeScaledSamples(count, &strategy, status);
        if (put != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
    }
    finish(state, count);
}

void BM_Baseline_ConvertThenWriteRaw(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    libraries();
    std::unique_ptr<tTransferTask> task = generation();
    tStatus2 status;
    iOutputTransferStrategy* transfer =
        task != nullptr ? outputTransferOf(task->task(), kTransferID, status) : nullptr;
    if (transfer == nullptr) {
        state.SkipWithError("the generation could not be started");
        return;
    }
    const std::vector<f64> values = volts(count);
    // The temporary array is allocated outside the loop, so the baseline pays for the second pass
    // over the data but not for an allocation per write.
    std::vector<i16> raw(values.size());
    const tChannelLine line = kLine.inverse();
    for (auto _ : state) {
        // The conversion is repeated in each iteration although its input does not change, because
        // it is part of the cost being compared with writeScaledSamples.
        convertOut(values.data(), raw.data(), count, line);
        const u32 put =
            transfer->writeRawSamples(count, reinterpret_cast<const u8*>(raw.data()), status);
        if (put != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
    }
    finish(state, count);
}

// ----- the generic controller over three streams -----

// A generic input stream whose records are always there: a read copies count records of its own.
class tMemoryInputStream final : public iInputStream
{
    NBECK_IDENTITY(tMemoryInputStream, iInputStream)

public:
    explicit tMemoryInputStream(u32 count) : _records(std::size_t{count} * kRecordBytes, 0x5A) {}

    u32 readSamples(u32 count, u32 /*timeoutMs*/, u8* destination, u8* /*recordMask*/,
                    iStreamAttributes* /*attributes*/, tStatus2& status) override
    {
        // A status that is already fatal makes the read a no-op that returns 0, so an error from
        // an earlier stream in the same round is not covered up.
        if (status.isFatal())
            return 0;
        // Each read starts again at the first record, so the stream does not run dry. A request
        // for more than it holds is cut to that number at once, without waiting, which is why the
        // timeout goes unused.
        const u32 n = std::min<u32>(count, static_cast<u32>(_records.size() / kRecordBytes));
        std::memcpy(destination, _records.data(), std::size_t{n} * kRecordBytes);
        return n;
    }
    u32 getAvailableSamples(tStatus2& /*status*/) override
    {
        return static_cast<u32>(_records.size() / kRecordBytes);
    }

private:
    std::vector<u8> _records;
};

NBECK_DEFINE_IDENTITY(tMemoryInputStream);

constexpr u32 kGenericStreams = 3;

void BM_GenericRead3(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    libraries();
    // The streams are held by pointer so that the views stay valid when this vector grows. Both
    // are declared before the controller, so the streams are destroyed after it.
    std::vector<std::unique_ptr<tMemoryInputStream>> streams;
    std::vector<iInputStream*> views;
    for (u32 s = 0; s < kGenericStreams; ++s) {
        streams.push_back(std::make_unique<tMemoryInputStream>(count));
        views.push_back(streams.back().get());
    }
    tStatus2 status;
    tInputStreamTransferController controller;
    // One record size per view, in the same order: three streams of 16 bytes.
    controller.setStreams(views, std::vector<u32>(kGenericStreams, kRecordBytes), 0, status);
    controller.setTimeout(kInfiniteSeconds, status);
    // Room for count records of each stream, 196608 bytes for a count of 4096.
    std::vector<u8> records(std::size_t{count} * kRecordBytes * kGenericStreams);
    if (status.isFatal()) {
        state.SkipWithError(status.toString().c_str());
        return;
    }
    for (auto _ : state) {
        // The count asked for and returned is per stream, so a complete read returns 4096 although
        // 12288 records have been copied. finish() is therefore given count times three.
        const u32 got = controller.readRawSamples(count, records.data(), nullptr, status);
        if (got != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
        benchmark::DoNotOptimize(records.data());
    }
    finish(state, count * kGenericStreams);
}

void BM_Baseline_ThreeStreamReads(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    std::vector<std::unique_ptr<tMemoryInputStream>> streams;
    // No library has to be loaded for this baseline, since the streams are objects of this program
    // and are called directly.
    for (u32 s = 0; s < kGenericStreams; ++s)
        streams.push_back(std::make_unique<tMemoryInputStream>(count));
    std::vector<u8> records(std::size_t{count} * kRecordBytes * kGenericStreams);
    for (auto _ : state) {
        // A new status per iteration, shared by the three reads, so one test after them covers the
        // whole round.
        tStatus2 status;
        u32 smallest = count;
        // Each stream is asked for no more than the one before it delivered, so smallest ends as
        // the number of records all three have. The blocks still start at fixed places, 0, 65536
        // and 131072 bytes for a count of 4096, whatever was delivered.
        for (u32 s = 0; s < kGenericStreams; ++s)
            smallest =
                std::min(smallest, streams[s]->readSamples(smallest, kInfiniteMs,
                                                           records.data() + std::size_t{s} * count *
                                                                                kRecordBytes,
                                                           nullptr, nullptr, status));
        if (smallest != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
        benchmark::DoNotOptimize(records.data());
    }
    finish(state, count * kGenericStreams);
}

// The benchmarks with a running device are rated by wall time, since they may wait for another
// thread. The buffered read, the plain loop and the memory streams do their measured work on the
// calling thread and keep the default, its CPU time.
BENCHMARK(BM_ReadScaled)->Arg(4096)->UseRealTime();
BENCHMARK(BM_Baseline_ReadRawThenConvert)->Arg(4096)->UseRealTime();
BENCHMARK(BM_ReadScaledBuffered)->Arg(4096);
BENCHMARK(BM_Baseline_ConvertLoop)->Arg(4096);
BENCHMARK(BM_WriteScaled)->Arg(4096)->UseRealTime();
BENCHMARK(BM_Baseline_ConvertThenWriteRaw)->Arg(4096)->UseRealTime();
BENCHMARK(BM_GenericRead3)->Arg(4096);
BENCHMARK(BM_Baseline_ThreeStreamReads)->Arg(4096);

} // namespace
