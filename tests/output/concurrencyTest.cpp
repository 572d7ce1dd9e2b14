// The output stream under threads: cancel storms against writers that wait for room, and a
// writer, a consumer standing for the dispatcher and a cancel at once (run under the thread
// sanitizer as well).
#include "fell/tArrayReader.h"
#include "tOutputHarness.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using namespace nOutputTest;

constexpr u32 kS = kRecordBytes;

void waitForWaiter(const tOutputHarness& h)
{
    while (h.dispatcher.readPosition()->getWaiterCount() == 0)
        std::this_thread::yield();
}

// Each round: a writer blocks for room without a time-out, a burst of cancels ends the wait,
// and an arm makes the stream writable again. No round may hang.
TEST(OutputCancelStorm, TenThousandCancelsAgainstWaitingWriters)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(64)).getCode(), 0);
    ASSERT_EQ(h.write(0, 64, tWriteLocation::kWriteFromFirstSample, 0).count, 64u);
    ASSERT_EQ(h.control(1).getCode(), 0);
    ASSERT_EQ(h.control(2).getCode(), 0);
    constexpr u32 kRounds = 10000;
    std::atomic<u32> finished{0};  // rounds whose write returned
    std::atomic<u32> rearmed{0};   // rounds after which the stream was armed again
    std::atomic<u32> cancelled{0}; // writes that ended with -88710
    const std::vector<u8> bytes = makeRecords(64, 1);
    std::thread writer([&] {
        for (u32 round = 0; round < kRounds; ++round) {
            while (rearmed.load() != round)
                std::this_thread::yield();
            nFELL100::tArrayReader<u8> source(bytes.data(), kS);
            tStatus2 status;
            const u32 count = h.stream.writeSamples(
                0, 1, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                tBufferOutputStreamUserModeSupervisor::kInfiniteTimeout, &source, status);
            if (count == 0 && status.getCode() == -88710)
                ++cancelled;
            finished.store(round + 1);
        }
    });
    for (u32 round = 0; round < kRounds; ++round) {
        waitForWaiter(h);
        tStatus2 status;
        for (u32 k = 0; k < 3; ++k)
            h.stream.requestCancel(status);
        h.stream.commitCancel(status);
        EXPECT_EQ(status.getCode(), 0);
        while (finished.load() != round + 1)
            std::this_thread::yield();
        status.clear();
        h.stream.control(1, nullptr, nullptr, status);
        rearmed.store(round + 1);
    }
    writer.join();
    EXPECT_EQ(cancelled.load(), kRounds);
}

// A consumer standing for the dispatcher checks every record it takes; the writer writes
// numbered records until a cancel from a third thread ends it.
TEST(OutputThreads, WriterConsumerAndCancel)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(256)).getCode(), 0);
    ASSERT_EQ(h.write(0, 16, tWriteLocation::kWriteFromFirstSample, 0).count, 16u);
    ASSERT_EQ(h.control(1).getCode(), 0);
    ASSERT_EQ(h.control(2).getCode(), 0);
    std::atomic<bool> stop{false};
    std::atomic<u64> consumed{0};
    std::atomic<u64> corrupted{0};
    std::thread consumer([&] {
        const u32 bufferBytes = h.dispatcher.description().bufferBytes;
        const u8* buffer = h.dispatcher.buffer();
        u64 at = 0;
        while (!stop.load()) {
            const u64 written = h.dispatcher.written();
            while (at + kS <= written) {
                const u64 n = at / kS;
                for (u32 c = 0; c < kS / 4; ++c) {
                    u32 word = 0;
                    std::memcpy(&word, buffer + (at + c * 4) % bufferBytes, 4);
                    if (word != recordWord(n, c))
                        ++corrupted;
                }
                at += kS;
            }
            h.dispatcher.consumeTo(at);
            consumed.store(at / kS);
            std::this_thread::yield();
        }
    });
    tStatus2 writeStatus;
    u64 next = 16;
    std::thread writer([&] {
        const u32 chunk = 37;
        for (;;) {
            const std::vector<u8> bytes = makeRecords(next, chunk);
            nFELL100::tArrayReader<u8> source(bytes.data(), static_cast<u32>(bytes.size()));
            tStatus2 status;
            const u32 count = h.stream.writeSamples(
                0, chunk, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                tBufferOutputStreamUserModeSupervisor::kInfiniteTimeout, &source, status);
            next += count;
            if (status.isFatal()) {
                writeStatus = status;
                return;
            }
        }
    });
    while (consumed.load() < 20000)
        std::this_thread::yield();
    tStatus2 status;
    h.stream.requestCancel(status);
    h.stream.commitCancel(status);
    writer.join();
    stop.store(true);
    consumer.join();
    EXPECT_EQ(writeStatus.getCode(), -88710) << writeStatus.toString();
    EXPECT_EQ(corrupted.load(), 0u);
    EXPECT_GE(next, 20000u);
}

} // namespace
