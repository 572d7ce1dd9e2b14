// Throughput and wake-up latency of the buffer accessor, with their baselines in one binary.
//
// Pipes move chunks between a producer thread and the benchmark thread through a 1 MiB buffer;
// every figure is bytes moved per second of the consuming thread. The latency benchmarks time the
// way from a publication to the return of a reader that was asleep waiting for it.
#include "benchTiming.h"
#include "brae/iTimerTimeout.h"
#include "brae/tBufferAccessor.h"
#include "brae/tBufferPosition.h"
#include "brae/tBufferWriter.h"
#include "brae/tCompositeMemBlockReference.h"
#include "fell/tArrayWriter.h"
#include "tPinnedThread.h"
#include "wold/memory/copyBytes.h"

#include <benchmark/benchmark.h>
#include <boost/lockfree/spsc_queue.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

using nBRAE100::tBufferAccessor;
using nBRAE100::tBufferPosition;

namespace {

constexpr std::size_t kRingBytes = std::size_t{1} << 20;

inline void cpuRelax() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

using tClock = std::chrono::steady_clock;

using nBenchTiming::nowNanoseconds;
using nBenchTiming::threadCpuNanoseconds;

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

constexpr unsigned kConsumerProcessor = 0;
constexpr unsigned kProducerProcessor = 1;

// ----- baselines -----

// Copies of one size between two blocks, through the C library's memcpy or the platform's
// copyBytes (in the variant it chose, or the one TARN_COPY forces). Blocks start 64-byte aligned,
// as the ring's buffer and most callers' arrays do.
template <bool kLibrary>
void copyLoop(benchmark::State& state)
{
    const auto chunk = static_cast<std::size_t>(state.range(0));
    std::vector<u8> source(chunk + 64, 1);
    std::vector<u8> destination(chunk + 64);
    u8* from = source.data() + (64 - reinterpret_cast<std::uintptr_t>(source.data()) % 64);
    u8* to = destination.data() + (64 - reinterpret_cast<std::uintptr_t>(destination.data()) % 64);
    for (auto _ : state) {
        if constexpr (kLibrary)
            std::memcpy(to, from, chunk);
        else
            copyBytes(to, from, chunk);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(chunk));
    if constexpr (!kLibrary)
        state.SetLabel(copyVariantName(copyGetVariant()));
}

void BM_Baseline_Memcpy(benchmark::State& state)
{
    copyLoop<true>(state);
}
BENCHMARK(BM_Baseline_Memcpy)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20)->Arg(64 << 20);

void BM_Copy(benchmark::State& state)
{
    copyLoop<false>(state);
}
BENCHMARK(BM_Copy)->Arg(64)->Arg(4096)->Arg(65536)->Arg(1 << 20)->Arg(64 << 20);

// A plain single-producer single-consumer byte ring: two indices with acquire/release, each side
// caching the other's index, spinning while full or empty.
struct alignas(64) tPlainRing
{
    alignas(64) std::atomic<u64> head{0}; // bytes written
    alignas(64) std::atomic<u64> tail{0}; // bytes read
    alignas(64) std::vector<u8> bytes = std::vector<u8>(kRingBytes);

    void push(const u8* p, std::size_t n, u64& cachedTail) noexcept
    {
        u64 h = head.load(std::memory_order_relaxed);
        while (h + n - cachedTail > kRingBytes) {
            cachedTail = tail.load(std::memory_order_acquire);
            cpuRelax();
        }
        const std::size_t offset = h % kRingBytes;
        const std::size_t first = std::min(n, kRingBytes - offset);
        std::memcpy(bytes.data() + offset, p, first);
        std::memcpy(bytes.data(), p + first, n - first);
        head.store(h + n, std::memory_order_release);
    }
    void pop(u8* p, std::size_t n, u64& cachedHead) noexcept
    {
        const u64 t = tail.load(std::memory_order_relaxed);
        while (cachedHead - t < n) {
            cachedHead = head.load(std::memory_order_acquire);
            cpuRelax();
        }
        const std::size_t offset = t % kRingBytes;
        const std::size_t first = std::min(n, kRingBytes - offset);
        std::memcpy(p, bytes.data() + offset, first);
        std::memcpy(p + first, bytes.data(), n - first);
        tail.store(t + n, std::memory_order_release);
    }
};

void BM_Baseline_SpscRing(benchmark::State& state)
{
    const tPinnedThread consumerPinned(kConsumerProcessor);
    const auto chunk = static_cast<std::size_t>(state.range(0));
    tPlainRing ring;
    const u64 chunks = static_cast<u64>(state.max_iterations);
    std::thread producer([&] {
        const tPinnedThread producerPinned(kProducerProcessor);
        std::vector<u8> source(chunk, 7);
        u64 cachedTail = 0;
        for (u64 i = 0; i < chunks; ++i)
            ring.push(source.data(), chunk, cachedTail);
    });
    std::vector<u8> destination(chunk);
    u64 cachedHead = 0;
    for (auto _ : state) {
        ring.pop(destination.data(), chunk, cachedHead);
        benchmark::DoNotOptimize(destination.data());
    }
    producer.join();
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(chunk));
}
BENCHMARK(BM_Baseline_SpscRing)->Arg(64)->Arg(4096)->Arg(65536)->UseRealTime();

void BM_Baseline_BoostSpsc(benchmark::State& state)
{
    const tPinnedThread consumerPinned(kConsumerProcessor);
    const auto chunk = static_cast<std::size_t>(state.range(0));
    boost::lockfree::spsc_queue<u8> queue(kRingBytes);
    const u64 chunks = static_cast<u64>(state.max_iterations);
    std::thread producer([&] {
        const tPinnedThread producerPinned(kProducerProcessor);
        std::vector<u8> source(chunk, 7);
        for (u64 i = 0; i < chunks; ++i) {
            std::size_t done = 0;
            while (done < chunk) {
                const std::size_t pushed = queue.push(source.data() + done, chunk - done);
                done += pushed;
                if (pushed == 0)
                    cpuRelax();
            }
        }
    });
    std::vector<u8> destination(chunk);
    for (auto _ : state) {
        std::size_t done = 0;
        while (done < chunk) {
            const std::size_t popped = queue.pop(destination.data() + done, chunk - done);
            done += popped;
            if (popped == 0)
                cpuRelax();
        }
        benchmark::DoNotOptimize(destination.data());
    }
    producer.join();
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(chunk));
}
BENCHMARK(BM_Baseline_BoostSpsc)->Arg(4096)->Arg(65536)->UseRealTime();

// ----- the accessor -----

// A 1 MiB buffer with a writer accessor (one buffer ahead of its reader at most) and a reader
// accessor, as the streams configure them; both sides wait without limit.
struct tAccessorPipe
{
    explicit tAccessorPipe(u32 syncThreshold)
    {
        memory.allocate(kRingBytes, status, 0, 8);
        writePosition.attachMemory(memory, status);
        readPosition.attachMemory(memory, status);
        reader.attachOwnPosition(&readPosition, status);
        reader.attachOtherPosition(&writePosition, 0, status);
        reader.setReserveWindow(0, status);
        reader.setProtectUnread(1, status);
        reader.setAllowAheadOfPartner(1, status);
        reader.setSyncThreshold(syncThreshold, status);
        writer.attachOwnPosition(&writePosition, status);
        writer.attachOtherPosition(&readPosition, static_cast<u32>(kRingBytes), status);
        writer.setReserveWindow(0, status);
        writer.setStopOnPartnerStatus(1, status);
        writer.setAllowAheadOfPartner(1, status);
        writer.setSyncThreshold(syncThreshold, status);
    }

    tStatus2 status;
    tUnlimitedTimeout readTimeout;
    tUnlimitedTimeout writeTimeout;
    nBRAE100::tCompositeMemBlockReference memory{status};
    tBufferPosition writePosition{2, &readTimeout, status};
    tBufferPosition readPosition{2, &writeTimeout, status};
    tBufferAccessor reader;
    tBufferAccessor writer;
};

void BM_AccessorPipe(benchmark::State& state)
{
    const tPinnedThread consumerPinned(kConsumerProcessor);
    const auto chunk = static_cast<u32>(state.range(0));
    // Publication every quarter buffer and at the end of every transfer, as the streams do.
    tAccessorPipe pipe(static_cast<u32>(kRingBytes / 4));
    if (pipe.status.isFatal()) {
        state.SkipWithError("setup failed");
        return;
    }
    const u64 chunks = static_cast<u64>(state.max_iterations);
    std::atomic<bool> failed{false};
    std::thread producer([&] {
        const tPinnedThread producerPinned(kProducerProcessor);
        nBRAE100::tBufferWriter<u8> writer(&pipe.writer);
        std::vector<u8> source(chunk, 7);
        for (u64 i = 0; i < chunks; ++i) {
            tStatus2 status;
            if (writer.writeArray(source.data(), chunk, status) != chunk) {
                failed = true;
                return;
            }
        }
    });
    std::vector<u8> destination(chunk);
    for (auto _ : state) {
        nFELL100::tArrayWriter<u8> sink(destination.data(), chunk);
        tStatus2 status;
        if (pipe.reader.readBytes(sink, chunk, status) != chunk) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(destination.data());
    }
    if (failed.load() || state.error_occurred()) {
        tStatus2 cancel;
        pipe.readPosition.setStatus(tStatus2(-88710), cancel);
    }
    producer.join();
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(chunk));
}
BENCHMARK(BM_AccessorPipe)->Arg(64)->Arg(4096)->Arg(65536)->UseRealTime();

// ----- publication -----

// One publication with nobody waiting, on a position whose shared part is its own (private: no
// fence) and on one bound to a part elsewhere (which may be shared between processes: fenced).
void publishLoop(benchmark::State& state, nBRAE100::tBufferPositionShared* shared)
{
    tStatus2 status;
    tUnlimitedTimeout timeout;
    tBufferPosition position(2, &timeout, shared, status);
    u64 at = 0;
    for (auto _ : state) {
        at += 64;
        position.writeRecord(at, at, 0, status, 0);
    }
    if (status.isFatal())
        state.SkipWithError("publication failed");
}

void BM_PublishNoWaiter(benchmark::State& state)
{
    publishLoop(state, nullptr);
}
BENCHMARK(BM_PublishNoWaiter);

void BM_PublishNoWaiterProcessShared(benchmark::State& state)
{
    alignas(64) static nBRAE100::tBufferPositionShared shared;
    publishLoop(state, &shared);
}
BENCHMARK(BM_PublishNoWaiterProcessShared);

// ----- wake-up latency -----

using nBenchTiming::reportPercentiles;

constexpr u32 kLatencyRecordBytes = 64;

// A reader blocked in acquireWindow; the publisher publishes 64 bytes once the reader has
// registered as a waiter and had 200 us to fall asleep, as in the baseline. Also reports the CPU
// a reader uses while blocked, per second of waiting.
void BM_WakeLatency(benchmark::State& state)
{
    tAccessorPipe pipe(0);
    const u64 rounds = static_cast<u64>(state.max_iterations);
    std::atomic<u64> publishedAt{0};
    std::thread publisher([&] {
        for (u64 i = 1; i <= rounds; ++i) {
            // The reader has taken the previous record (its flushed position says so) and sleeps
            // on the next one; publishing earlier would hand it two records in one window.
            while (pipe.readPosition.readRecord().position < (i - 1) * kLatencyRecordBytes ||
                   pipe.writePosition.getWaiterCount() == 0)
                std::this_thread::yield();
            // Registered is not yet asleep: give it the same time as the baseline's waiter.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            tStatus2 status;
            publishedAt.store(nowNanoseconds(), std::memory_order_relaxed);
            pipe.writePosition.writeRecord(i * kLatencyRecordBytes, i * kLatencyRecordBytes, 0,
                                           status, 0);
        }
    });
    std::vector<u64> samples;
    samples.reserve(rounds);
    for (auto _ : state) {
        tStatus2 status;
        const u32 window = pipe.reader.acquireWindow(kLatencyRecordBytes, 1, status);
        const u64 returnedAt = nowNanoseconds();
        samples.push_back(returnedAt - publishedAt.load(std::memory_order_relaxed));
        pipe.reader.releaseWindow(window, status);
        pipe.reader.flushPosition(status);
    }
    publisher.join();
    state.SetBytesProcessed(state.iterations() * kLatencyRecordBytes);
    reportPercentiles(state, samples);

    // One long wait with nothing arriving: the reader's own CPU time over the wall time.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        tStatus2 status;
        pipe.writePosition.writeRecord((rounds + 1) * kLatencyRecordBytes,
                                       (rounds + 1) * kLatencyRecordBytes, 0, status, 0);
    });
    const u64 cpuBefore = threadCpuNanoseconds();
    const u64 wallBefore = nowNanoseconds();
    tStatus2 status;
    pipe.reader.acquireWindow(kLatencyRecordBytes, 1, status);
    const u64 cpu = threadCpuNanoseconds() - cpuBefore;
    const u64 wall = nowNanoseconds() - wallBefore;
    late.join();
    state.counters["blocked_cpu_percent"] =
        100.0 * static_cast<double>(cpu) / static_cast<double>(wall);
}
BENCHMARK(BM_WakeLatency)->Iterations(2000)->UseRealTime();

void BM_Baseline_AtomicWaitLatency(benchmark::State& state)
{
    nBenchTiming::atomicWaitLatency(state);
}
BENCHMARK(BM_Baseline_AtomicWaitLatency)->Iterations(2000)->UseRealTime();

} // namespace
