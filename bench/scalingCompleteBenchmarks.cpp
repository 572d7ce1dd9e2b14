// A digital port read whose records are the port alone (one byte each) against a plain memory
// copy of the same bytes, and an output table of eight points over its leaf. Blocks of 65536
// samples.
#include "registry/tLibraryFrame.h"
#include "tarn/scaling/tInputDigitalScaler.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalerFactory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace nTARN100;

// Times scaler calls with Google Benchmark, one block per iteration. The two scaler benchmarks
// load the library, build a scaler through the factory, wrap it in a handle and call it in the
// timed loop, while the copy needs none of that. Setup stays outside the loops, and each completed
// run ends in the same helper, which turns iterations into byte and sample rates.
constexpr u32 kSamples = 65536;

// The factory creates scalers by class, so the library's classes must be registered.
bool loadLibrary()
{
    // The static local runs the entry point once per process and keeps the result, so a failed
    // load is not retried.
    static const bool loaded = tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach) == 1;
    return loaded;
}

void finish(benchmark::State& state, std::size_t bytesPerSample)
{
    // Widened to 64 bits before multiplying, since 65536 samples per iteration pass the 32-bit
    // range after 65536 iterations.
    const auto samples = static_cast<i64>(state.iterations()) * kSamples;
    state.SetBytesProcessed(samples * static_cast<i64>(bytesPerSample));
    state.counters["samples"] =
        benchmark::Counter(static_cast<f64>(samples), benchmark::Counter::kIsRate);
}

std::vector<u8> pattern(std::size_t size)
{
    std::vector<u8> bytes(size);
    // The factor 131 is odd, so the values (7, 138, 13, ...) run through all 256 bytes before
    // repeating.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<u8>(i * 131 + 7);
    return bytes;
}

void BM_Baseline_Memcpy(benchmark::State& state)
{
    const std::vector<u8> raw = pattern(kSamples);
    std::vector<u8> scaled(kSamples);
    for (auto _ : state) {
        std::memcpy(scaled.data(), raw.data(), kSamples);
        benchmark::DoNotOptimize(scaled.data());
        benchmark::ClobberMemory();
    }
    finish(state, 1);
}

void BM_ScaleDigitalPortU8(benchmark::State& state, bool inverted)
{
    std::vector<u8> raw = pattern(kSamples);
    std::vector<u8> scaled(kSamples);
    tStatus2 status;
    if (!loadLibrary())
        status.setCode(-1);
    tScaler handle(tScalerFactory::createInputDigitalScaler(0, 0, {0, 1, 2, 3, 4, 5, 6, 7}, {0},
                                                            inverted ? 1 : 0, status),
                   status);
    void* buffers[] = {raw.data()};
    const u32 strides[] = {1};
    iScaler* scaler = handle.getScalerPtr();
    if (scaler == nullptr || status.isFatal()) {
        state.SkipWithError("no scaler");
        return;
    }
    for (auto _ : state) {
        scaler->scale(scaled.data(), 1, buffers, strides, 0, kSamples, iScaler::kScaledPortU8,
                      status);
        benchmark::DoNotOptimize(scaled.data());
        benchmark::ClobberMemory();
    }
    // Checked after the loop to keep the test out of the timing; a failing call therefore does not
    // stop the iterations early.
    if (status.isFatal())
        state.SkipWithError("scale failed");
    finish(state, 1);
}

void BM_ScaleTable(benchmark::State& state, u32 points)
{
    std::vector<f64> x(points), y(points);
    for (u32 i = 0; i < points; ++i) {
        // Needs at least two points because of the division by points - 1. With 8, x runs evenly
        // from -10 to 10 while y grows with the square of i, from -32000 through about -30694 to
        // 32000, so each segment has its own slope.
        x[i] = -10.0 + 20.0 * i / (points - 1);
        y[i] = -32000.0 + 64000.0 * (i * i) / ((points - 1) * (points - 1));
    }
    std::vector<f64> values(kSamples);
    // The ramp from -11 to 11 repeats every 1000 samples and overshoots the table's x range at
    // both ends, with 46 values on each side.
    for (u32 k = 0; k < kSamples; ++k)
        values[k] = -11.0 + 22.0 * (k % 1000) / 999.0;
    std::vector<i16> raw(kSamples);
    tStatus2 status;
    if (!loadLibrary())
        status.setCode(-1);
    iScaler* leaf = tScalerFactory::createOutputFormatChangingScaler(kDataTypeI16, 0, 0, 0, status);
    tScaler handle(tScalerFactory::createOutputTableScaler(x, y, leaf, status), status);
    void* buffers[] = {raw.data()};
    const u32 strides[] = {sizeof(i16)};
    iScaler* scaler = handle.getScalerPtr();
    if (scaler == nullptr || status.isFatal()) {
        state.SkipWithError("no scaler");
        return;
    }
    for (auto _ : state) {
        // Here the first argument is the source and the i16 buffer receives the result, the
        // reverse of the port read.
        scaler->scale(values.data(), 8, buffers, strides, 0, kSamples, iScaler::kScaledF64, status);
        benchmark::DoNotOptimize(raw.data());
        benchmark::ClobberMemory();
    }
    if (status.isFatal())
        state.SkipWithError("scale failed");
    // Counts both sides, 8 bytes read and 2 written per sample.
    finish(state, sizeof(f64) + sizeof(i16));
}

BENCHMARK(BM_Baseline_Memcpy);
BENCHMARK_CAPTURE(BM_ScaleDigitalPortU8, straight, false);
BENCHMARK_CAPTURE(BM_ScaleDigitalPortU8, inverted, true);
BENCHMARK_CAPTURE(BM_ScaleTable, 8points, 8u);

} // namespace
