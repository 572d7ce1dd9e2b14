// readSamples of 16-byte records from a free-running simulated input device, against a plain
// single-producer single-consumer ring whose producer makes the same records with the same
// pattern. Both producers publish in pieces of a sixteenth of the buffer; both consumers copy
// each read into the same array. Buffers of 65536 records (1 MiB).
#include "cairn/tTask.h"
#include "fell/tArrayWriter.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/tDataType.h"
#include "wold/lib/libraries.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace nTARN100;

constexpr u32 kChannels = 4; // u32 each
constexpr u32 kRecordBytes = 16;
constexpr u32 kBufferSamples = 65536;
constexpr u32 kPieceSamples = kBufferSamples / 16;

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
        libUnload(simulator, nullptr);
        libUnload(library, nullptr);
    }
    iLib* library;
    iLib* simulator;
};

tLibraries& libraries()
{
    static tLibraries loaded;
    return loaded;
}

void finish(benchmark::State& state, u32 count)
{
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
        destination.reset(status);
        const u32 got = input.readSamples(0, count, tReadLocation::kReadFromCurrentReadPosition, 0,
                                          0xFFFFFFFF, &destination, nullptr, status);
        if (got != count || status.isFatal()) {
            state.SkipWithError(status.toString().c_str());
            break;
        }
        benchmark::DoNotOptimize(records.data());
    }
    finish(state, count);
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
    alignas(64) std::atomic<u64> head{0}; // records written
    alignas(64) std::atomic<u64> tail{0}; // records read
    std::atomic<bool> quit{false};

    std::thread producer([&] {
        u64 written = 0;
        while (!quit.load(std::memory_order_relaxed)) {
            const u64 room = tail.load(std::memory_order_acquire) + kBufferSamples - written;
            if (room == 0) {
                std::this_thread::yield();
                continue;
            }
            const u64 n = std::min<u64>(room, kPieceSamples);
            const u64 first = written % kBufferSamples;
            const u64 before = std::min<u64>(n, kBufferSamples - first);
            pattern.fill(ring.data() + first * kRecordBytes, written, before);
            if (n > before)
                pattern.fill(ring.data(), written + before, n - before);
            written += n;
            head.store(written, std::memory_order_release);
        }
    });

    std::vector<u8> records(std::size_t{count} * kRecordBytes);
    u64 read = 0;
    for (auto _ : state) {
        while (head.load(std::memory_order_acquire) - read < count)
            std::this_thread::yield();
        const u64 first = read % kBufferSamples;
        const u64 before = std::min<u64>(count, kBufferSamples - first);
        std::memcpy(records.data(), ring.data() + first * kRecordBytes, before * kRecordBytes);
        if (count > before)
            std::memcpy(records.data() + before * kRecordBytes, ring.data(),
                        (count - before) * kRecordBytes);
        read += count;
        tail.store(read, std::memory_order_release);
        benchmark::DoNotOptimize(records.data());
    }
    quit.store(true);
    producer.join();
    finish(state, count);
}

BENCHMARK(BM_StreamRead)->Arg(64)->Arg(4096)->UseRealTime();
BENCHMARK(BM_Baseline_SpscRing)->Arg(64)->Arg(4096)->UseRealTime();

} // namespace
