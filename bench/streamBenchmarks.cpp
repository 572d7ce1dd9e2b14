// readSamples of 16-byte records from a free-running simulated input device, against a plain
// single-producer single-consumer ring whose producer makes the same records with the same
// pattern. Both producers publish in pieces of a sixteenth of the buffer; both consumers copy
// each read into the same array. Buffers of 65536 records (1 MiB).
#include "benchTiming.h"
#include "cairn/tTask.h"
#include "fell/tArrayWriter.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/tDataType.h"
#include "wold/lib/libraries.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace nTARN100;

// Four channels of four bytes make the 16 bytes of kRecordBytes. The two have to change together:
// the device and the pattern are given the channel count, while the ring and the arrays are sized
// from the record bytes.
constexpr u32 kChannels = 4; // u32 each
constexpr u32 kRecordBytes = 16;
constexpr u32 kBufferSamples = 65536;
constexpr u32 kPieceSamples = kBufferSamples / 16;

// The library and the simulated partners, loaded once for the program.
struct tLibraries
{
    // The simulator is loaded after the library and unloaded before it, so the library is present
    // for as long as the simulator is. A null simulator pointer is what the benchmarks test for
    // before they build a task.
    tLibraries()
    {
        library = libLoad(tLibLoadParameters{kLibKindComponent, "libtarn.so", 0}, nullptr);
        simulator = libLoad(tLibLoadParameters{kLibKindComponent, "libtarn_sim.so", 0}, nullptr);
    }
    ~tLibraries()
    {
        libUnload(simulator, nullptr);
        libUnload(library, nullptr);
    }
    iLib* library;
    iLib* simulator;
};

tLibraries& libraries()
{
    // The static is built on the first call, so a benchmark that builds a task has to call
    // libraries() first. Later calls return the same object, and its destructor runs at program
    // exit.
    static tLibraries loaded;
    return loaded;
}

void finish(benchmark::State& state, u32 count)
{
    // The product is worked out in 64 bits from its first factor on: 1,000,000 iterations of 4096
    // records are 65,536,000,000 bytes, far more than a u32 holds.
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * count * kRecordBytes);
    state.SetItemsProcessed(static_cast<i64>(state.iterations()) * count);
}

void BM_StreamRead(benchmark::State& state)
{
    if (libraries().simulator == nullptr) {
        state.SkipWithError("the simulated partners could not be loaded");
        return;
    }
    const auto count = static_cast<u32>(state.range(0));
    tBufferInputStreamUserModeSettings stream;
    // The IDs tie the task together: the stream is 1 and names primitive 2, the device, as its
    // dispatcher. getSupervisor(1) below relies on the same number to find the stream again.
    stream.setRuntimePrimitiveID(1);
    stream.runtimeDispatcherPrimitiveID = 2;
    stream.bufferSizeInSamples = kBufferSamples;
    stream.sampleSizeInBytes = kRecordBytes;
    stream.continuous = 1;
    nTARNSIM100::tSimulatedInputDeviceSettings device;
    device.setRuntimePrimitiveID(2);
    device.channelCount = kChannels;
    device.rawType = kDataTypeU32;
    device.freeRunning = 1;
    device.samplesPerPublication = kPieceSamples;

    tStatus2 status;
    nGILL100::tTask task(status);
    task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName, status);
    task.addPrimitive(device, nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
                      status);
    task.build(status);
    task.control(1, nullptr, nullptr, status);
    task.control(2, nullptr, nullptr, status);
    // One status runs through every call from the task's constructor to the second control, so
    // this single test covers them all. It has to come before the supervisor is fetched and its
    // stream is dereferenced.
    if (status.isFatal()) {
        state.SkipWithError("the task could not be built");
        return;
    }
    auto* supervisor =
        nBECK100::identityCast<iBufferInputStreamPrimitiveSupervisor>(task.getSupervisor(1));
    iBufferInputStream& input = *supervisor->getBufferInputStreamPtr(status);
    std::vector<u8> records(std::size_t{count} * kRecordBytes);
    nFELL100::tArrayWriter<u8> destination(records.data(), static_cast<u32>(records.size()));

    for (auto _ : state) {
        // The writer covers the same array for the whole run and is reset before each read, so
        // that each iteration fills records again instead of carrying on behind the previous read.
        destination.reset(status);
        // Reading from the current position with offset 0 makes each read continue where the last
        // one ended, so the loop walks through the stream and has to keep pace with the device.
        const u32 got = input.readSamples(0, count, tReadLocation::kReadFromCurrentReadPosition, 0,
                                          0xFFFFFFFF, &destination, nullptr, status);
        // A short read counts as a failure as much as a fatal status does, because finish()
        // credits the full count to every iteration. The break is needed: SkipWithError does not
        // leave a range-based loop by itself.
        if (got != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
        benchmark::DoNotOptimize(records.data());
    }
    finish(state, count);
    // Timing stopped when the loop ended, so teardown is not measured. It gets a status of its
    // own, so that an error left by the loop is not handed to it.
    tStatus2 teardown;
    task.teardown(teardown);
}

// The baseline: head and tail counters in records, the producer filling pieces as room allows.
void BM_Baseline_SpscRing(benchmark::State& state)
{
    const auto count = static_cast<u32>(state.range(0));
    nTARNSIM100::tSamplePattern pattern;
    pattern.configure(kDataTypeU32, kChannels, nTARNSIM100::tSamplePattern::kPatternCounter, 0.5,
                      10.0, 1000.0, 1);
    std::vector<u8> ring(std::size_t{kBufferSamples} * kRecordBytes);
    // Each counter starts its own 64-byte cache line. On a shared line, every store by one thread
    // would take the line away from the other, and the baseline would measure that traffic as
    // well.
    alignas(64) std::atomic<u64> head{0}; // records written
    alignas(64) std::atomic<u64> tail{0}; // records read
    std::atomic<bool> quit{false};

    std::thread producer([&] {
        u64 written = 0;
        while (!quit.load(std::memory_order_relaxed)) {
            // Both counters only grow, and written is at most tail + kBufferSamples, so the
            // unsigned difference cannot go below zero. With tail at 64 and written at 65536 the
            // room is 64 records. The acquire pairs with the reader's release of tail: its copy
            // out of those slots is finished before they are filled again.
            const u64 room = tail.load(std::memory_order_acquire) + kBufferSamples - written;
            if (room == 0) {
                std::this_thread::yield();
                continue;
            }
            const u64 n = std::min<u64>(room, kPieceSamples);
            // A piece can cross the end of the ring and is then filled in two parts. Starting at
            // slot 61504 with n = 4096, before is 4032 and the other 64 records go to slot 0. The
            // pattern is given the running record number, not the slot, so it continues unbroken
            // over the seam.
            const u64 first = written % kBufferSamples;
            const u64 before = std::min<u64>(n, kBufferSamples - first);
            pattern.fill(ring.data() + first * kRecordBytes, written, before);
            if (n > before)
                pattern.fill(ring.data(), written + before, n - before);
            written += n;
            // The release comes after the fill, so a reader that sees the new head also sees the
            // records below it.
            head.store(written, std::memory_order_release);
        }
    });

    std::vector<u8> records(std::size_t{count} * kRecordBytes);
    u64 read = 0;
    for (auto _ : state) {
        // The count may not exceed kBufferSamples: the producer gets at most one buffer ahead of
        // tail, so a larger request would wait here for ever.
        while (head.load(std::memory_order_acquire) - read < count)
            std::this_thread::yield();
        const u64 first = read % kBufferSamples;
        // The registered counts of 64 and 4096 divide 65536, so their reads end exactly at the
        // seam and take one copy. A count of 3000 would need both: its 22nd read starts at slot
        // 63000, copies 2536 records and then 464 from the start.
        const u64 before = std::min<u64>(count, kBufferSamples - first);
        std::memcpy(records.data(), ring.data() + first * kRecordBytes, before * kRecordBytes);
        if (count > before)
            std::memcpy(records.data() + before * kRecordBytes, ring.data(),
                        (count - before) * kRecordBytes);
        read += count;
        tail.store(read, std::memory_order_release);
        benchmark::DoNotOptimize(records.data());
    }
    // The producer tests quit on each pass, also when the ring is full, because it yields there
    // rather than blocks. The join must come before the ring and the counters go out of scope,
    // since the thread holds references to them.
    quit.store(true);
    producer.join();
    finish(state, count);
}

// Rates are taken from wall time because part of the work is done on other threads; the CPU time
// of the reading thread alone would hide the time it waits for them.
BENCHMARK(BM_StreamRead)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_Baseline_SpscRing)->Arg(64)->Arg(4096)->UseRealTime();

// ----- CPU of a reader that keeps up with a paced device -----

// 8 channels of i16 at 1.25 MS/s: 20 MB/s, read 4096 samples (64 KiB) at a time.
constexpr u32 kPacedChannels = 8;
constexpr u32 kPacedSampleBytes = kPacedChannels * 2;
constexpr f64 kPacedRate = 1.25e6;
// At 1.25 MS/s a read of 4096 samples takes 3.2768 ms to arrive, and the buffer of 65536 samples
// holds about 52 ms.
constexpr u32 kPacedReadSamples = 4096;
constexpr u32 kPacedBufferSamples = 65536;

using nBenchTiming::nowNanoseconds;
using nBenchTiming::threadCpuNanoseconds;

// A stream over a simulated device; the device publishes piece samples at a time (0: never).
struct tPacedStream
{
    // The task is constructed from status, so status has to stay declared before task: members are
    // initialised in the order of their declaration, whatever the initialiser list says.
    explicit tPacedStream(u32 piece) : task(status)
    {
        tBufferInputStreamUserModeSettings stream;
        stream.setRuntimePrimitiveID(1);
        stream.runtimeDispatcherPrimitiveID = 2;
        stream.bufferSizeInSamples = kPacedBufferSamples;
        stream.sampleSizeInBytes = kPacedSampleBytes;
        stream.continuous = 1;
        nTARNSIM100::tSimulatedInputDeviceSettings device;
        device.setRuntimePrimitiveID(2);
        device.channelCount = kPacedChannels;
        device.rawType = kDataTypeI16;
        device.sampleRate = kPacedRate;
        // With piece 0 the publication size is still set to 125, and the stall at sample 0 is what
        // keeps the device silent.
        device.samplesPerPublication = piece == 0 ? 125 : piece;
        if (piece == 0)
            device.stallAtSample = 0; // produces nothing, publishes nothing
        task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName, status);
        task.addPrimitive(device, nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
                          status);
        task.build(status);
        task.control(1, nullptr, nullptr, status);
        task.control(2, nullptr, nullptr, status);
        // After a failure input stays null. A constructor returns no result, so users test both
        // status and input before the first read.
        if (status.isNotFatal()) {
            auto* supervisor = nBECK100::identityCast<iBufferInputStreamPrimitiveSupervisor>(
                task.getSupervisor(1));
            input = supervisor->getBufferInputStreamPtr(status);
        }
    }
    ~tPacedStream()
    {
        tStatus2 teardown;
        task.teardown(teardown);
    }

    tStatus2 status;
    nGILL100::tTask task;
    iBufferInputStream* input = nullptr;
};

void reportCpu(benchmark::State& state, u64 cpu, u64 wall)
{
    // The figure is a share of one processor: 20 ms of CPU time over 2 s of wall time gives 1.
    state.counters["cpu_percent"] = 100.0 * static_cast<double>(cpu) / static_cast<double>(wall);
}

// The reader's own CPU time over the wall time while it reads 64 KiB at a time from a device that
// publishes every range(0) samples (6250: every 5 ms, 125: every 100 us).
void BM_PacedReaderCpu(benchmark::State& state)
{
    if (libraries().simulator == nullptr) {
        state.SkipWithError("the simulated partners could not be loaded");
        return;
    }
    tPacedStream paced(static_cast<u32>(state.range(0)));
    if (paced.status.isFatal() || paced.input == nullptr) {
        state.SkipWithError("the task could not be built");
        return;
    }
    std::vector<u8> records(std::size_t{kPacedReadSamples} * kPacedSampleBytes);
    nFELL100::tArrayWriter<u8> destination(records.data(), static_cast<u32>(records.size()));
    tStatus2 status;
    const u64 cpuBefore = threadCpuNanoseconds();
    const u64 wallBefore = nowNanoseconds();
    for (auto _ : state) {
        destination.reset(status);
        // The limit of 10000 ms is far above the 3.3 ms a read needs. With pieces of 125 samples
        // one read spans about 33 publications; with pieces of 6250 one publication covers about a
        // read and a half, so some reads find their samples waiting.
        const u32 got = paced.input->readSamples(0, kPacedReadSamples,
                                                 tReadLocation::kReadFromCurrentReadPosition, 0,
                                                 10000, &destination, nullptr, status);
        if (got != kPacedReadSamples || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
        benchmark::DoNotOptimize(records.data());
    }
    reportCpu(state, threadCpuNanoseconds() - cpuBefore, nowNanoseconds() - wallBefore);
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * kPacedReadSamples *
                            kPacedSampleBytes);
}
// The fixed 600 iterations give both rivals the same work: 600 reads of 4096 samples at 1.25 MS/s
// are about 2 s.
BENCHMARK(BM_PacedReaderCpu)
    ->ArgName("samplesPerPublication")
    ->Arg(6250)
    ->Arg(125)
    ->Iterations(600)
    ->UseRealTime();

// The baseline: a paced producer thread writing the same pieces into a plain ring, and a reader
// that sleeps on a private futex until the 4096 samples it asks for are there.
void BM_Baseline_PacedFutexRing(benchmark::State& state)
{
    const auto piece = static_cast<u64>(state.range(0));
    const u64 pieceBytes = piece * kPacedSampleBytes;
    const u64 ringBytes = u64{kPacedBufferSamples} * kPacedSampleBytes;
    const u64 readBytes = u64{kPacedReadSamples} * kPacedSampleBytes;
    std::vector<u8> ring(ringBytes);
    // A futex word has to be 32 bits wide, hence the wrapping byte count. The ring's 1048576 bytes
    // divide 4 GiB exactly, so the remainder that gives the offset stays right across the wrap.
    alignas(64) std::atomic<u32> head{0}; // bytes written, the futex word (wraps at 4 GiB)
    alignas(64) std::atomic<u32> waitTarget{0};
    alignas(64) std::atomic<u32> waiting{0};
    std::atomic<bool> quit{false};
    // The C library offers no futex function, so the call goes through syscall. The private flag
    // tells the kernel that the word is used within one process only. A null time means waiting
    // without a limit.
    const auto futex = [](std::atomic<u32>& word, int op, u32 value, const timespec* t) {
        return syscall(SYS_futex, reinterpret_cast<u32*>(&word), op | FUTEX_PRIVATE_FLAG, value, t,
                       nullptr, 0);
    };
    std::vector<u8> source(pieceBytes, 3);
    std::thread producer([&] {
        // Pieces of 6250 samples give 5,000,000 ns and pieces of 125 give 100,000 ns.
        const u64 periodNs = static_cast<u64>(static_cast<f64>(piece) / kPacedRate * 1e9);
        u64 next = nowNanoseconds();
        u32 written = 0;
        while (!quit.load(std::memory_order_relaxed)) {
            // The deadline advances from the previous deadline, not from the present time, so a
            // late wake-up does not add up: the next sleep is shorter, or left out until the
            // producer has caught up.
            next += periodNs;
            const u64 now = nowNanoseconds();
            if (next > now)
                std::this_thread::sleep_for(std::chrono::nanoseconds(next - now));
            const u64 offset = written % ringBytes;
            // After ten pieces of 100000 bytes the offset is 1000000, so 48576 bytes fit before
            // the end and 51424 go to the start. When the piece fits, the second copy has length
            // zero.
            const u64 first = std::min(pieceBytes, ringBytes - offset);
            std::memcpy(ring.data() + offset, source.data(), first);
            std::memcpy(ring.data(), source.data() + first, pieceBytes - first);
            written += static_cast<u32>(pieceBytes);
            head.store(written, std::memory_order_release);
            // This fence and the reader's form a pair. The producer stores head and then looks at
            // waiting; the reader stores its target and waiting and then looks at head. With both
            // fences at least one side sees the other's store; without them the reader could sleep
            // on samples already there while the producer skips the wake.
            std::atomic_thread_fence(std::memory_order_seq_cst);
            // The difference is taken as signed so that it survives the wrap of the counters. With
            // a target of 65536, pieces of 2000 bytes wake nobody at 64000 (-1536) and wake the
            // reader at 66000 (464), so a blocked read costs one wake instead of 33.
            if (waiting.load(std::memory_order_relaxed) != 0 &&
                static_cast<i32>(written - waitTarget.load(std::memory_order_relaxed)) >= 0)
                futex(head, FUTEX_WAKE, INT_MAX, nullptr);
        }
    });
    std::vector<u8> records(readBytes);
    u32 read = 0;
    const u64 cpuBefore = threadCpuNanoseconds();
    const u64 wallBefore = nowNanoseconds();
    for (auto _ : state) {
        for (;;) {
            const u32 seen = head.load(std::memory_order_acquire);
            // The unsigned difference is the number of unread bytes even after head has wrapped
            // past zero.
            if (seen - read >= readBytes)
                break;
            waitTarget.store(read + static_cast<u32>(readBytes), std::memory_order_relaxed);
            waiting.store(1, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            // If head has moved since it was read, the loop judges it afresh. A move after this
            // test is caught by the kernel, which sleeps only while the word still equals seen.
            // The result of the wait can be ignored, because the loop checks head again after any
            // return.
            if (head.load(std::memory_order_relaxed) == seen)
                futex(head, FUTEX_WAIT, seen, nullptr);
            // Clearing the flag spares the producer wake calls while the reader is busy copying.
            waiting.store(0, std::memory_order_relaxed);
        }
        const u64 offset = read % ringBytes;
        const u64 first = std::min(readBytes, ringBytes - offset);
        std::memcpy(records.data(), ring.data() + offset, first);
        std::memcpy(records.data() + first, ring.data(), readBytes - first);
        read += static_cast<u32>(readBytes);
        benchmark::DoNotOptimize(records.data());
    }
    reportCpu(state, threadCpuNanoseconds() - cpuBefore, nowNanoseconds() - wallBefore);
    // The producer may be asleep when quit is set, so the join can last about one period while it
    // finishes its last piece.
    quit.store(true);
    producer.join();
    state.SetBytesProcessed(static_cast<i64>(state.iterations()) * static_cast<i64>(readBytes));
}
BENCHMARK(BM_Baseline_PacedFutexRing)
    ->ArgName("samplesPerPublication")
    ->Arg(6250)
    ->Arg(125)
    ->Iterations(600)
    ->UseRealTime();

// A reader blocked for 10 s on a device that publishes nothing: its CPU over the wall time.
void BM_IdleReaderCpu(benchmark::State& state)
{
    if (libraries().simulator == nullptr) {
        state.SkipWithError("the simulated partners could not be loaded");
        return;
    }
    tPacedStream paced(0);
    if (paced.status.isFatal() || paced.input == nullptr) {
        state.SkipWithError("the task could not be built");
        return;
    }
    std::vector<u8> records(std::size_t{kPacedReadSamples} * kPacedSampleBytes);
    nFELL100::tArrayWriter<u8> destination(records.data(), static_cast<u32>(records.size()));
    u64 cpu = 0;
    u64 wall = 0;
    for (auto _ : state) {
        // The outcome of the read is not examined: the device delivers nothing, so the 10000 ms
        // limit is what ends it. A new status per iteration keeps that result out of any later
        // one.
        tStatus2 status;
        const u64 cpuBefore = threadCpuNanoseconds();
        const u64 wallBefore = nowNanoseconds();
        paced.input->readSamples(0, kPacedReadSamples, tReadLocation::kReadFromCurrentReadPosition,
                                 0, 10000, &destination, nullptr, status);
        cpu += threadCpuNanoseconds() - cpuBefore;
        wall += nowNanoseconds() - wallBefore;
    }
    reportCpu(state, cpu, wall);
}
// One iteration already lasts 10 s, so the count is fixed at one instead of being left to the
// benchmark library to choose.
BENCHMARK(BM_IdleReaderCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The baseline: one futex wait of 10 s that nothing ends early.
void BM_Baseline_IdleFutexWait(benchmark::State& state)
{
    std::atomic<u32> word{0};
    u64 cpu = 0;
    u64 wall = 0;
    for (auto _ : state) {
        const u64 cpuBefore = threadCpuNanoseconds();
        const u64 wallBefore = nowNanoseconds();
        const timespec tenSeconds{10, 0};
        // The wait sleeps because word holds the expected value 0; with any other value it would
        // return at once. The time given to FUTEX_WAIT is a duration, not a point in time.
        syscall(SYS_futex, reinterpret_cast<u32*>(&word), FUTEX_WAIT | FUTEX_PRIVATE_FLAG, 0,
                &tenSeconds, nullptr, 0);
        cpu += threadCpuNanoseconds() - cpuBefore;
        wall += nowNanoseconds() - wallBefore;
    }
    reportCpu(state, cpu, wall);
}
BENCHMARK(BM_Baseline_IdleFutexWait)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
