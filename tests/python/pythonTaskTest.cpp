// tPythonTask from several threads: a read that waits ends when another thread cancels, stops or
// closes the task, and reads from two threads take turns without delivering a sample twice.
#include "tPythonTask.h"
#include "tStatusError.h"

#include "tarn/frame/tStatusCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Reads generated counter data from tPythonTask on several threads at once. One group of tests
// blocks a read with an infinite time-out on a second thread and ends it from the test thread.
// Another lets two threads read one running task and uses the first sample number of each block to
// show that the blocks join up without gap or overlap. The last checks the scaling to volts. A
// task is acquired from options, started and only then read.
constexpr f64 kForever = std::numeric_limits<f64>::infinity();

// Slow on purpose: at 10 samples a second, the 1,000,000 samples asked for below would take more
// than a day, so the read can only end early through the other thread.
std::unique_ptr<tPythonTask> slowCounter()
{
    tPythonTask::tAcquireOptions options;
    options.channels = 2;
    options.rate = 10.0;
    options.pattern = "counter";
    return tPythonTask::acquire(options);
}

// The code a read of count samples without time-out ends with; 0 when it succeeded.
i32 readUntilEnded(tPythonTask& task, u32 count)
{
    // One value per channel and sample: 1,000,000 samples of 2 channels need 2,000,000 values.
    // Widening count first keeps the product from overflowing 32 bits.
    std::vector<i16> records(std::size_t{count} * task.getInputChannelCount());
    try {
        task.read(count, kForever, false, records.data());
    } catch (const tStatusError& error) {
        return error.getStatus().getCode();
    }
    return 0;
}

enum class tEnd { kCancel, kStop, kClose };

class tPythonTaskEnds : public testing::TestWithParam<tEnd>
{
};

TEST_P(tPythonTaskEnds, AReadWaitingWithoutTimeOutEndsWhenAnotherThreadEndsTheTask)
{
    std::unique_ptr<tPythonTask> task = slowCounter();
    task->start();
    // The async policy forces a real thread; a deferred call would not start until get(). The
    // future is declared after the task it refers to, so it is destroyed first, and its destructor
    // waits for the thread.
    std::future<i32> reader =
        std::async(std::launch::async, [&] { return readUntilEnded(*task, 1000000); });
    // Let the read begin waiting; it ends however long this takes.
    std::this_thread::sleep_for(100ms);
    switch (GetParam()) {
    case tEnd::kCancel:
        task->cancel();
        break;
    case tEnd::kStop:
        task->stop();
        EXPECT_FALSE(task->isRunning());
        break;
    case tEnd::kClose:
        task->close();
        EXPECT_TRUE(task->isClosed());
        break;
    }
    ASSERT_EQ(reader.wait_for(60s), std::future_status::ready);
    // All three ways of ending the task give the waiting read the same code.
    EXPECT_EQ(reader.get(), nTARN100::kStatusCancelled);
}

INSTANTIATE_TEST_SUITE_P(Ways, tPythonTaskEnds,
                         testing::Values(tEnd::kCancel, tEnd::kStop, tEnd::kClose),
                         [](const testing::TestParamInfo<tEnd>& parameter) {
                             switch (parameter.param) {
                             case tEnd::kCancel:
                                 return "Cancel";
                             case tEnd::kStop:
                                 return "Stop";
                             // Covers kClose and also gives the lambda a return value on every
                             // path.
                             default:
                                 return "Close";
                             }
                         });

TEST(tPythonTask, ReadsFromTwoThreadsTakeTurnsAndDeliverEverySampleOnce)
{
    tPythonTask::tAcquireOptions options;
    options.channels = 2;
    options.rate = 200000.0;
    options.pattern = "counter";
    // Two readers take 2 * 200 * 128 = 51,200 samples, so the counter passes 32,767, the largest
    // i16. With i32 the values can be compared with sample numbers directly.
    options.rawType = "i32";
    std::unique_ptr<tPythonTask> task = tPythonTask::acquire(options);
    task->start();
    constexpr u32 kReads = 200;
    constexpr u32 kCount = 128;
    auto reader = [&] {
        std::vector<u64> firsts;
        std::vector<i32> records(std::size_t{kCount} * 2);
        for (u32 i = 0; i < kReads; ++i) {
            const tPythonTask::tReadInfo info = task->read(kCount, 30.0, false, records.data());
            EXPECT_EQ(info.count, kCount);
            // The counter: channel c of sample n holds n + c.
            EXPECT_EQ(static_cast<u64>(records[0]), info.firstSample);
            // The last value is channel 1 of sample firstSample + 127, which holds firstSample +
            // 128.
            EXPECT_EQ(static_cast<u64>(records[std::size_t{kCount} * 2 - 1]),
                      info.firstSample + kCount);
            firsts.push_back(info.firstSample);
        }
        return firsts;
    };
    std::future<std::vector<u64>> one = std::async(std::launch::async, reader);
    std::future<std::vector<u64>> two = std::async(std::launch::async, reader);
    std::vector<u64> firsts = one.get();
    const std::vector<u64> other = two.get();
    firsts.insert(firsts.end(), other.begin(), other.end());
    // Which thread gets which block is not fixed. Once sorted, the 400 first samples must be 0,
    // 128, 256 and so on up to 51,072; a repeated or lost block would break the series.
    std::sort(firsts.begin(), firsts.end());
    ASSERT_EQ(firsts.size(), 2 * kReads);
    for (u32 i = 0; i < firsts.size(); ++i)
        EXPECT_EQ(firsts[i], u64{i} * kCount);
    task->close();
}

TEST(tPythonTask, AScaledReadFillsTheDestinationWithVolts)
{
    tPythonTask::tAcquireOptions options;
    options.channels = 3;
    options.rate = 100000.0;
    options.pattern = "counter";
    options.range = 10.0;
    std::unique_ptr<tPythonTask> task = tPythonTask::acquire(options);
    task->start();
    // NaN compares unequal to everything, so a value the read left unwritten fails the check
    // below.
    std::vector<f64> volts(300 * 3, std::nan(""));
    const tPythonTask::tReadInfo info = task->read(300, 30.0, true, volts.data());
    ASSERT_EQ(info.count, 300u);
    // Full scale 32,767 maps to the range of 10 V: a raw 301 gives about 0.0919 V. The cast to i16
    // makes the expected value wrap just as a 16-bit counter does.
    for (u32 r = 0; r < 300; ++r)
        for (u32 c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(volts[std::size_t{r} * 3 + c],
                             static_cast<f64>(static_cast<i16>(info.firstSample + r + c)) * 10.0 /
                                 32767.0);
}

} // namespace
