// Several threads scaling through one scaler tree at once: scale keeps no state of its own, so
// every thread gets what one thread alone gets.
#include "scalingTestSupport.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalerFactory.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

namespace {

using namespace nTARN100;

TEST(SharedScalerTree, ThreadsScalingOneTreeAtOnceGetTheSameValues)
{
    using F = tScalerFactory;
    tStatus2 status;
    // Each 4-byte record holds a U8 at byte 0 and an I16 at byte 2. The table's X range of -40000
    // to 40000 covers the whole I16 range, so the samples are interpolated rather than held at an
    // end.
    iScaler* leaf = F::createInputFormatChangingScaler(kDataTypeI16, 0, 2, 0, status);
    iScaler* table = F::createInputTableScaler({-40000, 0, 40000}, {-1, 0, 4}, leaf, status);
    iScaler* offset = F::createInputLinearScaler(
        0.0, 0.5, F::createInputFormatChangingScaler(kDataTypeU8, 0, 0, 0, status), status);
    const tScaler tree(F::createInputAddingScaler(table, offset, status), status);
    ASSERT_EQ(status.getCode(), 0);

    constexpr u32 kSamples = 3000;
    std::vector<u8> raw(std::size_t{4} * kSamples);
    // The factor 89 is odd, so the bytes run through all 256 values before they repeat.
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<u8>(i * 89 + 5);
    void* buffers[] = {raw.data()};
    const u32 strides[] = {4};
    auto scaleAll = [&](std::vector<f64>& values, tStatus2& result) {
        tree.getScalerPtr()->scale(values.data(), 8, buffers, strides, 0, kSamples,
                                   iScaler::kScaledF64, result);
    };
    // Computed by one thread before the others start, as the reference.
    std::vector<f64> expected(kSamples);
    scaleAll(expected, status);
    ASSERT_EQ(status.getCode(), 0);

    constexpr int kThreads = 4;
    // Each thread writes only its own values and status; the tree and the raw data are shared and
    // only read.
    std::vector<std::vector<f64>> results(kThreads, std::vector<f64>(kSamples));
    std::vector<tStatus2> statuses(kThreads);
    // Holds the threads until all four have arrived, so that their calls overlap instead of
    // running one after another.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < 20; ++round)
                scaleAll(results[t], statuses[t]);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(statuses[t].getCode(), 0);
        EXPECT_EQ(results[t], expected) << t;
    }
}

} // namespace
