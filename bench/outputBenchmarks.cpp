// writeSamples of 16-byte records into a running output stream, against the baselines that do
// the same work without the stream: a plain single-producer single-consumer ring's producer, a
// memcpy of the prefill, std::atomic::wait for the wake-up, and a futex ring that wakes its
// writer only once the room it asked for is there for the paced writer's CPU time.
#include "benchTiming.h"
#include "brae/tBufferPosition.h"
#include "cairn/tPrimitiveSupervisorMap.h"
#include "cairn/tRuntimeFacade.h"
#include "cairn/tTask.h"
#include "fell/tArrayReader.h"
#include "output/tBufferOutputStreamUserModeSupervisor.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"
#include "tarn/streams/tBufferDescriptionBlock.h"
#include "tarn/streams/tDataType.h"
#include "wold/lib/libraries.h"

#include <benchmark/benchmark.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace nTARN100;
using nBenchTiming::nowNanoseconds;
using nBenchTiming::threadCpuNanoseconds;

constexpr u32 kRecordBytes = 16; // four u32 channels, or eight i16 channels when paced
constexpr u32 kBufferSamples = 65536;
// 65536 / 16 = 4096 records, which is 64 KiB.
constexpr u32 kPieceSamples = kBufferSamples / 16; // what a consumer takes at a time
constexpr u32 kStreamID = 1;
constexpr u32 kDeviceID = 2;
constexpr u32 kInfinite = tBufferOutputStreamUserModeSupervisor::kInfiniteTimeout;

// The library and the simulated partners, loaded once for the program.
struct tLibraries
{
    tLibraries()
    {
        library = libLoad(tLibLoadParameters{kLibKindComponent, "libtarn.so", 0}, nullptr);
        simulator = libLoad(tLibLoadParameters{kLibKindComponent, "libtarn_sim.so", 0}, nullptr);
    }
    ~tLibraries()
    {
        // Unloaded in the reverse of the load order, the simulator before the library.
        libUnload(simulator, nullptr);
        libUnload(library, nullptr);
    }
    tLibraries(const tLibraries&) = delete;
    tLibraries& operator=(const tLibraries&) = delete;
    iLib* library;
    iLib* simulator;
};

tLibraries& libraries()
{
    static tLibraries loaded;
    return loaded;
}

// channels times the size of rawType must come to kRecordBytes, since the buffer is sized by that
// constant: 4 x 4 bytes for u32, 8 x 2 bytes for i16.
std::vector<u8> makeRecords(u32 count, u32 channels, u32 rawType)
{
    nTARNSIM100::tSamplePattern pattern;
    pattern.configure(rawType, channels, nTARNSIM100::tSamplePattern::kPatternCounter, 0.5, 10.0,
                      1000.0, 1);
    std::vector<u8> records(std::size_t{count} * kRecordBytes);
    pattern.fill(records.data(), 0, count);
    return records;
}

void finish(benchmark::State& state, u32 count)
{
    // The widening to i64 comes first, so that the products are not formed in 32 bits. An item is
    // one record, whatever its channel count.
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * count * kRecordBytes);
    state.SetItemsProcessed(static_cast<i64>(state.iterations()) * count);
}

// An output stream and a simulated output device built as one task, armed.
class tGeneration
{
public:
    // Every step reports into _status. After a fatal one the constructor returns with _stream
    // still null, so callers must check ok() before they use stream() or supervisor().
    explicit tGeneration(const nTARNSIM100::tSimulatedOutputDeviceSettings& device) : _task(_status)
    {
        tBufferOutputStreamUserModeSettings stream;
        stream.setRuntimePrimitiveID(kStreamID);
        // The stream finds its dispatcher by this ID, so it must equal the ID the device settings
        // carry.
        stream.runtimeDispatcherPrimitiveID = kDeviceID;
        stream.bufferSizeInSamples = kBufferSamples;
        stream.sampleSizeInBytes = kRecordBytes;
        _task.addPrimitive(stream, tBufferOutputStreamUserModeSettings::kSupervisorClassName,
                           _status);
        _task.addPrimitive(
            device, nTARNSIM100::tSimulatedOutputDeviceSettings::kSupervisorClassName, _status);
        _task.build(_status);
        // Code 1 arms; start() sends 2 to start, and the prefill benchmark sends 3 to stop.
        _task.control(1, nullptr, nullptr, _status);
        if (_status.isFatal())
            return;
        _supervisor =
            nBECK100::identityCast<iBufferOutputStreamPrimitiveSupervisor>(_task.getSupervisor(1));
        _stream = _supervisor->getBufferOutputStreamPtr(_status);
    }
    ~tGeneration()
    {
        // A fresh status, so that the teardown does not begin with the error of a failed build.
        tStatus2 status;
        _task.teardown(status);
    }
    tGeneration(const tGeneration&) = delete;
    tGeneration& operator=(const tGeneration&) = delete;

    bool ok() const { return _stream != nullptr && _status.isNotFatal(); }
    iBufferOutputStream& stream() { return *_stream; }
    iBufferOutputStreamPrimitiveSupervisor& supervisor() { return *_supervisor; }
    void control(u32 code, tStatus2& status) { _task.control(code, nullptr, nullptr, status); }
    // Fills the buffer before the start and starts.
    bool start(const std::vector<u8>& records)
    {
        tStatus2 status;
        u32 written = 0;
        // Repeats the same records until the buffer is full: 1024 writes of 64 records, or 16 of
        // 4096. The record count has to divide 65536. The timeout is 0 because nothing consumes
        // yet, so a write that places nothing ends the loop instead of waiting.
        while (written < kBufferSamples) {
            nFELL100::tArrayReader<u8> source(records.data(), static_cast<u32>(records.size()));
            const u32 n = _stream->writeSamples(0, static_cast<u32>(records.size() / kRecordBytes),
                                                tWriteLocation::kWriteFromCurrentWritePosition, 0,
                                                0, &source, status);
            written += n;
            if (n == 0 || status.isFatal())
                break;
        }
        tStatus2 start;
        control(2, start);
        // A partly filled buffer counts as a failed start even if the device did start.
        return start.isNotFatal() && written == kBufferSamples;
    }

private:
    // Declared before _task, which is constructed with it; members are initialized in this order.
    tStatus2 _status;
    nGILL100::tTask _task;
    iBufferOutputStreamPrimitiveSupervisor* _supervisor = nullptr;
    iBufferOutputStream* _stream = nullptr;
};

nTARNSIM100::tSimulatedOutputDeviceSettings freeRunningDevice()
{
    nTARNSIM100::tSimulatedOutputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    // Four u32 channels make the 16 bytes of kRecordBytes.
    device.channelCount = 4;
    device.rawType = kDataTypeU32;
    device.freeRunning = 1;
    device.verifyRecords = 0; // the baseline's consumer does not look at the records either
    device.samplesPerConsumption = kPieceSamples;
    return device;
}

// ----- throughput -----

void BM_StreamWrite(benchmark::State& state)
{
    if (libraries().simulator == nullptr) {
        state.SkipWithError("the simulated partners could not be loaded");
        return;
    }
    const auto count = static_cast<u32>(state.range(0));
    const std::vector<u8> records = makeRecords(count, 4, kDataTypeU32);
    tGeneration g(freeRunningDevice());
    if (!g.ok() || !g.start(records)) {
        state.SkipWithError("the generation could not be started");
        return;
    }
    iBufferOutputStream& stream = g.stream();
    nFELL100::tArrayReader<u8> source(records.data(), static_cast<u32>(records.size()));
    for (auto _ : state) {
        tStatus2 status;
        // A write consumes the reader, so it is rewound to offer the same records in the next
        // round.
        source.reset(status);
        const u32 put =
            stream.writeSamples(0, count, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                                kInfinite, &source, status);
        // With an infinite timeout a short count cannot mean that time ran out, so it is treated
        // as an error.
        if (put != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
    }
    finish(state, count);
}

// The baseline: head and tail counters in records; the consumer takes a piece at a time as soon as
// it is there; the producer copies the same records in, waiting (yielding) while there is no room.
void BM_Baseline_SpscRingProducer(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    const std::vector<u8> records = makeRecords(count, 4, kDataTypeU32);
    std::vector<u8> ring(std::size_t{kBufferSamples} * kRecordBytes);
    // Each counter has a cache line of its own, so that a store to one does not take the other's
    // line from the thread that is using it.
    alignas(64) std::atomic<u64> head{0}; // records written
    alignas(64) std::atomic<u64> tail{0}; // records taken
    std::atomic<bool> quit{false};
    std::thread consumer([&] {
        u64 taken = 0;
        while (!quit.load(std::memory_order_relaxed)) {
            // The acquire pairs with the producer's release of head: the records counted here have
            // been copied into the ring. taken mirrors tail, which no other thread writes.
            const u64 there = head.load(std::memory_order_acquire) - taken;
            if (there == 0) {
                std::this_thread::yield();
                continue;
            }
            taken += std::min<u64>(there, kPieceSamples);
            tail.store(taken, std::memory_order_release);
        }
    });
    u64 written = 0;
    for (auto _ : state) {
        u64 done = 0;
        while (done < count) {
            // Both counters only grow and are reduced modulo the ring size just for addressing.
            // With tail at 4096 and written at 65600 the room is 4032 records. The acquire pairs
            // with the consumer's release, so a slot is not overwritten before it is given back.
            const u64 room = tail.load(std::memory_order_acquire) + kBufferSamples - written;
            if (room == 0) {
                std::this_thread::yield();
                continue;
            }
            const u64 first = written % kBufferSamples;
            // Copies no more than the room, the rest of this call and the stretch up to the end of
            // the ring. The registered counts, 64 and 4096, divide 65536, so there a call does not
            // cross the end; another count would be split, going on at offset 0.
            const u64 n = std::min({room, count - done, kBufferSamples - first});
            std::memcpy(ring.data() + first * kRecordBytes, records.data() + done * kRecordBytes,
                        n * kRecordBytes);
            written += n;
            done += n;
            // Published after the copy, and after each part of it, so the consumer can free room
            // while a large write is still under way.
            head.store(written, std::memory_order_release);
        }
        benchmark::DoNotOptimize(ring.data());
    }
    // The consumer tests the flag once per pass, also while it finds the ring empty. It must be
    // joined before the counters it refers to leave scope.
    quit.store(true);
    consumer.join();
    finish(state, count);
}

// Writing a whole buffer before the start: each round stops (which makes the next write the first
// of a new run, placed at sample 0) outside the timing.
void BM_StreamPrefill(benchmark::State& state)
{
    if (libraries().simulator == nullptr) {
        state.SkipWithError("the simulated partners could not be loaded");
        return;
    }
    const auto count = static_cast<u32>(state.range(0));
    const std::vector<u8> records = makeRecords(count, 4, kDataTypeU32);
    tGeneration g(freeRunningDevice());
    if (!g.ok()) {
        state.SkipWithError("the generation could not be built");
        return;
    }
    iBufferOutputStream& stream = g.stream();
    nFELL100::tArrayReader<u8> source(records.data(), static_cast<u32>(records.size()));
    for (auto _ : state) {
        tStatus2 status;
        // The timeout is 0: the stream is not running, so no room would appear by waiting. The
        // registered count equals the buffer size and has to fit at once.
        const u32 put = stream.writeSamples(0, count, tWriteLocation::kWriteFromFirstSample, 0, 0,
                                            &source, status);
        if (put != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
        state.PauseTiming();
        // Sent to the stream's supervisor and not through the task. Without this stop the next
        // write would not begin a new run at sample 0.
        g.supervisor().control(3, nullptr, nullptr, status);
        source.reset(status);
        state.ResumeTiming();
    }
    finish(state, count);
}

void BM_Baseline_PrefillMemcpy(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    const std::vector<u8> records = makeRecords(count, 4, kDataTypeU32);
    std::vector<u8> ring(std::size_t{kBufferSamples} * kRecordBytes);
    for (auto _ : state) {
        // count must not exceed kBufferSamples, the size of ring. The registered 65536 records
        // fill it exactly, 1 MiB.
        std::memcpy(ring.data(), records.data(), records.size());
        benchmark::DoNotOptimize(ring.data());
        // Makes the compiler assume that the copied bytes are read, so that it cannot drop the
        // repeated memcpy.
        benchmark::ClobberMemory();
    }
    finish(state, count);
}

// ----- wake-up latency -----

// Stands for the dispatcher of the stream: keeps the buffer description and lets the benchmark
// publish the read position by hand.
class tHandDispatcher final : public nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(tHandDispatcher, nGILL100::iPrimitiveSupervisor)

public:
    void initialize(const nGILL100::iPrimitiveSettings&, nGILL100::iRuntimeFacade*,
                    tStatus2&) override
    {}
    void deploy(const nGILL100::iPrimitiveSettings&, tStatus2&) override {}
    void link(nGILL100::iPrimitiveSupervisorMap&, tStatus2&) override {}
    void reserveResource(tStatus2&) override {}
    void linkResource(tStatus2&) override {}
    void unlinkResource(tStatus2&) override {}
    void releaseResource(tStatus2&) override {}
    void unlink(tStatus2&) override {}
    void control(u32 code, nGILL100::iControlParameterBlock* in, nGILL100::iControlParameterBlock*,
                 tStatus2& status) override
    {
        // Code 256 carries the buffer description. The block is rewound so that reading begins at
        // its first field; other codes are ignored, as this dispatcher has no device to run.
        if (code == 256 && in != nullptr) {
            in->rewind();
            _description.read(*in, status);
        }
    }
    void requestCancel(tStatus2&) override {}
    void commitCancel(tStatus2&) override {}
    // The description holds addresses as plain values, which pointerAt turns into pointers. The
    // result means something only after control() has received the description.
    nBRAE100::tBufferPosition* readPosition() const
    {
        return tBufferDescriptionBlock::pointerAt<nBRAE100::tBufferPosition>(
            _description.readPositionAddress);
    }
    nBRAE100::tBufferPosition* writePosition() const
    {
        return tBufferDescriptionBlock::pointerAt<nBRAE100::tBufferPosition>(
            _description.writePositionAddress);
    }

private:
    tBufferDescriptionBlock _description;
};

NBECK_DEFINE_IDENTITY(tHandDispatcher);

// 1024 records are 16 KiB, or 16 pieces of 64 records.
constexpr u32 kLatencyBufferSamples = 1024;
constexpr u32 kLatencyPieceSamples = 64;

// A writer blocked in writeSamples for room; the dispatcher frees 64 records once the writer has
// registered as a waiter and had 200 us to fall asleep, as in the baseline.
void BM_WriterWakeLatency(benchmark::State& state)
{
    if (libraries().library == nullptr) {
        state.SkipWithError("the library could not be loaded");
        return;
    }
    tStatus2 status;
    nGILL100::tRuntimeFacade facade(status);
    tHandDispatcher dispatcher;
    nGILL100::tPrimitiveSupervisorMap map;
    // The stream looks its dispatcher up in this map by runtimeDispatcherPrimitiveID, so the entry
    // has to be there before link().
    map.add(kDeviceID, &dispatcher, status);
    tBufferOutputStreamUserModeSupervisor stream;
    tBufferOutputStreamUserModeSettings settings;
    settings.setRuntimePrimitiveID(kStreamID);
    settings.runtimeDispatcherPrimitiveID = kDeviceID;
    settings.bufferSizeInSamples = kLatencyBufferSamples;
    settings.sampleSizeInBytes = kRecordBytes;
    // No task drives this stream, so the steps are made by hand and in order: initialize, link,
    // reserve, arm, fill, start. They share one status, checked once after the start.
    stream.initialize(settings, &facade, status);
    stream.link(map, status);
    stream.reserveResource(status);
    const std::vector<u8> records = makeRecords(kLatencyBufferSamples, 4, kDataTypeU32);
    nFELL100::tArrayReader<u8> source(records.data(), static_cast<u32>(records.size()));
    stream.control(1, nullptr, nullptr, status);
    // Fills the buffer completely, so that the first timed write already finds no room and has to
    // wait.
    stream.writeSamples(0, kLatencyBufferSamples, tWriteLocation::kWriteFromFirstSample, 0, 0,
                        &source, status);
    stream.control(2, nullptr, nullptr, status);
    if (status.isFatal()) {
        state.SkipWithError(status.toString().c_str());
        return;
    }
    // Taken after the setup, since the addresses come from the description the stream hands to the
    // dispatcher.
    nBRAE100::tBufferPosition* readPosition = dispatcher.readPosition();
    nBRAE100::tBufferPosition* writePosition = dispatcher.writePosition();
    // The device thread must free room exactly as often as the timed loop writes: one round fewer
    // would leave the last write waiting forever.
    const u64 rounds = static_cast<u64>(state.max_iterations);
    std::atomic<u64> publishedAt{0};
    std::thread device([&] {
        // Positions are in bytes. Round 1 waits for a write position of 1024 x 16 = 16384, round 2
        // for 1088 x 16 = 17408. The position alone would not do, as the writer may not have begun
        // to wait yet; hence the test of the waiter count.
        for (u64 i = 1; i <= rounds; ++i) {
            // The writer has filled the room of the previous round (its published position says
            // so) and sleeps for the next.
            while (writePosition->readRecord().position <
                       (kLatencyBufferSamples + (i - 1) * kLatencyPieceSamples) * kRecordBytes ||
                   readPosition->getWaiterCount() == 0)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            tStatus2 local;
            // The total freed since the start, not the step: 1024 bytes in round 1, 2048 in round
            // 2.
            const u64 bytes = i * kLatencyPieceSamples * kRecordBytes;
            // Stamped before the position is published, so the latency includes the publishing
            // call, and the writer cannot return before the stamp was taken.
            publishedAt.store(nowNanoseconds(), std::memory_order_relaxed);
            readPosition->writeRecord(bytes, bytes, 0, local, 1);
        }
    });
    std::vector<u64> samples;
    samples.reserve(rounds);
    for (auto _ : state) {
        tStatus2 local;
        source.reset(local);
        const u32 put = stream.writeSamples(0, kLatencyPieceSamples,
                                            tWriteLocation::kWriteFromCurrentWritePosition, 0,
                                            kInfinite, &source, local);
        // Runs until writeSamples has returned, so the sample includes copying the 64 records (1
        // KiB) as well as the wake-up.
        samples.push_back(nowNanoseconds() - publishedAt.load(std::memory_order_relaxed));
        if (put != kLatencyPieceSamples || local.isFatal()) {
            state.SkipWithError(local.toString().c_str());
            break;
        }
    }
    if (state.error_occurred()) {
        tStatus2 cancel;
        readPosition->setStatus(tStatus2(-88710), cancel);
    }
    device.join();
    state.SetBytesProcessed(state.iterations() * kLatencyPieceSamples * kRecordBytes);
    nBenchTiming::reportPercentiles(state, samples);
    tStatus2 release;
    // Comes after the join because the device thread uses both positions up to its last round.
    stream.releaseResource(release);
}

void BM_Baseline_AtomicWaitLatency(benchmark::State& state)
{
    nBenchTiming::atomicWaitLatency(state);
}

// ----- CPU of a paced writer -----

// 8 channels of i16 at 1.25 MS/s: 20 MB/s, fed with 64 KiB writes.
constexpr f64 kPacedRate = 1'250'000.0;
// 4096 records, 3.2768 ms of output at the paced rate.
constexpr u32 kPacedWriteSamples = 65536 / kRecordBytes;
// Not a multiple of the write size, so one take may make room for one write or for two.
constexpr u32 kPacedConsumeSamples = 6250; // 5 ms worth, what the device takes at a time

// Both times are in nanoseconds and cover the timed loop. 3000000 ns of CPU over 300 writes are 10
// us per write; in a second of wall time they are 0.3 percent. A zero divisor gives 0.
void reportCpu(benchmark::State& state, u64 cpu, u64 wall)
{
    state.counters["writer_cpu_percent"] =
        wall == 0 ? 0.0 : 100.0 * static_cast<double>(cpu) / static_cast<double>(wall);
    state.counters["writer_cpu_us_per_write"] =
        state.iterations() == 0
            ? 0.0
            : static_cast<double>(cpu) / 1000.0 / static_cast<double>(state.iterations());
}

void BM_PacedWriterCpu(benchmark::State& state)
{
    if (libraries().simulator == nullptr) {
        state.SkipWithError("the simulated partners could not be loaded");
        return;
    }
    nTARNSIM100::tSimulatedOutputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.channelCount = 8;
    device.rawType = kDataTypeI16;
    // freeRunning is not set here, unlike in freeRunningDevice(): the sample rate sets the pace.
    device.sampleRate = kPacedRate;
    device.verifyRecords = 0;
    device.samplesPerConsumption = kPacedConsumeSamples;
    const std::vector<u8> records = makeRecords(kPacedWriteSamples, 8, kDataTypeI16);
    tGeneration g(device);
    if (!g.ok() || !g.start(records)) {
        state.SkipWithError("the generation could not be started");
        return;
    }
    iBufferOutputStream& stream = g.stream();
    nFELL100::tArrayReader<u8> source(records.data(), static_cast<u32>(records.size()));
    // Counts the CPU time of the calling thread alone, so work done on other threads does not
    // enter the writer's figure. Read after the prefill and the start, which are not part of the
    // measurement.
    const u64 cpuBefore = threadCpuNanoseconds();
    const u64 wallBefore = nowNanoseconds();
    for (auto _ : state) {
        tStatus2 status;
        source.reset(status);
        const u32 put = stream.writeSamples(0, kPacedWriteSamples,
                                            tWriteLocation::kWriteFromCurrentWritePosition, 0,
                                            kInfinite, &source, status);
        if (put != kPacedWriteSamples || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
    }
    reportCpu(state, threadCpuNanoseconds() - cpuBefore, nowNanoseconds() - wallBefore);
    finish(state, kPacedWriteSamples);
}

// The null timeout lets a wait last until it is woken. Callers ignore the result: a wait also
// returns when the word has changed or a signal arrives, and the writer's loop checks the room
// again in each case.
long futex(std::atomic<u32>* word, int op, u32 value)
{
    return syscall(SYS_futex, reinterpret_cast<u32*>(word), op, value, nullptr, nullptr, 0);
}

// The baseline: a ring of the same size whose consumer takes 6250 records every 5 ms, and wakes
// the writer (futex) only when the room the writer asked for is there.
void BM_Baseline_FutexRingPacedWriterCpu(benchmark::State& state)
{
    const std::vector<u8> records = makeRecords(kPacedWriteSamples, 8, kDataTypeI16);
    std::vector<u8> ring(std::size_t{kBufferSamples} * kRecordBytes);
    // Starting head at the ring size counts as a prefill without copying anything, since the
    // consumer does not look at the records.
    alignas(64) std::atomic<u64> head{kBufferSamples}; // prefilled
    alignas(64) std::atomic<u64> tail{0};
    alignas(64) std::atomic<u32> wakeWord{0};
    std::atomic<u64> wanted{0}; // the tail the sleeping writer needs; 0: nobody sleeps
    std::atomic<bool> quit{false};
    std::thread consumer([&] {
        const auto began = std::chrono::steady_clock::now();
        u64 taken = 0;
        while (!quit.load(std::memory_order_relaxed)) {
            // Deadlines are counted from the start and not from the last wake-up, so oversleeping
            // does not add up: 6250 records are due at 5 ms, 12500 at 10 ms. After a short take
            // the next deadline comes earlier, because due follows the records really taken.
            const u64 due = taken + kPacedConsumeSamples;
            std::this_thread::sleep_until(began + std::chrono::nanoseconds(static_cast<i64>(
                                                      static_cast<f64>(due) * 1e9 / kPacedRate)));
            const u64 there = head.load(std::memory_order_acquire) - taken;
            taken += std::min<u64>(there, kPacedConsumeSamples);
            // The consumer stores tail and then loads wanted; the writer stores wanted and then
            // loads tail. With sequentially consistent order at least one of them sees the other's
            // store, so a wake-up cannot be missed between them.
            tail.store(taken, std::memory_order_seq_cst);
            const u64 need = wanted.load(std::memory_order_seq_cst);
            if (need != 0 && taken >= need) {
                // Cleared before the word is bumped. Should this erase a need the writer has just
                // announced, the bump that follows still differs from the value the writer read
                // before announcing, so its wait ends and it announces again.
                wanted.store(0);
                wakeWord.fetch_add(1, std::memory_order_seq_cst);
                futex(&wakeWord, FUTEX_WAKE_PRIVATE, 1);
            }
        }
    });
    u64 written = kBufferSamples;
    const u64 cpuBefore = threadCpuNanoseconds();
    const u64 wallBefore = nowNanoseconds();
    for (auto _ : state) {
        for (;;) {
            // Read before the room is checked. If the consumer bumps the word after this point,
            // the futex wait finds a value other than seen and returns at once instead of sleeping
            // through the wake-up.
            const u32 seen = wakeWord.load(std::memory_order_seq_cst);
            // The tail at which 4096 records fit. The first write needs 65536 + 4096 - 65536 =
            // 4096, the second 8192. As written starts at the ring size this cannot go below 4096,
            // so it is not mistaken for the 0 that means nobody sleeps.
            const u64 need = written + kPacedWriteSamples - kBufferSamples;
            if (tail.load(std::memory_order_seq_cst) >= need)
                break;
            wanted.store(need, std::memory_order_seq_cst);
            // Checked again after the announcement, because the consumer may have moved tail just
            // before it could see wanted. The need is then withdrawn to spare a pointless wake
            // call.
            if (tail.load(std::memory_order_seq_cst) >= need) {
                wanted.store(0);
                break;
            }
            futex(&wakeWord, FUTEX_WAIT_PRIVATE, seen);
        }
        u64 done = 0;
        while (done < kPacedWriteSamples) {
            const u64 first = written % kBufferSamples;
            // Written grows by 4096 and the ring holds 16 such writes, so with these constants one
            // copy is enough; the loop covers sizes that do not divide the ring.
            const u64 n = std::min<u64>(kPacedWriteSamples - done, kBufferSamples - first);
            std::memcpy(ring.data() + first * kRecordBytes, records.data() + done * kRecordBytes,
                        n * kRecordBytes);
            done += n;
            written += n;
        }
        // Published once for the whole write, after the copy, so the consumer counts no record
        // that is not in place.
        head.store(written, std::memory_order_release);
        benchmark::DoNotOptimize(ring.data());
    }
    // Taken before the consumer is stopped: it sees quit only after its current sleep, and the
    // join may wait that long.
    reportCpu(state, threadCpuNanoseconds() - cpuBefore, nowNanoseconds() - wallBefore);
    quit.store(true);
    consumer.join();
    finish(state, kPacedWriteSamples);
}

// The argument is the records per write, 1 KiB and 64 KiB. Rates go by wall time, since a writer
// that sleeps for room uses little CPU time and would look faster than it is.
BENCHMARK(BM_StreamWrite)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_Baseline_SpscRingProducer)->Arg(64)->Arg(4096)->UseRealTime();
// Must equal kBufferSamples, so that each write fills the whole buffer.
BENCHMARK(BM_StreamPrefill)->Arg(65536);
BENCHMARK(BM_Baseline_PrefillMemcpy)->Arg(65536);
// The count is fixed so that this and its baseline collect 2000 samples each. The 200 us pause in
// every round makes that at least 0.4 s.
BENCHMARK(BM_WriterWakeLatency)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_Baseline_AtomicWaitLatency)->Iterations(2000)->UseRealTime();
// 300 writes of 64 KiB: about a second of generation each.
BENCHMARK(BM_PacedWriterCpu)->Iterations(300)->UseRealTime();
BENCHMARK(BM_Baseline_FutexRingPacedWriterCpu)->Iterations(300)->UseRealTime();

} // namespace
