// The fused leaf scalers and a two-object chain against the loops a user would write for the
// same work: a plain loop, and for input an AVX2 kernel written with intrinsics. Blocks of 65536
// samples, i16 raw data, contiguous or channel 3 of records of eight i16 channels.
#include "scaling/tScalerConfiguration.h"
#include "tarn/scaling/tInputFormatChangingLinearScaler.h"
#include "tarn/scaling/tInputFormatChangingScaler.h"
#include "tarn/scaling/tInputLinearScaler.h"
#include "tarn/scaling/tOutputFormatChangingLinearScaler.h"
#include "tarn/scaling/tScaler.h"

#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstring>
#include <vector>

namespace {

using namespace nTARN100;

// One block holds 128 KiB of contiguous raw data, or 1 MiB with eight channels, against 512 KiB of
// doubles. The count is a multiple of 16, so the unrolled AVX2 loops leave no remainder at this
// size.
constexpr u32 kSamples = 65536;
constexpr u32 kInterleavedChannels = 8; // records of 16 bytes
constexpr u32 kChannel = 3;
constexpr f64 kM = 0.000305185;
constexpr f64 kB = -1.25;

// Raw data and the scaled array of one benchmark.
struct tData
{
    explicit tData(u32 recordChannels)
        : channels(recordChannels), raw(std::size_t{kSamples} * recordChannels)
    {
        // The product wraps when narrowed to i16: i = 4 gives 31676, i = 5 gives 39595, stored as
        // -25941. Because 7919 is odd, 65536 consecutive indices produce each i16 value exactly
        // once, so the contiguous block covers the whole range, both signs included.
        for (std::size_t i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<i16>(i * 7919u);
        // Values run from -30000 to 29997. With the output slope kM * 1000 and offset kB they land
        // between about -9157 and 9153, so the conversion to i16 stays in range. The input
        // benchmarks overwrite this array.
        for (u32 k = 0; k < kSamples; ++k)
            scaled[k] = (static_cast<f64>(k % 20000) - 10000.0) * 3.0;
    }
    u32 channels;
    std::vector<i16> raw;
    std::vector<f64> scaled = std::vector<f64>(kSamples);
    // Counted in i16 elements, not bytes. The baselines add it to an i16 pointer, while the scaler
    // benchmarks multiply it by 2 to get a byte offset (3 becomes 6).
    u32 channelOffset() const { return channels == 1 ? 0 : kChannel; }
};

// Raw sample bytes read or written plus the doubles on the other side.
void finish(benchmark::State& state)
{
    // Call this after the timing loop, when the iteration count is final. Each sample counts as 2
    // + 8 = 10 bytes, 655360 per iteration. Interleaved runs count the same, although their
    // records span 16 bytes, so the figures of both layouts compare per sample.
    const auto samples = static_cast<i64>(state.iterations()) * kSamples;
    state.SetBytesProcessed(samples * static_cast<i64>(sizeof(i16) + sizeof(f64)));
    state.counters["samples"] =
        benchmark::Counter(static_cast<f64>(samples), benchmark::Counter::kIsRate);
}

// --- Baselines -------------------------------------------------------------------------------

template <u32 tChannels>
__attribute__((noinline)) void plainInput(const i16* __restrict raw, f64* __restrict out, u32 n,
                                          f64 m, f64 b)
{
    // The stride is a template constant, so the one-channel instance is a simple contiguous loop,
    // and __restrict tells the compiler that raw and out don't overlap; both leave it free to
    // vectorise. The index is widened before the multiplication so that it can't wrap in 32 bits.
    for (u32 k = 0; k < n; ++k)
        out[k] = m * raw[std::size_t{k} * tChannels] + b;
}

// Scales doubles and stores them as i16, rounding halves away from zero. With m = 0.305185 and b =
// -1.25, an input of -30000 gives v = -9156.8, then r = -9157.3, which truncates to -9157.
template <u32 tChannels>
__attribute__((noinline)) void plainOutput(const f64* __restrict in, i16* __restrict raw, u32 n,
                                           f64 m, f64 b)
{
    for (u32 k = 0; k < n; ++k) {
        const f64 v = m * in[k] + b;
        const f64 r = v >= 0.0 ? v + 0.5 : v - 0.5;
        // The conversion to i64 drops the fraction towards zero, which completes the rounding
        // begun with the 0.5. Narrowing to i16 then keeps the low 16 bits and doesn't clamp: 40000
        // would be stored as -25536, so callers must keep results in range.
        raw[std::size_t{k} * tChannels] = static_cast<i16>(static_cast<i64>(r));
    }
}

// Compiled for AVX2 whatever the flags of the rest of the binary, so the caller must check the
// processor first. Each pass widens 16 samples from i16 to i32 to f64 in four groups of four, then
// multiplies and adds. Loads and stores are the unaligned forms, so neither array needs a
// particular alignment.
__attribute__((target("avx2"), noinline)) void avx2InputContiguous(const i16* raw, f64* out, u32 n,
                                                                   f64 m, f64 b)
{
    const __m256d vm = _mm256_set1_pd(m);
    const __m256d vb = _mm256_set1_pd(b);
    u32 k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(raw + k));
        const __m256i lo = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(w));
        const __m256i hi = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(w, 1));
        const __m256d d0 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(lo));
        const __m256d d1 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(lo, 1));
        const __m256d d2 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(hi));
        const __m256d d3 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(hi, 1));
        _mm256_storeu_pd(out + k, _mm256_add_pd(_mm256_mul_pd(d0, vm), vb));
        _mm256_storeu_pd(out + k + 4, _mm256_add_pd(_mm256_mul_pd(d1, vm), vb));
        _mm256_storeu_pd(out + k + 8, _mm256_add_pd(_mm256_mul_pd(d2, vm), vb));
        _mm256_storeu_pd(out + k + 12, _mm256_add_pd(_mm256_mul_pd(d3, vm), vb));
    }
    // Takes the up to 15 samples that don't fill a register: n = 20 leaves four, n = 65536 leaves
    // none.
    for (; k < n; ++k)
        out[k] = m * raw[k] + b;
}

// Channel 3 of eight: two records per 256-bit register (k and k + 4), the wanted word of each
// moved to its own slot by a byte shuffle, the four registers merged, then widened.
__attribute__((target("avx2"), noinline)) void avx2InputInterleaved8(const i16* raw, f64* out,
                                                                     u32 n, f64 m, f64 b)
{
    const __m256d vm = _mm256_set1_pd(m);
    const __m256d vb = _mm256_set1_pd(b);
    auto slot = [](int s) {
        // Bytes 6 and 7 of each lane (word 3) into word s, everything else zero.
        char bytes[16];
        // A shuffle index with its top bit set writes a zero byte. This is what allows the four
        // shuffled registers to be merged with plain ORs, as each fills only its own word slot.
        for (int i = 0; i < 16; ++i)
            bytes[i] = -1;
        bytes[2 * s] = 6;
        bytes[2 * s + 1] = 7;
        return _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
    };
    const __m256i s0 = slot(0), s1 = slot(1), s2 = slot(2), s3 = slot(3);
    auto pair = [raw](u32 k) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + 8 * k));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + 8 * (k + 4)));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(a), c, 1);
    };
    u32 k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i v = _mm256_or_si256(
            _mm256_or_si256(_mm256_shuffle_epi8(pair(k), s0), _mm256_shuffle_epi8(pair(k + 1), s1)),
            _mm256_or_si256(_mm256_shuffle_epi8(pair(k + 2), s2),
                            _mm256_shuffle_epi8(pair(k + 3), s3)));
        // Words 0..3 of each lane: samples k..k+3 and k+4..k+7.
        const __m128i words = _mm256_castsi256_si128(_mm256_permute4x64_epi64(v, 0x08));
        // The cast keeps only the lower 128 bits, so selector 0x08 first moved quadword 2, the low
        // half of the upper lane, next to quadword 0. That leaves eight adjacent words to
        // sign-extend here.
        const __m256i ints = _mm256_cvtepi16_epi32(words);
        const __m256d d0 = _mm256_cvtepi32_pd(_mm256_castsi256_si128(ints));
        const __m256d d1 = _mm256_cvtepi32_pd(_mm256_extracti128_si256(ints, 1));
        _mm256_storeu_pd(out + k, _mm256_add_pd(_mm256_mul_pd(d0, vm), vb));
        _mm256_storeu_pd(out + k + 4, _mm256_add_pd(_mm256_mul_pd(d1, vm), vb));
    }
    for (; k < n; ++k)
        out[k] = m * raw[std::size_t{k} * 8] + b;
}

// Only 1 and kInterleavedChannels are valid for channels. Any other value takes the eight-channel
// branch, whose stride would no longer match the buffer: with 4, the loop would run past the end
// of raw.
void BM_Baseline_I16ToF64Linear(benchmark::State& state, u32 channels)
{
    tData data(channels);
    // The pointer already includes the channel, so the loop's index k * 8 reaches raw elements 3,
    // 11, 19 and so on.
    const i16* raw = data.raw.data() + data.channelOffset();
    for (auto _ : state) {
        if (channels == 1)
            plainInput<1>(raw, data.scaled.data(), kSamples, kM, kB);
        else
            plainInput<kInterleavedChannels>(raw, data.scaled.data(), kSamples, kM, kB);
        // Exposing the pointer and clobbering memory makes the compiler treat the results as read,
        // so it can't drop the stores of a pass that the next one repeats.
        benchmark::DoNotOptimize(data.scaled.data());
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_Baseline_I16ToF64Linear_AVX2(benchmark::State& state, u32 channels)
{
    // Without this test, a processor lacking AVX2 would stop on an illegal instruction in the
    // kernels. The test comes before the data is built, and the return skips the timing loop
    // altogether.
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("this processor has no AVX2");
        return;
    }
    tData data(channels);
    const i16* raw = data.raw.data() + data.channelOffset();
    for (auto _ : state) {
        if (channels == 1)
            avx2InputContiguous(raw, data.scaled.data(), kSamples, kM, kB);
        else
            avx2InputInterleaved8(raw, data.scaled.data(), kSamples, kM, kB);
        benchmark::DoNotOptimize(data.scaled.data());
        benchmark::ClobberMemory();
    }
    finish(state);
}

void BM_Baseline_F64ToI16Linear(benchmark::State& state, u32 channels)
{
    tData data(channels);
    i16* raw = data.raw.data() + data.channelOffset();
    for (auto _ : state) {
        // The slope is a thousand times that of the input benchmarks, so that the results spread
        // over thousands of i16 steps; kM itself would squeeze them into about -10 to 8.
        // BM_ScaleOutputLinearI16 uses the same line, which keeps the two comparable.
        if (channels == 1)
            plainOutput<1>(data.scaled.data(), raw, kSamples, kM * 1000, kB);
        else
            plainOutput<kInterleavedChannels>(data.scaled.data(), raw, kSamples, kM * 1000, kB);
        benchmark::DoNotOptimize(data.raw.data());
        benchmark::ClobberMemory();
    }
    finish(state);
}

// --- Scalers ---------------------------------------------------------------------------------

// The scaler's call with the channel's buffer and record size.
struct tScaleCall
{
    // The buffer pointer is the start of the raw data, without the channel offset, because the
    // scaler receives that separately through setChannel. The stride is in bytes: 2 for contiguous
    // data, 16 for eight channels. It points into data, which must outlive it.
    tScaleCall(tData& data)
        : buffers{data.raw.data()}, strides{static_cast<u32>(sizeof(i16) * data.channels)}
    {}
    void* buffers[1];
    u32 strides[1];
};

void BM_ScaleInputLinearI16(benchmark::State& state, u32 channels)
{
    tData data(channels);
    tStatus2 status;
    auto* leaf = new tInputFormatChangingLinearScaler<i16>();
    tScalerConfiguration::setChannel(*leaf, 0, data.channelOffset() * 2, status);
    tScalerConfiguration::setLine(*leaf, kM, kB, status);
    // The leaf comes from new and isn't deleted here; it is handed to handle, which stays in scope
    // beyond the loop. The loop calls the leaf directly, so the timing doesn't include a call
    // through handle.
    tScaler handle(leaf, status);
    tScaleCall call(data);
    for (auto _ : state) {
        leaf->scale(data.scaled.data(), 8, call.buffers, call.strides, 0, kSamples,
                    iScaler::kScaledF64, status);
        benchmark::DoNotOptimize(data.scaled.data());
        benchmark::ClobberMemory();
    }
    // One status goes through the set-up and every scale call and is examined only here, which
    // keeps the check out of the timed loop.
    if (status.isFatal())
        state.SkipWithError("scale failed");
    finish(state);
}

void BM_ScaleOutputLinearI16(benchmark::State& state, u32 channels)
{
    tData data(channels);
    tStatus2 status;
    auto* leaf = new tOutputFormatChangingLinearScaler<i16>();
    tScalerConfiguration::setChannel(*leaf, 0, data.channelOffset() * 2, status);
    // Same slope and offset as BM_Baseline_F64ToI16Linear, so both do the same arithmetic on the
    // same samples.
    tScalerConfiguration::setLine(*leaf, kM * 1000, kB, status);
    tScaler handle(leaf, status);
    tScaleCall call(data);
    for (auto _ : state) {
        leaf->scale(data.scaled.data(), 8, call.buffers, call.strides, 0, kSamples,
                    iScaler::kScaledF64, status);
        benchmark::DoNotOptimize(data.raw.data());
        benchmark::ClobberMemory();
    }
    if (status.isFatal())
        state.SkipWithError("scale failed");
    finish(state);
}

// Splits the work of BM_ScaleInputLinearI16 between two objects: the leaf knows the channel and
// the i16 format, its parent holds slope and offset. The difference between the two benchmarks is
// the cost of chaining instead of fusing.
void BM_ScaleChainI16(benchmark::State& state, u32 channels)
{
    tData data(channels);
    tStatus2 status;
    auto* linear = new tInputLinearScaler();
    auto* leaf = new tInputFormatChangingScaler<i16>();
    tScalerConfiguration::setChannel(*leaf, 0, data.channelOffset() * 2, status);
    linear->setM(kM, status);
    linear->setB(kB, status);
    // Links the leaf below the linear scaler. From here on only the head of the chain is used:
    // handle receives it, and the loop calls its scale.
    linear->setChildScalerPtr(leaf, status);
    tScaler handle(linear, status);
    tScaleCall call(data);
    for (auto _ : state) {
        linear->scale(data.scaled.data(), 8, call.buffers, call.strides, 0, kSamples,
                      iScaler::kScaledF64, status);
        benchmark::DoNotOptimize(data.scaled.data());
        benchmark::ClobberMemory();
    }
    if (status.isFatal())
        state.SkipWithError("scale failed");
    finish(state);
}

// The second argument becomes the suffix of the benchmark's name and the third is passed as
// channels, so each layout appears as its own entry, such as
// BM_Baseline_I16ToF64Linear/contiguous.
BENCHMARK_CAPTURE(BM_Baseline_I16ToF64Linear, contiguous, 1u);
BENCHMARK_CAPTURE(BM_Baseline_I16ToF64Linear, interleaved8, kInterleavedChannels);
BENCHMARK_CAPTURE(BM_Baseline_I16ToF64Linear_AVX2, contiguous, 1u);
BENCHMARK_CAPTURE(BM_Baseline_I16ToF64Linear_AVX2, interleaved8, kInterleavedChannels);
BENCHMARK_CAPTURE(BM_ScaleInputLinearI16, contiguous, 1u);
BENCHMARK_CAPTURE(BM_ScaleInputLinearI16, interleaved8, kInterleavedChannels);
// The chain is measured on contiguous data only, so its counterpart is the contiguous run of
// BM_ScaleInputLinearI16.
BENCHMARK_CAPTURE(BM_ScaleChainI16, contiguous, 1u);
BENCHMARK_CAPTURE(BM_Baseline_F64ToI16Linear, contiguous, 1u);
BENCHMARK_CAPTURE(BM_Baseline_F64ToI16Linear, interleaved8, kInterleavedChannels);
BENCHMARK_CAPTURE(BM_ScaleOutputLinearI16, contiguous, 1u);
BENCHMARK_CAPTURE(BM_ScaleOutputLinearI16, interleaved8, kInterleavedChannels);

} // namespace
