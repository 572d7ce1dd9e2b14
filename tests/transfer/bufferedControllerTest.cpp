// The buffered controllers on a real stream and simulated device: scaled reads straight out of
// the ring (split where the ring wraps), raw reads, the views and the first-base rule, the queries
// and their lock, writes into an output ring, no allocation per transfer, and a cancel from
// another thread while the device writes.
#include "support/tScopedFaultInjection.h"
#include "tBufferedTask.h"
#include "tTransferDoubles.h"
#include "tarn/streams/iBufferInputStreamTransferController.h"
#include "tarn/streams/iBufferOutputStreamTransferController.h"
#include "transfer/tBufferInputStreamTransferStrategyPrimitiveSupervisor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <thread>

namespace {

using namespace nTransferTest;

// The counter value of channel 0 of record k of a raw array.
u32 counterAt(const std::vector<u8>& bytes, u32 k)
{
    // Copied with memcpy because the records are plain bytes, which may not be read through a u32
    // pointer. The counter fills the first four bytes of a record, so record k has it at k *
    // kRecordBytes.
    u32 value = 0;
    std::memcpy(&value, bytes.data() + std::size_t{k} * kRecordBytes, sizeof value);
    return value;
}

TEST(BufferedInput, ScaledReadsAcrossTheWrapComeInTwoWindows)
{
    // 40 records of ring (publication every 10); 45 samples: the last 5 wrap to the start.
    tBufferedInputTask input(40, 45);
    ASSERT_TRUE(input.getBuildStatus().isSuccess()) << input.getBuildStatus().toString();
    tBufferInputStreamTransferController& controller = *input.controller();
    tStatus2 status;
    // A new controller has a time-out of zero, so without this the first read would not wait for
    // the device to deliver its 35 samples.
    controller.setTimeout(30.0, status);
    input.start(status);
    // Reading 35 of the 40 places first leaves the read position five records before the ring's
    // end, and makes room for samples 40 to 44 at its start.
    std::vector<u8> raw(std::size_t{35} * kRecordBytes);
    ASSERT_EQ(controller.readRawSamples(35, raw.data(), nullptr, status), 35u) << status.toString();
    // All 45 samples must be there before the scaled read, so that where it splits depends on the
    // ring alone and not on how far the device has come.
    ASSERT_TRUE(input.waitForAcquired(45));

    tRecordingStrategy strategy;
    // The ten samples are numbers 35 to 44: 35 to 39 lie at the end of the ring, 40 to 44 in
    // places 0 to 4. Hence two windows of five.
    EXPECT_EQ(controller.readScaledSamples(10, &strategy, nullptr, status), 10u)
        << status.toString();
    ASSERT_EQ(strategy.calls.size(), 2u);
    EXPECT_EQ(strategy.calls[0].count, 5u);
    EXPECT_EQ(strategy.calls[1].count, 5u);
    EXPECT_EQ(strategy.calls[0].alreadyTransferred, 0u);
    EXPECT_EQ(strategy.calls[1].alreadyTransferred, 5u);
    // Each window is told the size of the whole request, not its own share, and one stride for the
    // single stream.
    for (const auto& call : strategy.calls) {
        EXPECT_EQ(call.requested, 10u);
        EXPECT_EQ(call.strides, (std::vector<u32>{kRecordBytes}));
    }
    // The second window starts at the ring's start, where the first ends 40 records later.
    EXPECT_EQ(static_cast<u8*>(strategy.calls[0].buffers[0]),
              static_cast<u8*>(strategy.calls[1].buffers[0]) + std::size_t{35} * kRecordBytes);
    // Straight out of the ring, in sequence after the raw read.
    ASSERT_EQ(strategy.values.size(), 10u);
    // Record 34 is the last of the raw read, so the scaled values must go on from its counter plus
    // one. Counting from there avoids assuming where the device's counter starts.
    for (u32 k = 0; k < 10; ++k)
        EXPECT_EQ(strategy.values[k], counterAt(raw, 34) + 1 + k) << k;
    // 35 raw and 10 scaled samples move the same read position, so both kinds of read add up to
    // 45.
    EXPECT_EQ(controller.getCurrentSampleNumber(status), 45u);
}

TEST(BufferedInput, RawReadsTheRequestIntoTheArray)
{
    tBufferedInputTask input(64, 12);
    ASSERT_TRUE(input.getBuildStatus().isSuccess());
    tBufferInputStreamTransferController& controller = *input.controller();
    tStatus2 status;
    // Checked before anything is set: a controller starts at the current read position with no
    // offset.
    EXPECT_EQ(controller.getReadLocation(status), tReadLocation::kReadFromCurrentReadPosition);
    EXPECT_EQ(controller.getReadLocationOffset(status), 0);
    input.start(status);
    ASSERT_TRUE(input.waitForAcquired(12));
    EXPECT_EQ(controller.getAvailableSamples(status), 12u);
    // One byte more than ten records need, filled with 0xEE, to catch a copy that runs past the
    // request.
    std::vector<u8> raw(std::size_t{10} * kRecordBytes + 1, 0xEE);
    EXPECT_EQ(controller.readRawSamples(10, raw.data(), nullptr, status), 10u);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(counterAt(raw, 9), counterAt(raw, 0) + 9);
    EXPECT_EQ(raw.back(), 0xEE) << "nothing beyond the request";
    // 12 acquired less 10 read. Only samples not yet read count as available.
    EXPECT_EQ(controller.getAvailableSamples(status), 2u);
    // Read again from the first sample: the location is the controller's.
    controller.setReadLocation(tReadLocation::kReadFromFirstSample, status);
    // The offset counts from the chosen location, so 3 from the first sample means record 3 of the
    // first read. All 12 samples fit into the ring of 64, so the early ones have not been
    // overwritten.
    controller.setReadLocationOffset(3, status);
    std::vector<u8> again(std::size_t{2} * kRecordBytes);
    EXPECT_EQ(controller.readRawSamples(2, again.data(), nullptr, status), 2u);
    EXPECT_EQ(counterAt(again, 0), counterAt(raw, 3));
}

// The views of 256 and 257 and the first-base rule through the buffered controller: the
// interface's exported sample number reaches the stream's.
TEST(BufferedInput, ViewsAndTheSampleNumberThroughTheInterface)
{
    tBufferedInputTask input(64, 8);
    ASSERT_TRUE(input.getBuildStatus().isSuccess());
    tStatus2 status;
    // The number and the type of the cast belong together: 256 gives the iTransferController view
    // and 257 the strategy view. Exchanging them would compile and yield a pointer of the wrong
    // type.
    auto* controller = static_cast<iTransferController*>(controlAddress(input.task(), 256, status));
    auto* strategy =
        static_cast<iInputTransferStrategy*>(controlAddress(input.task(), 257, status));
    ASSERT_NE(controller, nullptr);
    // Getting from one view to the other must end at the very address that 257 gave, which shows
    // that both are faces of one object.
    EXPECT_EQ(nBECK100::identityCast<iInputTransferStrategy>(controller), strategy);
    auto* buffered = nBECK100::identityCast<iBufferInputStreamTransferController>(controller);
    auto* generic = nBECK100::identityCast<iInputStreamTransferController>(controller);
    ASSERT_NE(buffered, nullptr);
    ASSERT_NE(generic, nullptr);
    input.start(status);
    ASSERT_TRUE(input.waitForAcquired(8));
    std::vector<u8> raw(std::size_t{5} * kRecordBytes);
    // The read goes through the strategy view and the position is then asked through the two
    // controller interfaces. All of them must see the same 5 samples.
    strategy->readRawSamples(5, raw.data(), nullptr, status);
    EXPECT_EQ(generic->getCurrentSampleNumber(status), 5u);
    EXPECT_EQ(buffered->getCurrentSampleNumber(status), 5u);
    // Counts what the device has delivered, so reading 5 of the 8 samples does not change it.
    EXPECT_EQ(buffered->getAcquiredSampleCount(status), 8u);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
}

// Only the queries take the runtime facade's lock: refused, they report -88702 and return 0,
// while a transfer never reports -88702 from the controller itself.
TEST(BufferedInput, OnlyQueriesReportARefusedLock)
{
    tBufferedInputTask input(64, 8);
    ASSERT_TRUE(input.getBuildStatus().isSuccess());
    tBufferInputStreamTransferController& controller = *input.controller();
    tStatus2 status;
    input.start(status);
    // The samples are in the ring before the lock is replaced, so the transfer at the end has data
    // and needs no waiting.
    ASSERT_TRUE(input.waitForAcquired(8));
    // A second facade that refuses: the stream's own synchronizer keeps the task's.
    tStatus2 facadeStatus;
    ::nGILL100::tRuntimeFacade refusing(facadeStatus);
    refusing.setRefuseEntry(true);
    // Replaces the lock of the controller alone. The stream goes on with the one it has, so a
    // refusal seen below can come only from the controller's queries.
    controller.setLock(&refusing);
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not stand in one list.
    const auto queries = {+[](tBufferInputStreamTransferController& c, tStatus2& s) -> u64 {
                              return c.getAvailableSamples(s);
                          },
                          +[](tBufferInputStreamTransferController& c, tStatus2& s) -> u64 {
                              return c.getCurrentSampleNumber(s);
                          },
                          +[](tBufferInputStreamTransferController& c, tStatus2& s) -> u64 {
                              return c.getAcquiredSampleCount(s);
                          }};
    for (const auto query : queries) {
        // A new status for every query, so that each has to report the refusal itself and none
        // inherits it from the one before.
        tStatus2 refused;
        EXPECT_EQ(query(controller, refused), 0u);
        EXPECT_EQ(refused.getCode(), kStatusRuntimeRefusedEntry);
    }
    tRecordingStrategy strategy;
    tStatus2 transfer;
    // The refusing lock is still in place here, and the transfer succeeds all the same because it
    // does not ask for it.
    EXPECT_EQ(controller.readScaledSamples(4, &strategy, nullptr, transfer), 4u);
    EXPECT_TRUE(transfer.isSuccess()) << transfer.toString();
}

TEST(BufferedInput, AFullRawArrayReportsTheLimit)
{
    tOverdeliveringBufferStream stream(8);
    // The stream is set to 12 records while the read below asks for 10, so more is on offer than
    // the array may take.
    stream.records = 12;
    tBufferInputStreamTransferController controller;
    tStatus2 status;
    controller.setStreams({&stream}, {8}, status);
    ASSERT_TRUE(status.isSuccess());
    // Room for 11 records although only 10 are requested. The eleventh stays zero unless the
    // controller copies too much, and an overrun would still land in owned memory.
    std::vector<u8> raw(std::size_t{11} * 8, 0);
    // The limit is reported together with the full count: the ten samples are delivered even
    // though the status carries a code.
    EXPECT_EQ(controller.readRawSamples(10, raw.data(), nullptr, status), 10u);
    EXPECT_EQ(status.getCode(), kStatusArrayLimitReached);
    EXPECT_EQ(raw[std::size_t{10} * 8], 0) << "nothing beyond the array";
}

TEST(BufferedInput, RefusalsOfStreamsAndTransfers)
{
    tOverdeliveringBufferStream stream(8);
    tBufferInputStreamTransferController controller;
    // The two lists run in parallel, sizes[i] being the record size of streams[i].
    struct tCase
    {
        const char* name;
        std::vector<iBufferInputStream*> streams;
        std::vector<u32> sizes;
    };
    for (const tCase& c : {tCase{"a stride that is not the stream's record", {&stream}, {16}},
                           tCase{"lists of different lengths", {&stream}, {8, 8}},
                           tCase{"a null stream", {nullptr}, {8}}}) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        controller.setStreams(c.streams, c.sizes, status);
        EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
        // A refused call must leave no stream behind, not even the valid one that two of the cases
        // contain.
        EXPECT_EQ(controller.getStreamCount(), 0u);
    }
    u8 bytes[8];
    tRecordingStrategy strategy;
    tStatus2 noStreams;
    // No call of setStreams has succeeded so far, so the controller has nothing to read from.
    EXPECT_EQ(controller.readScaledSamples(1, &strategy, nullptr, noStreams), 0u);
    EXPECT_EQ(noStreams.getCode(), kStatusInvalidParameter);
    tStatus2 good;
    // Valid streams from here on, so the next two refusals can come only from the arguments of the
    // read.
    controller.setStreams({&stream}, {8}, good);
    tStatus2 nullDestination;
    EXPECT_EQ(controller.readRawSamples(1, nullptr, nullptr, nullDestination), 0u);
    EXPECT_EQ(nullDestination.getCode(), kStatusInvalidParameter);
    tStatus2 tooLarge;
    // 0x20000000 is 2^29, and times 8 bytes that is 2^32, which a 32-bit product would turn into
    // 0. The array holds only 8 bytes, so the refusal has to come before anything is copied.
    EXPECT_EQ(controller.readRawSamples(0x20000000u, bytes, nullptr, tooLarge), 0u)
        << "8 × 2^29 bytes do not fit the 32-bit room";
    EXPECT_EQ(tooLarge.getCode(), kStatusInvalidParameter);
}

// A controller without a lock (as before a deploy gives it one) refuses every query with
// -88702 and does not crash.
TEST(BufferedInput, QueriesBeforeDeployReportARefusedLock)
{
    tBufferInputStreamTransferController controller;
    // One status for each query, so that every one of the three has to report the refusal by
    // itself.
    tStatus2 a, b, c;
    EXPECT_EQ(controller.getAvailableSamples(a), 0u);
    EXPECT_EQ(controller.getCurrentSampleNumber(b), 0u);
    EXPECT_EQ(controller.getAcquiredSampleCount(c), 0u);
    for (const tStatus2* s : {&a, &b, &c})
        EXPECT_EQ(s->getCode(), kStatusRuntimeRefusedEntry);
    tBufferInputStreamTransferStrategyPrimitiveSupervisor supervisor;
    EXPECT_EQ(supervisor.getController(), nullptr);
}

TEST(BufferedTransfer, NoAllocationPerTransferInSteadyState)
{
    // A running device, all the samples read already in the ring.
    tBufferedInputTask input(4096, 0);
    ASSERT_TRUE(input.getBuildStatus().isSuccess());
    tBufferInputStreamTransferController& controller = *input.controller();
    tStatus2 status;
    input.start(status);
    // The test reads 20 samples to warm up and 8 × 20 in the loop, 180 in all. With 200 in the
    // ring no read has to wait.
    ASSERT_TRUE(input.waitForAcquired(200));
    tRecordingStrategy strategy;
    // The recorder must not allocate either, or its own memory would be counted. It keeps no
    // calls, and its 9 × 10 values fit into the 400 reserved.
    strategy.keepCalls = false;
    strategy.values.reserve(400);
    std::vector<u8> raw(std::size_t{10} * kRecordBytes);
    // One read of each kind before the count is reset, so that anything made on first use is
    // already there.
    controller.readScaledSamples(10, &strategy, nullptr, status);
    controller.readRawSamples(10, raw.data(), nullptr, status);
    tMemFaultInjector::resetCount();
    for (int i = 0; i < 8; ++i) {
        controller.readScaledSamples(10, &strategy, nullptr, status);
        controller.readRawSamples(10, raw.data(), nullptr, status);
    }
    EXPECT_EQ(tMemFaultInjector::allocationCount(), 0u);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(controller.getCurrentSampleNumber(status), 180u);
}

// A reader loops on scaled reads of a running device while another thread cancels the task:
// the read in progress (or the next) ends with -88710, nothing crashes or races.
TEST(BufferedTransfer, ACancelFromAnotherThreadEndsTheReads)
{
    tBufferedInputTask input(4096, 0, 20000.0);
    ASSERT_TRUE(input.getBuildStatus().isSuccess());
    tBufferInputStreamTransferController& controller = *input.controller();
    tStatus2 status;
    // Without a time limit no read can end the loop by timing out, so a read that waits for
    // samples is left for the cancel to end.
    controller.setTimeout(std::numeric_limits<f64>::infinity(), status);
    input.start(status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    std::latch firstRead(1);
    // Written by the reader thread and looked at here only after join, which is why it needs no
    // lock.
    tStatus2 readStatus;
    std::atomic<u64> delivered{0};
    std::thread reader([&] {
        tRecordingStrategy strategy;
        strategy.keepCalls = false;
        bool first = true;
        while (readStatus.isNotFatal()) {
            // Drops the values of the last read but keeps their memory, so the vector does not
            // grow as the loop runs.
            strategy.values.clear();
            delivered += controller.readScaledSamples(256, &strategy, nullptr, readStatus);
            if (first) {
                first = false;
                // Counted down after the first read whatever its result, so the main thread is not
                // left waiting if that read fails.
                firstRead.count_down();
            }
        }
    });
    // The cancel waits for one finished read of 256 samples, which is what makes the check of
    // delivered below reliable.
    firstRead.wait();
    tStatus2 cancelStatus;
    input.task().cancel(cancelStatus);
    reader.join();
    EXPECT_EQ(readStatus.getCode(), kStatusCancelled) << readStatus.toString();
    EXPECT_GE(delivered.load(), 256u);
}

TEST(BufferedOutput, ScaledWritesGoStraightIntoTheRing)
{
    tBufferedOutputTask output(64);
    ASSERT_TRUE(output.getBuildStatus().isSuccess()) << output.getBuildStatus().toString();
    tStatus2 status;
    auto* strategyView =
        static_cast<iOutputTransferStrategy*>(controlAddress(output.task(), 257, status));
    auto* controllerView =
        static_cast<iTransferController*>(controlAddress(output.task(), 256, status));
    // As on the input side, both numbers must lead to one object, here through the output
    // interfaces.
    EXPECT_EQ(nBECK100::identityCast<iOutputTransferStrategy>(controllerView), strategyView);
    auto* buffered = nBECK100::identityCast<iBufferOutputStreamTransferController>(controllerView);
    auto* generic = nBECK100::identityCast<iOutputStreamTransferController>(controllerView);
    ASSERT_NE(buffered, nullptr);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(buffered->getWriteLocation(status), tWriteLocation::kWriteFromCurrentWritePosition);

    tRecordingStrategy strategy;
    strategy.fill = 0x11;
    EXPECT_EQ(strategyView->writeScaledSamples(10, &strategy, status), 10u) << status.toString();
    ASSERT_FALSE(strategy.calls.empty());
    u32 total = 0;
    // The number of windows is left open. What must hold is that each one starts where those
    // before it ended, and that together they make up the request.
    for (const auto& call : strategy.calls) {
        EXPECT_EQ(call.requested, 10u);
        EXPECT_EQ(call.alreadyTransferred, total);
        total += call.count;
    }
    EXPECT_EQ(total, 10u);
    std::vector<u8> raw(std::size_t{4} * kRecordBytes, 0x22);
    EXPECT_EQ(strategyView->writeRawSamples(4, raw.data(), status), 4u);
    // 10 scaled and 4 raw samples advance one write position, which leaves 64 - 14 = 50 places
    // free.
    EXPECT_EQ(generic->getCurrentSampleNumber(status), 14u);
    EXPECT_EQ(buffered->getAvailableSamples(status), 64u - 14u);
    // The task has not been started, so the samples sit in the ring and none has been generated.
    EXPECT_EQ(buffered->getGeneratedSampleCount(status), 0u);
    EXPECT_TRUE(status.isSuccess()) << status.toString();

    // Writes allocate nothing once running steadily.
    strategy.keepCalls = false;
    // Reserved beyond what the first write left, so the 4 × 2 values still to come do not make the
    // recorder allocate.
    strategy.values.reserve(strategy.values.size() + 64);
    tMemFaultInjector::resetCount();
    // These writes add 4 × 4 = 16 samples to the 14 already there. 30 of 64 places are then in
    // use, so none has to wait for room although nothing empties the ring.
    for (int i = 0; i < 4; ++i) {
        strategyView->writeScaledSamples(2, &strategy, status);
        strategyView->writeRawSamples(2, raw.data(), status);
    }
    EXPECT_EQ(tMemFaultInjector::allocationCount(), 0u);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
}

} // namespace
