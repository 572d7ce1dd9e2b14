// Clocks, percentiles and the atomic-wait latency baseline shared by the benchmark binaries, so
// that each binary carries the baseline it is compared with.
#pragma once

#include "wold/base/types.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace nBenchTiming {

inline u64 nowNanoseconds() noexcept
{
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

inline u64 threadCpuNanoseconds() noexcept
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<u64>(t.tv_sec) * 1'000'000'000u + static_cast<u64>(t.tv_nsec);
}

// p50, p99 and the longest of samples (nanoseconds), as microsecond counters.
inline void reportPercentiles(benchmark::State& state, std::vector<u64>& samples)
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

// A waiter in std::atomic::wait woken by a store and notify_one, 200 us after it said it waits.
inline void atomicWaitLatency(benchmark::State& state)
{
    std::atomic<u32> word{0};
    std::atomic<u32> waiting{0};
    const u64 rounds = static_cast<u64>(state.max_iterations);
    std::atomic<u64> publishedAt{0};
    std::thread publisher([&] {
        for (u32 i = 1; i <= rounds; ++i) {
            while (waiting.load() != i)
                std::this_thread::yield();
            // No way to see a std::atomic waiter asleep: give it time to get there.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            publishedAt.store(nowNanoseconds(), std::memory_order_relaxed);
            word.store(i);
            word.notify_one();
        }
    });
    std::vector<u64> samples;
    samples.reserve(rounds);
    u32 expected = 0;
    for (auto _ : state) {
        waiting.store(expected + 1);
        word.wait(expected);
        samples.push_back(nowNanoseconds() - publishedAt.load(std::memory_order_relaxed));
        expected = word.load();
    }
    publisher.join();
    state.SetBytesProcessed(state.iterations() * static_cast<i64>(sizeof(u32)));
    reportPercentiles(state, samples);
}

} // namespace nBenchTiming
