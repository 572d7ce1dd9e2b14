// The shared buffer primitives, with their baselines in one binary.
//
// Within one process: f64 elements in arrays through the writer and reader primitives on two
// threads, against the same tBufferWriter / tBufferReader pair over hand-built positions and a
// plain single-producer single-consumer ring of f64. Across processes: a forked child writes
// through the writer primitive into the shared mapping, the parent reads through the reader
// primitive, against a plain ring in a shared mapping; and the way from a publication in the
// child to the return of the parent's reader that slept waiting for it, against a bare futex.
// Every pipe moves 1 MiB buffers; figures are bytes per second of the consuming side.
#include "brae/iTimerTimeout.h"
#include "brae/tBufferAccessor.h"
#include "brae/tBufferPosition.h"
#include "brae/tBufferReader.h"
#include "brae/tBufferWriter.h"
#include "brae/tCompositeMemBlockReference.h"
#include "cairn/tTask.h"
#include "registry/tLibraryFrame.h"
#include "tPinnedThread.h"
#include "tarn/shared/tBufferPositionAdapter.h"
#include "tarn/shared/tBufferReaderPrimitiveSettings.h"
#include "tarn/shared/tBufferWriterPrimitiveSettings.h"
#include "tarn/shared/tCompositeMemBlockReferencePrimitiveSettings.h"
#include "tarn/shared/tSharedBufferPositionPrimitiveSettings.h"
#include "tarn/shared/tSharedMemBlockReferencePrimitiveSettings.h"
#include "tarn/streams/iBufferPositionPrimitiveSupervisor.h"
#include "tarn/streams/iReadablePrimitiveSupervisor.h"
#include "tarn/streams/iWriteablePrimitiveSupervisor.h"
#include "tarn/streams/tDataType.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace nTARN100;

namespace {

constexpr u32 kRingBytes = u32{1} << 20;
constexpr u32 kRingElements = kRingBytes / sizeof(f64);
// Publication every quarter buffer and at the end of every transfer, as the streams do.
constexpr u32 kSyncElements = kRingElements / 4;
constexpr unsigned kConsumerProcessor = 0;
constexpr unsigned kProducerProcessor = 1;

inline void cpuRelax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// CLOCK_MONOTONIC is one clock for every process of the machine.
u64 nowNanoseconds() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<u64>(t.tv_sec) * 1'000'000'000u + static_cast<u64>(t.tv_nsec);
}

// A time-out that never expires: the pipes wait as long as their partner needs.
class tUnlimitedTimeout final : public nBRAE100::iTimerTimeout
{
public:
    void start(i32*) noexcept override {}
    void stop(i32*) noexcept override {}
    void reset() noexcept override {}
    u32 isRunning() const noexcept override { return 1; }
    u64 elapsed(tTimerTimeUnit, i32*) const noexcept override { return 0; }
    u64 now(tTimerTimeUnit, i32*) const noexcept override { return nowNanoseconds(); }
    void setTimeout(u64, tTimerTimeUnit, i32*) noexcept override {}
    u32 sleepUntilExpired(i32*) noexcept override { return 0; }
    u32 isExpired(i32*) const noexcept override { return 0; }
    u64 remaining(tTimerTimeUnit, i32*) const noexcept override { return ~u64{0}; }
};

// Registers the library's classes once, so that tasks can create the primitives by name.
bool libraryLoaded()
{
    static const bool loaded = tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach) == 1;
    return loaded;
}

// The five primitives of one f64 buffer, built as a task; both positions wait without limit.
class tPrimitiveTask
{
public:
    enum : u32 { kMemoryID = 1, kReadID = 2, kWriteID = 3, kReaderID = 4, kWriterID = 5 };

    explicit tPrimitiveTask(bool shared) : _task(status)
    {
        if (!libraryLoaded()) {
            status = tStatus2(-50004);
            return;
        }
        if (shared) {
            const tSharedMemBlockReferencePrimitiveSettings memory(kMemoryID, 0xFFFFFFFFu,
                                                                   kRingBytes, status);
            _task.addPrimitive(memory, memory.getSupervisorClassName(status).c_str(), status);
        } else {
            const tCompositeMemBlockReferencePrimitiveSettings memory(kMemoryID, kRingBytes,
                                                                      status);
            _task.addPrimitive(memory, memory.getSupervisorClassName(status).c_str(), status);
        }
        for (const u32 id : {u32{kReadID}, u32{kWriteID}}) {
            const tSharedBufferPositionPrimitiveSettings position(id, kMemoryID, 0xFFFFFFFFu,
                                                                  status);
            _task.addPrimitive(position, position.getSupervisorClassName(status).c_str(), status);
        }
        const tBufferReaderPrimitiveSettings reader(kReadID, kWriteID, kDataTypeF64, status,
                                                    kReaderID, kSyncElements);
        const tBufferWriterPrimitiveSettings writer(kReadID, kWriteID, kDataTypeF64, status,
                                                    kWriterID, kSyncElements);
        _task.addPrimitive(reader, reader.getSupervisorClassName(status).c_str(), status);
        _task.addPrimitive(writer, writer.getSupervisorClassName(status).c_str(), status);
        _task.build(status);
        for (const u32 id : {u32{kReadID}, u32{kWriteID}}) {
            tBufferPositionAdapter* position = adapter(id);
            if (position != nullptr)
                position->setTimeout(&_timeout, status);
        }
    }
    ~tPrimitiveTask()
    {
        tStatus2 local;
        _task.teardown(local);
    }
    tPrimitiveTask(const tPrimitiveTask&) = delete;
    tPrimitiveTask& operator=(const tPrimitiveTask&) = delete;

    tBufferPositionAdapter* adapter(u32 id)
    {
        tStatus2 local;
        auto* supervisor =
            nBECK100::identityCast<iBufferPositionPrimitiveSupervisor>(_task.getSupervisor(id));
        return supervisor == nullptr ? nullptr
                                     : nBECK100::identityCast<tBufferPositionAdapter>(
                                           supervisor->getBufferPositionPtr(local));
    }
    nBRAE100::tBufferReader<f64>* reader()
    {
        tStatus2 local;
        auto* supervisor = nBECK100::identityCast<iReadablePrimitiveSupervisor<f64>>(
            _task.getSupervisor(kReaderID));
        return supervisor == nullptr ? nullptr : supervisor->getReadablePtr(local);
    }
    nBRAE100::tBufferWriter<f64>* writer()
    {
        tStatus2 local;
        auto* supervisor = nBECK100::identityCast<iWriteablePrimitiveSupervisor<f64>>(
            _task.getSupervisor(kWriterID));
        return supervisor == nullptr ? nullptr : supervisor->getWriteablePtr(local);
    }

    tStatus2 status;

private:
    tUnlimitedTimeout _timeout;
    nGILL100::tTask _task;
};

// The reader and writer pair the primitives configure, over hand-built positions (the same
// kind, memory, threshold and options) and without any primitive around them.
struct tDirectPipe
{
    tDirectPipe()
    {
        memory.allocate(kRingBytes, status, 0, 8);
        readPosition.attachMemory(memory, status);
        writePosition.attachMemory(memory, status);
        readAccessor.attachOwnPosition(&readPosition, status);
        readAccessor.attachOtherPosition(&writePosition, 0, status);
        writeAccessor.attachOwnPosition(&writePosition, status);
        writeAccessor.attachOtherPosition(&readPosition, kRingBytes, status);
        writeAccessor.setStopOnPartnerStatus(1, status);
        for (nBRAE100::tBufferAccessor* accessor : {&readAccessor, &writeAccessor}) {
            accessor->setSampleBytes(sizeof(f64), status);
            accessor->setSyncThreshold(kSyncElements * sizeof(f64), status);
        }
    }

    tStatus2 status;
    tUnlimitedTimeout timeout;
    nBRAE100::tCompositeMemBlockReference memory{status};
    nBRAE100::tBufferPosition readPosition{nBRAE100::tBufferPosition::kKindSignalling, &timeout,
                                           status};
    nBRAE100::tBufferPosition writePosition{nBRAE100::tBufferPosition::kKindSignalling, &timeout,
                                            status};
    nBRAE100::tBufferAccessor readAccessor;
    nBRAE100::tBufferAccessor writeAccessor;
    nBRAE100::tBufferReader<f64> reader{&readAccessor};
    nBRAE100::tBufferWriter<f64> writer{&writeAccessor};
};

// Moves state.max_iterations arrays of `chunk` elements from a pinned producer thread to the
// benchmark thread; a short transfer ends the run with an error.
void runPipe(benchmark::State& state, nBRAE100::tBufferWriter<f64>* writer,
             nBRAE100::tBufferReader<f64>* reader, nBRAE100::tBufferPosition* readPosition)
{
    const tPinnedThread consumerPinned(kConsumerProcessor);
    const auto chunk = static_cast<u32>(state.range(0));
    const u64 chunks = static_cast<u64>(state.max_iterations);
    std::atomic<bool> failed{false};
    std::thread producer([&] {
        const tPinnedThread producerPinned(kProducerProcessor);
        std::vector<f64> source(chunk, 1.5);
        for (u64 i = 0; i < chunks; ++i) {
            tStatus2 status;
            if (writer->writeArray(source.data(), chunk, status) != chunk) {
                failed = true;
                return;
            }
        }
    });
    std::vector<f64> destination(chunk);
    for (auto _ : state) {
        tStatus2 status;
        if (reader->readArray(destination.data(), chunk, status) != chunk) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(destination.data());
    }
    if (failed.load() || state.error_occurred()) {
        tStatus2 cancel;
        readPosition->setStatus(tStatus2(-88710), cancel);
    }
    producer.join();
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(chunk * sizeof(f64)));
}

void BM_PrimitivePipe(benchmark::State& state)
{
    tPrimitiveTask task(false);
    if (task.status.isFatal() || task.reader() == nullptr || task.writer() == nullptr) {
        state.SkipWithError("setup failed");
        return;
    }
    runPipe(state, task.writer(), task.reader(),
            task.adapter(tPrimitiveTask::kReadID)->getPosition());
}
BENCHMARK(BM_PrimitivePipe)->Name("BM_PrimitivePipe/f64")->Arg(4096)->UseRealTime();

void BM_Baseline_DirectPipe(benchmark::State& state)
{
    tDirectPipe pipe;
    if (pipe.status.isFatal()) {
        state.SkipWithError("setup failed");
        return;
    }
    runPipe(state, &pipe.writer, &pipe.reader, &pipe.readPosition);
}
BENCHMARK(BM_Baseline_DirectPipe)->Name("BM_Baseline_DirectPipe/f64")->Arg(4096)->UseRealTime();

// A plain single-producer single-consumer ring of f64: two indices with acquire/release, each
// side caching the other's index, spinning while full or empty. It lives wherever its storage
// is put (in a shared mapping for the cross-process baseline).
struct alignas(64) tF64Ring
{
    alignas(64) std::atomic<u64> head{0}; // elements written
    alignas(64) std::atomic<u64> tail{0}; // elements read
    alignas(64) f64 elements[kRingElements];

    void push(const f64* p, u32 n, u64& cachedTail) noexcept
    {
        const u64 h = head.load(std::memory_order_relaxed);
        while (h + n - cachedTail > kRingElements) {
            cachedTail = tail.load(std::memory_order_acquire);
            cpuRelax();
        }
        const u32 offset = static_cast<u32>(h % kRingElements);
        const u32 first = std::min(n, kRingElements - offset);
        std::memcpy(elements + offset, p, first * sizeof(f64));
        std::memcpy(elements, p + first, (n - first) * sizeof(f64));
        head.store(h + n, std::memory_order_release);
    }
    void pop(f64* p, u32 n, u64& cachedHead) noexcept
    {
        const u64 t = tail.load(std::memory_order_relaxed);
        while (cachedHead - t < n) {
            cachedHead = head.load(std::memory_order_acquire);
            cpuRelax();
        }
        const u32 offset = static_cast<u32>(t % kRingElements);
        const u32 first = std::min(n, kRingElements - offset);
        std::memcpy(p, elements + offset, first * sizeof(f64));
        std::memcpy(p + first, elements, (n - first) * sizeof(f64));
        tail.store(t + n, std::memory_order_release);
    }
};

// Anonymous memory mapped shared, so that a forked child reaches the same bytes.
class tSharedPages
{
public:
    explicit tSharedPages(std::size_t bytes) : _bytes(bytes)
    {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        _pointer = p == MAP_FAILED ? nullptr : p;
    }
    ~tSharedPages()
    {
        if (_pointer != nullptr)
            munmap(_pointer, _bytes);
    }
    tSharedPages(const tSharedPages&) = delete;
    tSharedPages& operator=(const tSharedPages&) = delete;
    void* get() const noexcept { return _pointer; }

private:
    std::size_t _bytes;
    void* _pointer = nullptr;
};

void BM_Baseline_SpscRing(benchmark::State& state)
{
    const tPinnedThread consumerPinned(kConsumerProcessor);
    const auto chunk = static_cast<u32>(state.range(0));
    auto ring = std::make_unique<tF64Ring>();
    const u64 chunks = static_cast<u64>(state.max_iterations);
    std::thread producer([&] {
        const tPinnedThread producerPinned(kProducerProcessor);
        std::vector<f64> source(chunk, 1.5);
        u64 cachedTail = 0;
        for (u64 i = 0; i < chunks; ++i)
            ring->push(source.data(), chunk, cachedTail);
    });
    std::vector<f64> destination(chunk);
    u64 cachedHead = 0;
    for (auto _ : state) {
        ring->pop(destination.data(), chunk, cachedHead);
        benchmark::DoNotOptimize(destination.data());
    }
    producer.join();
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(chunk * sizeof(f64)));
}
BENCHMARK(BM_Baseline_SpscRing)->Name("BM_Baseline_SpscRing/f64")->Arg(4096)->UseRealTime();

// ----- across processes -----

// Waits for the child; kills it first when the parent ended early.
void reap(pid_t child, bool kill)
{
    if (kill)
        ::kill(child, SIGKILL);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
}

// A child forked from the benchmark thread, pinned to the producer's processor.
template <class tBody>
pid_t forkPinned(tBody body)
{
    const pid_t child = fork();
    if (child == 0) {
        const tPinnedThread pinned(kProducerProcessor);
        _exit(body());
    }
    return child;
}

// The argument is the bytes of one transfer.
void BM_CrossProcessPipe(benchmark::State& state)
{
    const tPinnedThread consumerPinned(kConsumerProcessor);
    const auto chunk = static_cast<u32>(state.range(0) / static_cast<i64>(sizeof(f64)));
    tPrimitiveTask task(true);
    if (task.status.isFatal() || task.reader() == nullptr || task.writer() == nullptr) {
        state.SkipWithError("setup failed");
        return;
    }
    const u64 chunks = static_cast<u64>(state.max_iterations);
    nBRAE100::tBufferWriter<f64>* writer = task.writer();
    const pid_t child = forkPinned([&] {
        std::vector<f64> source(chunk, 1.5);
        for (u64 i = 0; i < chunks; ++i) {
            tStatus2 status;
            if (writer->writeArray(source.data(), chunk, status) != chunk)
                return 1;
        }
        return 0;
    });
    if (child < 0) {
        state.SkipWithError("fork failed");
        return;
    }
    nBRAE100::tBufferReader<f64>* reader = task.reader();
    std::vector<f64> destination(chunk);
    for (auto _ : state) {
        tStatus2 status;
        if (reader->readArray(destination.data(), chunk, status) != chunk) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(destination.data());
    }
    reap(child, state.error_occurred());
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(chunk * sizeof(f64)));
}
BENCHMARK(BM_CrossProcessPipe)->Arg(65536)->UseRealTime();

void BM_Baseline_SharedSpscRing(benchmark::State& state)
{
    const tPinnedThread consumerPinned(kConsumerProcessor);
    const auto chunk = static_cast<u32>(state.range(0) / static_cast<i64>(sizeof(f64)));
    tSharedPages pages(sizeof(tF64Ring));
    if (pages.get() == nullptr) {
        state.SkipWithError("mmap failed");
        return;
    }
    auto* ring = new (pages.get()) tF64Ring();
    const u64 chunks = static_cast<u64>(state.max_iterations);
    const pid_t child = forkPinned([&] {
        std::vector<f64> source(chunk, 1.5);
        u64 cachedTail = 0;
        for (u64 i = 0; i < chunks; ++i)
            ring->push(source.data(), chunk, cachedTail);
        return 0;
    });
    if (child < 0) {
        state.SkipWithError("fork failed");
        return;
    }
    std::vector<f64> destination(chunk);
    u64 cachedHead = 0;
    for (auto _ : state) {
        ring->pop(destination.data(), chunk, cachedHead);
        benchmark::DoNotOptimize(destination.data());
    }
    reap(child, false);
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(chunk * sizeof(f64)));
}
BENCHMARK(BM_Baseline_SharedSpscRing)->Arg(65536)->UseRealTime();

void reportPercentiles(benchmark::State& state, std::vector<u64>& samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return static_cast<double>(
                   samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]) /
               1000.0;
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = at(1.0);
}

// What the waker in the child tells the parent: when it published.
struct tWakeStamp
{
    std::atomic<u64> publishedAt{0};
    std::atomic<u32> word{0};    // the bare futex of the baseline
    std::atomic<u32> waiting{0}; // the baseline's waiter is about to sleep on round n
};

constexpr u32 kWakeElements = 8; // 64 bytes of f64

// The parent's reader sleeps on the write position; the child publishes 8 elements once the
// reader has registered as a waiter and had 200 us to fall asleep, as in the baseline.
void BM_CrossProcessWake(benchmark::State& state)
{
    tPrimitiveTask task(true);
    tSharedPages pages(sizeof(tWakeStamp));
    if (task.status.isFatal() || task.reader() == nullptr || pages.get() == nullptr) {
        state.SkipWithError("setup failed");
        return;
    }
    auto* stamp = new (pages.get()) tWakeStamp();
    const u64 rounds = static_cast<u64>(state.max_iterations);
    nBRAE100::tBufferWriter<f64>* writer = task.writer();
    nBRAE100::tBufferPosition* readPosition = task.adapter(tPrimitiveTask::kReadID)->getPosition();
    nBRAE100::tBufferPosition* writePosition =
        task.adapter(tPrimitiveTask::kWriteID)->getPosition();
    const pid_t child = forkPinned([&] {
        const f64 values[kWakeElements] = {};
        for (u64 i = 1; i <= rounds; ++i) {
            while (readPosition->readRecord().position < (i - 1) * sizeof values ||
                   writePosition->getWaiterCount() == 0)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            stamp->publishedAt.store(nowNanoseconds(), std::memory_order_relaxed);
            tStatus2 status;
            if (writer->writeArray(values, kWakeElements, status) != kWakeElements)
                return 1;
        }
        return 0;
    });
    if (child < 0) {
        state.SkipWithError("fork failed");
        return;
    }
    nBRAE100::tBufferReader<f64>* reader = task.reader();
    std::vector<u64> samples;
    samples.reserve(rounds);
    f64 back[kWakeElements];
    for (auto _ : state) {
        tStatus2 status;
        if (reader->readArray(back, kWakeElements, status) != kWakeElements) {
            state.SkipWithError("short read");
            break;
        }
        samples.push_back(nowNanoseconds() - stamp->publishedAt.load(std::memory_order_relaxed));
    }
    reap(child, state.error_occurred());
    reportPercentiles(state, samples);
}
BENCHMARK(BM_CrossProcessWake)->Iterations(2000)->UseRealTime();

long futex(std::atomic<u32>& word, int op, u32 value) noexcept
{
    return syscall(SYS_futex, reinterpret_cast<u32*>(&word), op, value, nullptr, nullptr, 0);
}

void BM_Baseline_CrossProcessFutexWake(benchmark::State& state)
{
    tSharedPages pages(sizeof(tWakeStamp));
    if (pages.get() == nullptr) {
        state.SkipWithError("mmap failed");
        return;
    }
    auto* stamp = new (pages.get()) tWakeStamp();
    const u64 rounds = static_cast<u64>(state.max_iterations);
    const pid_t child = forkPinned([&] {
        for (u32 i = 1; i <= rounds; ++i) {
            while (stamp->waiting.load() != i)
                std::this_thread::yield();
            // No way to see a futex waiter asleep: give it time to get there.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            stamp->publishedAt.store(nowNanoseconds(), std::memory_order_relaxed);
            stamp->word.store(i);
            futex(stamp->word, FUTEX_WAKE, 1);
        }
        return 0;
    });
    if (child < 0) {
        state.SkipWithError("fork failed");
        return;
    }
    std::vector<u64> samples;
    samples.reserve(rounds);
    u32 round = 0;
    for (auto _ : state) {
        ++round;
        stamp->waiting.store(round);
        while (stamp->word.load() != round)
            futex(stamp->word, FUTEX_WAIT, round - 1);
        samples.push_back(nowNanoseconds() - stamp->publishedAt.load(std::memory_order_relaxed));
    }
    reap(child, false);
    reportPercentiles(state, samples);
}
BENCHMARK(BM_Baseline_CrossProcessFutexWake)->Iterations(2000)->UseRealTime();

} // namespace
