// The controllers over generic streams: several streams asked in turn, the raw layout, the
// scaled transfer through the record buffer, record masks, the sample number, and every refusal.
#include "cairn/tRuntimeFacade.h"
#include "tTransferDoubles.h"
#include "transfer/tInputStreamTransferController.h"
#include "transfer/tOutputStreamTransferController.h"

#include <gtest/gtest.h>

namespace {

using namespace nTransferTest;

// The two sizes differ, so swapped strides or offsets would give other addresses: with a count of
// 100, stream 1 begins at byte 800, not 400.
constexpr u32 kSize0 = 8;
constexpr u32 kSize1 = 4;

// Two input streams of 8- and 4-byte records.
struct tTwoInputs
{
    tScriptedInputStream first{0, kSize0};
    tScriptedInputStream second{1, kSize1};
    // Declared after the streams because it holds their addresses: members are destroyed in
    // reverse order, so the controller goes first.
    tInputStreamTransferController controller;

    explicit tTwoInputs(u32 useRecordMasks = 0)
    {
        tStatus2 status;
        controller.setStreams({&first, &second}, {kSize0, kSize1}, useRecordMasks, status);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // setup is recorded and the test runs on.
        EXPECT_TRUE(status.isSuccess());
    }
};

// Raw reads: the delivered counts of the two streams, what each stream was asked, the result
// and where stream 1's records lie (stream 0's are always at the start).
struct tRawCase
{
    // The scripted counts are upper bounds here: in the case {40, 100, 40, 40} stream 1 is
    // scripted for 100 but asked for 40, and the result is 40.
    u32 delivered0;
    u32 delivered1;
    // The smaller of the request and delivered0, since each stream is asked for no more than the
    // one before it gave.
    u32 asked1;
    // The smallest count over both streams, which is also what the sample number advances by.
    u32 result;
};

class tRawRead : public ::testing::TestWithParam<tRawCase>
{
};

// The four cases cover a short second stream, a short first stream, two full ones and two empty
// ones. With {0, 0, 0, 0} the loop still goes on: stream 1 is called and asked for 0 records,
// because only an error ends the loop.
TEST_P(tRawRead, StreamsAreAskedForTheSmallestCountSoFarAndLaidOutAtFixedPlaces)
{
    const tRawCase c = GetParam();
    tTwoInputs inputs;
    inputs.first.script = {{c.delivered0, 0}};
    inputs.second.script = {{c.delivered1, 0}};
    // Room for 100 records of 12 bytes, filled with 0xEE so that a place no stream wrote to can be
    // told from delivered data.
    std::vector<u8> destination(std::size_t{100} * (kSize0 + kSize1), 0xEE);
    tStatus2 status;
    EXPECT_EQ(inputs.controller.readRawSamples(100, destination.data(), nullptr, status), c.result);
    EXPECT_TRUE(status.isSuccess());
    // at() throws when the stream was never called, so a missing call fails the test instead of
    // reading past the end.
    EXPECT_EQ(inputs.first.calls.at(0).asked, 100u);
    EXPECT_EQ(inputs.second.calls.at(0).asked, c.asked1);
    EXPECT_EQ(inputs.first.calls.at(0).buffer, destination.data());
    // Stream 1 at sampleSize(0) × count, whatever stream 0 delivered.
    EXPECT_EQ(inputs.second.calls.at(0).buffer, destination.data() + std::size_t{100} * kSize0);
    // Byte 800 holds stream 1's first pattern byte if it delivered anything, and keeps the fill
    // otherwise.
    EXPECT_EQ(destination[std::size_t{100} * kSize0], c.delivered1 > 0 ? patternByte(1, 0) : 0xEE);
    // The getter returns 0 when it is handed a failed status, so the number is read with a new one
    // that cannot hide it.
    tStatus2 fresh;
    EXPECT_EQ(inputs.controller.getCurrentSampleNumber(fresh), c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, tRawRead,
                         ::testing::Values(tRawCase{100, 60, 100, 60}, tRawCase{40, 100, 40, 40},
                                           tRawCase{100, 100, 100, 100}, tRawCase{0, 0, 0, 0}));

// A stream's error ends the loop: the streams after it are not called, the error passes through
// unchanged, and the result is the smallest count among the streams that were called.
class tStreamError : public ::testing::TestWithParam<i32>
{
};

TEST_P(tStreamError, PassesThroughUnchangedAndEndsTheLoop)
{
    const i32 code = GetParam();
    {
        tTwoInputs inputs;
        // The script gives records and an error in the same call. The 30 records still count in
        // the result, so a caller must look at both the count and the status.
        inputs.first.script = {{30, code}};
        std::vector<u8> destination(std::size_t{50} * (kSize0 + kSize1));
        tStatus2 status;
        EXPECT_EQ(inputs.controller.readRawSamples(50, destination.data(), nullptr, status), 30u);
        EXPECT_EQ(status.getCode(), code);
        EXPECT_TRUE(inputs.second.calls.empty());
    }
    {
        tScriptedOutputStream first(kSize0);
        tScriptedOutputStream second(kSize1);
        tOutputStreamTransferController controller;
        tStatus2 status;
        controller.setStreams({&first, &second}, {kSize0, kSize1}, 0, status);
        // Only the second stream is scripted. The first takes the whole request, as an unscripted
        // double does, so the smallest count is min(50, 20) = 20.
        second.script = {{20, code}};
        std::vector<u8> source(std::size_t{50} * (kSize0 + kSize1));
        EXPECT_EQ(controller.writeRawSamples(50, source.data(), status), 20u);
        EXPECT_EQ(status.getCode(), code);
        EXPECT_EQ(first.calls.at(0).asked, 50u);
        // For writes too, stream 1's place comes from the requested count: 50 × 8 = byte 400 of
        // the source.
        EXPECT_EQ(second.calls.at(0).buffer, source.data() + std::size_t{50} * kSize0);
    }
}

// Read and write codes run through both directions, which shows that the controller passes a code
// on without interpreting it.
INSTANTIATE_TEST_SUITE_P(Codes, tStreamError,
                         ::testing::Values(kStatusReadOverwritten, kStatusReadTimedOut,
                                           kStatusWriteUnderflow, kStatusWriteNoRoomRunning,
                                           kStatusCancelled, kStatusReadNoDataNotRunning,
                                           kStatusReadBeyondFinishedAcquisition));

TEST(GenericController, AResultAboveTheRequestIsClampedAndReported)
{
    tTwoInputs inputs;
    // The third value lets the double return more than it was asked for; without it the count
    // stays within the request. Here 150 is returned for 100.
    inputs.first.script = {{150, 0, true}};
    std::vector<u8> destination(std::size_t{100} * (kSize0 + kSize1));
    tStatus2 status;
    EXPECT_EQ(inputs.controller.readRawSamples(100, destination.data(), nullptr, status), 100u);
    EXPECT_EQ(status.getCode(), kStatusStreamResultBeyondRequest);
    // The error the controller sets itself ends the loop just as a stream's own error does.
    EXPECT_TRUE(inputs.second.calls.empty());
}

TEST(GenericController, ScaledReadsHandAllStreamsToTheStrategyInOneCall)
{
    tTwoInputs inputs;
    // One entry is used up per call: the first transfer gets 100 and 60 records, the second gets
    // 10 from each stream.
    inputs.first.script = {{100, 0}, {10, 0}};
    inputs.second.script = {{60, 0}, {10, 0}};
    tRecordingStrategy strategy;
    tStatus2 status;
    EXPECT_EQ(inputs.controller.readScaledSamples(100, &strategy, nullptr, status), 60u);
    ASSERT_EQ(strategy.calls.size(), 1u);
    const tRecordingStrategy::tScaleCall call = strategy.calls[0]; // a copy: calls grows
    // The strategy is told the request and the usable count separately. It gets 60 because only 60
    // records are complete in both streams; stream 0's other 40 are left out.
    EXPECT_EQ(call.requested, 100u);
    // Zero, because the whole request goes through the buffer in one pass and nothing was scaled
    // before it.
    EXPECT_EQ(call.alreadyTransferred, 0u);
    EXPECT_EQ(call.count, 60u);
    EXPECT_EQ(call.strides, (std::vector<u32>{kSize0, kSize1}));
    ASSERT_EQ(call.buffers.size(), 2u);
    // Stream 1's records start at byte 800, set by the request of 100 and not by the 60 delivered.
    EXPECT_EQ(static_cast<u8*>(call.buffers[1]), static_cast<u8*>(call.buffers[0]) + 100 * kSize0);
    // The streams write straight into the memory the strategy then reads, with no copy in between.
    EXPECT_EQ(inputs.first.calls[0].buffer, call.buffers[0]);
    EXPECT_EQ(inputs.second.calls[0].buffer, call.buffers[1]);
    EXPECT_EQ(inputs.first.calls[0].mask, nullptr);
    EXPECT_TRUE(strategy.maskCalls.empty()) << "no masks without useRecordMasks";
    const u32 bytes = inputs.controller.getRecordBufferBytes();
    // 100 × (8 + 4) = 1200 bytes, enough for the full request of both streams.
    EXPECT_EQ(bytes, 100 * (kSize0 + kSize1));

    // A smaller count reuses the buffer without moving the record pointers.
    EXPECT_EQ(inputs.controller.readScaledSamples(10, &strategy, nullptr, status), 10u);
    ASSERT_EQ(strategy.calls.size(), 2u);
    // Laying the buffer out anew for 10 records would move stream 1 from byte 800 to byte 80. The
    // pointers stay, so the places depend on the count the buffer was made for, not on the current
    // one.
    EXPECT_EQ(strategy.calls[1].buffers, call.buffers);
    EXPECT_EQ(inputs.controller.getRecordBufferBytes(), bytes);
    tStatus2 fresh;
    // 60 from the first transfer and 10 from the second: the number adds up the results, not the
    // requests.
    EXPECT_EQ(inputs.controller.getCurrentSampleNumber(fresh), 70u);
}

TEST(GenericController, MasksAreRebuiltBeforeEveryTransfer)
{
    tTwoInputs inputs(1);
    tRecordingStrategy strategy;
    tStatus2 status;
    // Two transfers over two streams give four setMask calls. Masks built once and kept would give
    // only two.
    for (int transfer = 0; transfer < 2; ++transfer)
        inputs.controller.readScaledSamples(5, &strategy, nullptr, status);
    // One status serves both transfers, so this single check covers the two of them.
    ASSERT_TRUE(status.isSuccess());
    ASSERT_EQ(strategy.maskCalls.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Within a transfer the masks are built in stream order, so the indices run 0, 1, 0, 1,
        // each with the record size of its own stream.
        EXPECT_EQ(strategy.maskCalls[i].bufferIndex, i % 2);
        EXPECT_EQ(strategy.maskCalls[i].size, i % 2 == 0 ? kSize0 : kSize1);
        EXPECT_TRUE(strategy.maskCalls[i].wasZeroed) << "the mask is zeroed before setMask";
    }
    // Each stream gets its own scratch buffer as the mask. The second call is checked, so the same
    // buffers are seen to serve later transfers.
    EXPECT_EQ(inputs.first.calls[1].mask, inputs.controller.getScratchBuffer(0));
    EXPECT_EQ(inputs.second.calls[1].mask, inputs.controller.getScratchBuffer(1));
}

TEST(GenericController, ScaledWritesFillTheRecordsBeforeTheFirstWrite)
{
    tScriptedOutputStream first(kSize0);
    tScriptedOutputStream second(kSize1);
    tOutputStreamTransferController controller;
    tStatus2 status;
    controller.setStreams({&first, &second}, {kSize0, kSize1}, 0, status);
    // The second stream takes 7 of the 10 records, while the first has no script and takes all 10.
    second.script = {{7, 0}};
    tRecordingStrategy strategy;
    strategy.fill = 0x33;
    EXPECT_EQ(controller.writeScaledSamples(10, &strategy, status), 7u);
    ASSERT_EQ(strategy.calls.size(), 1u);
    EXPECT_EQ(strategy.calls[0].requested, 10u);
    // A write scales the full request because the streams' counts are not known yet; a read scales
    // only what was delivered.
    EXPECT_EQ(strategy.calls[0].count, 10u);
    // Stream 0 has taken 10 records although the call returns 7. The result is the smallest count,
    // so it does not say how far each stream got.
    ASSERT_EQ(first.written.size(), std::size_t{10} * kSize0);
    EXPECT_EQ(first.written[0], 0x33) << "scaleSamples ran before the first writeSamples";
    EXPECT_EQ(second.calls.at(0).asked, 10u);
    tStatus2 fresh;
    EXPECT_EQ(controller.getCurrentSampleNumber(fresh), 7u);

    // A strategy that fails writes nothing and counts nothing.
    strategy.failWith = kStatusValueOutsideLimits;
    tStatus2 failing;
    EXPECT_EQ(controller.writeScaledSamples(10, &strategy, failing), 0u);
    EXPECT_EQ(failing.getCode(), kStatusValueOutsideLimits);
    // Still the one call of the first transfer, so no stream was reached.
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(controller.getCurrentSampleNumber(fresh), 7u);
}

// Transfers that cannot run return 0 with -50001, move nothing and leave the sample number.
TEST(GenericController, RefusedTransfersMoveNothing)
{
    // 64 bytes are ample for two records of 12 bytes, so in the first case the missing streams are
    // the only reason to refuse.
    u8 bytes[64] = {};
    tRecordingStrategy strategy;
    struct tCase
    {
        const char* name;
        bool linked;
        bool nullArgument;
    };
    // Each case has one reason to refuse: the first has good arguments but no streams, the second
    // has streams but null arguments.
    for (const tCase c : {tCase{"no streams", false, false}, tCase{"null argument", true, true}}) {
        SCOPED_TRACE(c.name);
        tTwoInputs inputs;
        if (!c.linked)
            inputs.controller.clearStreams();
        tScriptedOutputStream output(kSize0);
        tOutputStreamTransferController writer;
        tStatus2 setup;
        if (c.linked)
            writer.setStreams({&output}, {kSize0}, 0, setup);
        const auto check = [&](u32 result, tStatus2& status) {
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
        };
        // Each call has its own status; with a shared one, the first refusal's code would satisfy
        // the other three checks.
        tStatus2 s1, s2, s3, s4;
        // check takes the status by reference, so it sees the code the call wrote, in whatever
        // order the arguments are evaluated.
        check(inputs.controller.readRawSamples(2, c.nullArgument ? nullptr : bytes, nullptr, s1),
              s1);
        check(inputs.controller.readScaledSamples(2, c.nullArgument ? nullptr : &strategy, nullptr,
                                                  s2),
              s2);
        check(writer.writeRawSamples(2, c.nullArgument ? nullptr : bytes, s3), s3);
        check(writer.writeScaledSamples(2, c.nullArgument ? nullptr : &strategy, s4), s4);
        EXPECT_TRUE(inputs.first.calls.empty());
        EXPECT_TRUE(output.calls.empty());
        tStatus2 fresh;
        EXPECT_EQ(inputs.controller.getCurrentSampleNumber(fresh), 0u);
        EXPECT_EQ(writer.getCurrentSampleNumber(fresh), 0u);
    }
}

TEST(GenericController, StreamAndSizeListsOfDifferentLengthsAreRefused)
{
    tScriptedInputStream a(0, 4);
    tInputStreamTransferController controller;
    tStatus2 status;
    // One stream against two sizes. The list is refused as a whole: no stream is kept, not even
    // the one that has a size.
    controller.setStreams({&a}, {4, 4}, 0, status);
    EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
    EXPECT_EQ(controller.getStreamCount(), 0u);
    // The lengths match this time, so the null pointer alone is refused; the new status keeps the
    // earlier code from passing the check.
    tStatus2 nullStream;
    controller.setStreams({nullptr}, {4}, 0, nullStream);
    EXPECT_EQ(nullStream.getCode(), kStatusInvalidParameter);
}

// Queries: the smallest over all streams, 0xFFFFFFFF without streams; only they take the lock,
// so only they report -88702.
TEST(GenericController, AvailableSamplesIsTheSmallestInsideTheLock)
{
    // The facade is declared before the controller that will hold its address, so it is destroyed
    // after it.
    tStatus2 facadeStatus;
    ::nGILL100::tRuntimeFacade facade(facadeStatus);
    tTwoInputs inputs;
    inputs.first.available = 50;
    inputs.second.available = 20;
    tStatus2 status;
    // A refused query returns 0, not 0xFFFFFFFF, so a caller that ignores the status sees nothing
    // available instead of no limit.
    EXPECT_EQ(inputs.controller.getAvailableSamples(status), 0u);
    EXPECT_EQ(status.getCode(), kStatusRuntimeRefusedEntry) << "no lock given yet";

    inputs.controller.setLock(&facade);
    tStatus2 ok;
    EXPECT_EQ(inputs.controller.getAvailableSamples(ok), 20u);
    facade.setRefuseEntry(true);
    tStatus2 refused;
    EXPECT_EQ(inputs.controller.getAvailableSamples(refused), 0u);
    EXPECT_EQ(refused.getCode(), kStatusRuntimeRefusedEntry);
    std::vector<u8> destination(std::size_t{5} * (kSize0 + kSize1));
    tStatus2 transfer;
    // Entry is still refused at this point, and the transfer delivers all 5 records because it
    // does not enter the lock.
    EXPECT_EQ(inputs.controller.readRawSamples(5, destination.data(), nullptr, transfer), 5u);
    EXPECT_TRUE(transfer.isSuccess()) << "a transfer never reports -88702 itself";
    // The last query takes the lock again, so entry has to be allowed first. clearStreams leaves
    // the lock in place, or that query would be refused too.
    facade.setRefuseEntry(false);
    inputs.controller.clearStreams();
    tStatus2 none;
    EXPECT_EQ(inputs.controller.getAvailableSamples(none), 0xFFFFFFFFu);
}

} // namespace
