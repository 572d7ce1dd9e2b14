// Every sample of a long counter run arrives exactly once, and two reading threads take turns.
#include "tAcquisition.h"

#include "sim/tSamplePattern.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <thread>

namespace {

using namespace nAcquisitionTest;

TEST(tIntegrity, EverySampleOfALongCounterRunArrivesOnceAndInOrder)
{
    constexpr u64 kTotal = 400000;
    // The buffer holds about a hundredth of the run, so the samples go round it nearly a hundred
    // times. Some reads, of up to 5000 samples, ask for more than it holds.
    auto stream = makeStream(4096);
    auto device = makeFiniteDevice(kTotal);
    device.samplesPerPublication = 100; // many publications that do not line up with reads
    makeFinite(stream, device, kTotal, 0);
    tAcquisition acquisition(stream, device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);

    // Each run tries other read sizes; the failure messages print the seed so that a failing
    // sequence can be repeated.
    const u32 seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<u32> sizes(1, 5000);
    u64 next = 0;
    while (next < kTotal) {
        auto read = acquisition.read(sizes(random), tReadLocation::kReadFromCurrentReadPosition, 0,
                                     kLongWaitMs);
        // A read that asks for more than the finite run has left may end with -200278; its samples
        // still count.
        ASSERT_TRUE(read.status.getCode() == 0 || read.status.getCode() == -200278)
            << read.status.toString() << " seed " << seed;
        // Gives the index of the first wrong sample, or read.count when all are right. Starting
        // the expected counter at next exposes lost and repeated samples between reads as well.
        const u64 bad = nTARNSIM100::tSamplePattern::findCounterMismatch(read.bytes.data(), next,
                                                                         read.count, 4, kChannels);
        ASSERT_EQ(bad, read.count) << "sample " << next + bad << " seed " << seed;
        next += read.count;
        // An empty read would repeat forever; leaving early makes the check of next below fail
        // instead.
        if (read.count == 0)
            break;
    }
    EXPECT_EQ(next, kTotal) << "seed " << seed;
}

TEST(tConcurrency, TwoReaderThreadsAreSerialisedAndShareTheSamples)
{
    constexpr u64 kTotal = 60000;
    auto stream = makeStream(1024);
    auto device = makeFiniteDevice(kTotal);
    makeFinite(stream, device, kTotal, 0);
    tAcquisition acquisition(stream, device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);

    std::mutex mutex;
    std::vector<std::pair<u32, u32>> chunks; // first sample, count
    bool intact = true;
    auto readAll = [&] {
        for (;;) {
            auto read =
                acquisition.read(37, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs);
            if (read.count == 0)
                return;
            // A thread cannot know where the other's last read ended, so it takes the start from
            // the data: each sample holds its own number.
            const u32 first = read.sample(0);
            const bool ok = nTARNSIM100::tSamplePattern::findCounterMismatch(
                                read.bytes.data(), first, read.count, 4, kChannels) == read.count;
            // Taken only after the read, so that the two threads really compete inside the stream
            // and not for this mutex.
            std::lock_guard<std::mutex> guard(mutex);
            intact = intact && ok;
            chunks.emplace_back(first, read.count);
        }
    };
    std::thread a(readAll);
    std::thread b(readAll);
    a.join();
    b.join();
    EXPECT_TRUE(intact);
    // Each read is one contiguous piece, and the pieces tile the run without overlap.
    std::sort(chunks.begin(), chunks.end());
    u64 next = 0;
    for (const auto& [first, count] : chunks) {
        // A first below next means that two reads got the same samples, one above it that samples
        // were lost. Chunks (0, 37) and (37, 37) move next to 74.
        ASSERT_EQ(first, next);
        next += count;
    }
    EXPECT_EQ(next, kTotal);
}

} // namespace
