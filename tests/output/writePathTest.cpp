// The write path of the output stream against a dispatcher moved by hand: placement of writes,
// the room before and after the start, every error a write reports and its attributes, free
// space, sample numbers and the generated count.
#include "fell/tArrayReader.h"
#include "moss/statusEntryNames.h"
#include "tOutputHarness.h"

#include <chrono>
#include <thread>

namespace {

using namespace nOutputTest;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Checks writes, free space, sample numbers and generated counts on a stream whose read position
// moves only when a test calls consumeTo, so room and lateness follow from numbers chosen in the
// test. Tests of a running stream build a harness, write some records, send control 1 (arm) and 2
// (start), move the read position, then compare count, status, entries and write position. Codes 3
// and 4 stop and disarm. Positions are in bytes, hence the factor kS, while counts and offsets are
// in samples. Threads appear where a write has to be waiting when something happens to it.
constexpr u32 kS = kRecordBytes;

TEST(OutputWriteBeforeStart, MoreThanABufferFillsItAndReportsItsSize)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
    const auto began = steady_clock::now();
    auto w = h.write(0, 1500, tWriteLocation::kWriteFromFirstSample, 0, kLongWaitMs);
    // Nothing takes samples before the start, so waiting could not make room. Half the timeout is
    // a bound loose enough for a slow machine and still tells a wait from an immediate return.
    EXPECT_LT(steady_clock::now() - began, milliseconds(kLongWaitMs / 2)) << "it never waits";
    EXPECT_EQ(w.count, 1000u);
    EXPECT_EQ(w.status.getCode(), -200293);
    EXPECT_EQ(entryValue(w.status, kEntryBufferSamples), 1000);
    // The entry does not carry the enum's own value: it is 10424 for kWriteFromFirstSample here
    // and 10430 for kWriteFromCurrentWritePosition in the tests further down.
    EXPECT_EQ(entryValue(w.status, kEntryWriteReference), 10424);
    EXPECT_EQ(h.dispatcher.written(), 1000u * kS);
    for (u64 n : {0ull, 1ull, 500ull, 999ull})
        EXPECT_TRUE(h.holds(n, n)) << n;
}

TEST(OutputWriteBeforeStart, FirstWriteIsPlacedFromSampleZeroThenWritesContinue)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
    // The current position counts as 0 before anything is written, so offset 5 puts the records at
    // samples 5 to 14. The second write follows at 15 to 24, and the next sample number is 5 + 10
    // + 10 = 25.
    auto first = h.write(0, 10, tWriteLocation::kWriteFromCurrentWritePosition, 5);
    EXPECT_EQ(first.count, 10u);
    EXPECT_EQ(first.status.getCode(), 0) << first.status.toString();
    auto second = h.write(10, 10, tWriteLocation::kWriteFromCurrentWritePosition, 0);
    EXPECT_EQ(second.count, 10u);
    for (u64 k = 0; k < 20; ++k)
        EXPECT_TRUE(h.holds(5 + k, k)) << k;
    tStatus2 status;
    EXPECT_EQ(
        h.stream.getSampleNumber(0, tWriteLocation::kWriteFromCurrentWritePosition, 0, status),
        25u);
    EXPECT_EQ(status.getCode(), 0);
}

// Locations that are refused: nothing is written and the write position stays.
TEST(OutputWriteLocation, RefusedLocationsWriteNothing)
{
    struct tCase
    {
        const char* name;
        bool afterAFirstWrite;
        u32 reference;
        i32 offset;
        i32 code;
    };
    // Reference 0 is the current write position and 1 the first sample. After ten records, offset
    // -11 from the current position gives 10 - 11 = -1, a well-formed location before the
    // waveform, hence -200287. The last two offsets already fail as byte counts, since 0x7FFFFFFF
    // * 16 is far beyond 32 bits, and get -50001 like an unknown reference.
    const tCase cases[] = {
        {"before sample 0 as the first write", false, 1, -1, -200287},
        {"before sample 0 later", true, 1, -1, -200287},
        {"before sample 0 from the current position", true, 0, -11, -200287},
        {"an unknown reference as the first write", false, 7, 0, -50001},
        {"an unknown reference later", true, 2, 3, -50001},
        {"an offset whose bytes do not fit 32 bits", true, 0, 0x7FFFFFFF, -50001},
        {"a negative offset whose bytes do not fit", true, 1, -0x7FFFFFFF, -50001},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tOutputHarness h;
        ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
        if (c.afterAFirstWrite) {
            ASSERT_EQ(h.write(0, 10, tWriteLocation::kWriteFromFirstSample, 0).count, 10u);
        }
        // Taken after the optional first write, so the position that has to stay is 0 or 10 * kS
        // depending on the case.
        const u64 before = h.dispatcher.written();
        auto w = h.write(100, 5, static_cast<tWriteLocation::tReference>(c.reference), c.offset);
        EXPECT_EQ(w.count, 0u);
        EXPECT_EQ(w.status.getCode(), c.code) << w.status.toString();
        EXPECT_EQ(entryValue(w.status, kEntryWriteOffset), c.offset);
        EXPECT_EQ(h.dispatcher.written(), before);
        // Sample 0 has known contents only when the first write took place; the other cases skip
        // this check.
        EXPECT_TRUE(!c.afterAFirstWrite || h.holds(0, 0)) << "the waveform's start is intact";
        // The same location in getSampleNumber.
        tStatus2 status;
        // The result is 0 on failure, which is also a valid sample number, so the status code is
        // what marks the refusal.
        EXPECT_EQ(h.stream.getSampleNumber(0, static_cast<tWriteLocation::tReference>(c.reference),
                                           c.offset, status),
                  0u);
        EXPECT_EQ(status.getCode(), c.code) << status.toString();
    }
}

// Takes the stream through three states with one harness: not yet initialized, reserved but given
// a null source, and released again.
TEST(OutputWriteLocation, NullSourceAndUnreservedStreamAreRefused)
{
    tOutputHarness h;
    tStatus2 status;
    // A reader that exists but has no bytes. It keeps the first and the last write from being
    // refused for a null source, so their errors come from the state of the stream.
    nFELL100::tArrayReader<u8> empty(nullptr, 0);
    EXPECT_EQ(
        h.stream.writeSamples(0, 1, tWriteLocation::kWriteFromFirstSample, 0, 0, &empty, status),
        0u);
    EXPECT_NE(status.getCode(), 0) << "not even initialized: no synchronizer to enter";
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(100)).getCode(), 0);
    // The status still holds the error of the previous call and has to be emptied, or the next
    // check could pass on the old code.
    status.clear();
    EXPECT_EQ(
        h.stream.writeSamples(0, 1, tWriteLocation::kWriteFromFirstSample, 0, 0, nullptr, status),
        0u);
    EXPECT_EQ(status.getCode(), -50001);
    h.release();
    status.clear();
    EXPECT_EQ(
        h.stream.writeSamples(0, 1, tWriteLocation::kWriteFromFirstSample, 0, 0, &empty, status),
        0u);
    EXPECT_EQ(status.getCode(), -50001) << "released: there is no buffer";
    status.clear();
    EXPECT_EQ(h.stream.getAvailableSamples(0, tWriteLocation::kWriteFromFirstSample, 0, status),
              0u);
    EXPECT_EQ(status.getCode(), -50001);
}

TEST(OutputWriteRunning, FullBufferAndAStuckDispatcherTimeOut)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
    // All 1000 samples are written and none taken, so the running stream has no room at all until
    // the read position moves.
    ASSERT_EQ(h.write(0, 1000, tWriteLocation::kWriteFromFirstSample, 0).count, 1000u);
    ASSERT_EQ(h.control(1).getCode(), 0);
    ASSERT_EQ(h.control(2).getCode(), 0);
    const auto began = steady_clock::now();
    auto w = h.write(1000, 10, tWriteLocation::kWriteFromCurrentWritePosition, 0, 100);
    // Only the lower bound is checked: the write has to use up its 100 ms before it gives up,
    // while the time beyond that depends on the machine.
    EXPECT_GE(steady_clock::now() - began, milliseconds(100));
    EXPECT_EQ(w.count, 0u);
    EXPECT_EQ(w.status.getCode(), -200292) << w.status.toString();
    EXPECT_EQ(entryValue(w.status, kEntryWriteReference), 10430);
    // Room that comes during the wait is used.
    std::thread consumer([&] {
        // The pause gives the write time to begin waiting. Should the thread run first, the room
        // is simply there earlier and the expectations still hold.
        std::this_thread::sleep_for(milliseconds(50));
        h.dispatcher.consumeTo(100 * kS);
    });
    w = h.write(1000, 50, tWriteLocation::kWriteFromCurrentWritePosition, 0, kLongWaitMs);
    consumer.join();
    EXPECT_EQ(w.count, 50u);
    EXPECT_EQ(w.status.getCode(), 0) << w.status.toString();
    // Samples 1000 to 1049 share their places with 0 to 49, which are free because the dispatcher
    // has taken 100.
    EXPECT_TRUE(h.holds(1000, 1000));
    EXPECT_TRUE(h.holds(1049, 1049));
}

TEST(OutputWriteBeforeStartOnly, RefusedWhileRunning)
{
    tOutputHarness h;
    auto settings = tOutputHarness::makeSettings(1000);
    settings.writeBeforeStartOnly = 1;
    ASSERT_EQ(h.build(settings).getCode(), 0);
    tStatus2 status;
    EXPECT_EQ(h.stream.getGeneratedSampleCount(0, status), 0u);
    EXPECT_EQ(status.getCode(), -200297) << "even before the start";
    status.clear();
    EXPECT_EQ(h.stream.getAvailableSamples(0, tWriteLocation::kWriteFromFirstSample, 0, status),
              1000u)
        << "free space is there before the start";
    ASSERT_EQ(h.write(0, 10, tWriteLocation::kWriteFromFirstSample, 0).count, 10u);
    ASSERT_EQ(h.control(1).getCode(), 0);
    ASSERT_EQ(h.control(2).getCode(), 0);
    // There is plenty of room, 990 samples, so the refusal comes from the setting and not from a
    // full buffer. A write reports -200295 here, while the queries report -200297.
    auto w = h.write(10, 10, tWriteLocation::kWriteFromCurrentWritePosition, 0, 100);
    EXPECT_EQ(w.count, 0u);
    EXPECT_EQ(w.status.getCode(), -200295);
    EXPECT_EQ(h.dispatcher.written(), 10u * kS);
    status.clear();
    EXPECT_EQ(
        h.stream.getAvailableSamples(0, tWriteLocation::kWriteFromCurrentWritePosition, 0, status),
        0u);
    EXPECT_EQ(status.getCode(), -200297);
}

// Buffer of 1000, 500 written, 400 taken: a write back at a sample already taken is refused
// whole without regeneration (nothing copied, the write position stays at 500, the samples
// written ahead stay visible to the dispatcher); with regeneration it is placed one buffer on.
// A write that starts at the read position is in time. A refused one tells how many samples the
// dispatcher generated from the requested one on, and that data is on time again from 400.
TEST(OutputWriteUnderflow, WritingBehindTheDispatcher)
{
    struct tCase
    {
        u32 allowRegeneration;
        i32 offset;
        u32 count;     // samples written
        u64 writtenTo; // the write position afterwards, in samples
        u64 placedAt;  // where the samples went (when count is not 0)
        i32 code;
        u64 stale; // generated already, from the requested sample on
    };
    // A refused write reports 400 minus the requested sample as stale: 400 - 100 = 300 and 400 -
    // 399 = 1. The write at 400 is in time and pulls the write position back from 500 to 410. With
    // regeneration, sample 100 moves to 100 + 1000 = 1100 and the write ends at 1110.
    for (const tCase& c :
         {tCase{0, 100, 0, 500, 0, -200289, 300}, tCase{0, 399, 0, 500, 0, -200289, 1},
          tCase{0, 400, 10, 410, 400, 0, 0}, tCase{1, 100, 10, 1110, 1100, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.allowRegeneration << " at " << c.offset);
        tOutputHarness h;
        auto settings = tOutputHarness::makeSettings(1000);
        settings.allowRegeneration = c.allowRegeneration;
        ASSERT_EQ(h.build(settings).getCode(), 0);
        ASSERT_EQ(h.write(0, 500, tWriteLocation::kWriteFromFirstSample, 0).count, 500u);
        ASSERT_EQ(h.control(1).getCode(), 0);
        ASSERT_EQ(h.control(2).getCode(), 0);
        h.dispatcher.consumeTo(400 * kS);
        // Records numbered from 7000 cannot be mistaken for the 0 to 499 already in the buffer.
        auto w = h.write(7000, 10, tWriteLocation::kWriteFromFirstSample, c.offset, 1000);
        EXPECT_EQ(w.count, c.count);
        EXPECT_EQ(w.status.getCode(), c.code) << w.status.toString();
        EXPECT_EQ(h.dispatcher.written(), c.writtenTo * kS);
        EXPECT_EQ(entryValue(w.status, kEntryStaleSamples), c.stale);
        // The zeros for a successful write stand for entries that are absent, since entryValue
        // returns 0 for those.
        EXPECT_EQ(entryValue(w.status, kEntryOnTimeSample), c.code != 0 ? 400 : 0);
        EXPECT_EQ(entryValue(w.status, kEntryLossWritePosition), c.code != 0 ? 500 : 0);
        if (c.count != 0) {
            EXPECT_TRUE(h.holds(c.placedAt, 7000));
        } else {
            EXPECT_EQ(entryValue(w.status, kEntryWriteOffset), c.offset);
            // Checks both sides of the read position: 100 and 399 were taken already, 400 and 499
            // are still waiting to be taken.
            for (u64 n : {u64{100}, u64{399}, u64{400}, u64{499}})
                EXPECT_TRUE(h.holds(n, n)) << "the buffer is untouched at " << n;
            tStatus2 status;
            EXPECT_EQ(h.stream.getSampleNumber(0, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                                               status),
                      500u);
        }
    }
}

// A source that moves the dispatcher past the writer while the write copies.
class tOvertakingSource final : public nFELL100::iReadable<u8>
{
public:
    // The reader gets a pointer into the caller's bytes, so the vector has to outlive this source.
    tOvertakingSource(tOutputHarness& h, const std::vector<u8>& bytes, u64 overtakeTo)
        : _h(h), _reader(bytes.data(), static_cast<u32>(bytes.size())), _overtakeTo(overtakeTo)
    {}
    u32 read(u8* p, u32 n, tStatus2& status) override
    {
        // The jump happens inside the running writeSamples call, at its first read, a moment that
        // a second thread could not hit reliably. Zeroing the target makes it happen once, however
        // many reads the copy takes; a target of 0 disables it from the start.
        if (_overtakeTo != 0) {
            _h.dispatcher.consumeTo(_overtakeTo);
            _overtakeTo = 0;
        }
        return _reader.read(p, n, status);
    }
    bool readOne(u8& value, tStatus2& status) override { return _reader.readOne(value, status); }
    u32 skip(u32 n, tStatus2& status) override { return _reader.skip(n, status); }
    u32 available(tStatus2& status) override { return _reader.available(status); }
    void reset(tStatus2& status) override { _reader.reset(status); }

private:
    tOutputHarness& _h;
    nFELL100::tArrayReader<u8> _reader;
    u64 _overtakeTo;
};

// With regeneration the dispatcher may run past the written data: a warning, and the samples
// are written. (Without regeneration it is held back by the write position and cannot.) The
// warning tells that the 50 samples from 100 were generated from the old contents, and that data
// is on time again from 150.
TEST(OutputWriteUnderflow, RegeneratingDispatcherOvertakingTheWriterIsAWarning)
{
    {
        const i32 code = 50411;
        tOutputHarness h;
        auto settings = tOutputHarness::makeSettings(1000);
        settings.allowRegeneration = 1;
        ASSERT_EQ(h.build(settings).getCode(), 0);
        ASSERT_EQ(h.write(0, 100, tWriteLocation::kWriteFromFirstSample, 0).count, 100u);
        ASSERT_EQ(h.control(1).getCode(), 0);
        ASSERT_EQ(h.control(2).getCode(), 0);
        const std::vector<u8> bytes = makeRecords(100, 100);
        // The write covers samples 100 to 199. Moving the dispatcher to 150 during the copy leaves
        // 150 - 100 = 50 of them late and the rest in time.
        tOvertakingSource source(h, bytes, 150 * kS);
        tStatus2 status;
        EXPECT_EQ(h.stream.writeSamples(0, 100, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                                        1000, &source, status),
                  100u);
        // The code is positive, so it comes together with the full count of 100. Callers cannot
        // take a nonzero code to mean that nothing was written.
        EXPECT_EQ(status.getCode(), code) << status.toString();
        EXPECT_EQ(entryValue(status, kEntryStaleSamples), 50);
        EXPECT_EQ(entryValue(status, kEntryOnTimeSample), 150);
        // This is the end of the write itself, 100 + 100, whereas a refused write reports the
        // position it left unchanged.
        EXPECT_EQ(entryValue(status, kEntryLossWritePosition), 200);
        EXPECT_EQ(entryValue(status, kEntryWriteReference), 10430);
    }
}

TEST(OutputWriteStopped, DispatcherFinishingOrFailingWhileAWriteWaits)
{
    // A positive code means that the dispatcher finished, which the writer reports as -200288. A
    // negative one is an error and reaches the writer unchanged.
    for (const i32 dispatcherCode : {1, -12345}) {
        SCOPED_TRACE(dispatcherCode);
        tOutputHarness h;
        ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
        ASSERT_EQ(h.write(0, 1000, tWriteLocation::kWriteFromFirstSample, 0).count, 1000u);
        ASSERT_EQ(h.control(1).getCode(), 0);
        ASSERT_EQ(h.control(2).getCode(), 0);
        std::thread dispatcher([&] {
            // Waits for a registered waiter instead of sleeping, so the code is published to a
            // write that is already blocked and not to one that would find it on entry.
            while (h.dispatcher.readPosition()->getWaiterCount() == 0)
                std::this_thread::yield();
            h.dispatcher.consumeTo(20 * kS, dispatcherCode);
        });
        auto w = h.write(1000, 50, tWriteLocation::kWriteFromCurrentWritePosition, 0, kLongWaitMs);
        dispatcher.join();
        // The dispatcher freed 20 samples along with its code, but the write needs 50; it ends
        // with none written rather than a part.
        EXPECT_EQ(w.count, 0u);
        if (dispatcherCode > 0) {
            EXPECT_EQ(w.status.getCode(), -200288) << w.status.toString();
            EXPECT_EQ(entryValue(w.status, kEntryWritePositionSample), 1000);
        } else {
            EXPECT_EQ(w.status.getCode(), dispatcherCode) << w.status.toString();
        }
        // A later write sees the finished dispatcher at once.
        w = h.write(1000, 5, tWriteLocation::kWriteFromCurrentWritePosition, 0, kLongWaitMs);
        // Five samples would fit into the 20 that are free, so this error comes from the
        // dispatcher's state and not from a lack of room.
        EXPECT_EQ(w.status.getCode(), dispatcherCode > 0 ? -200288 : dispatcherCode);
    }
}

TEST(OutputWriteCancel, RequestCancelEndsAWaitingWrite)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(100)).getCode(), 0);
    ASSERT_EQ(h.write(0, 100, tWriteLocation::kWriteFromFirstSample, 0).count, 100u);
    ASSERT_EQ(h.control(1).getCode(), 0);
    ASSERT_EQ(h.control(2).getCode(), 0);
    std::thread canceller([&] {
        // The cancel has to meet a write that is already waiting, so the thread holds back until
        // the read position has a waiter.
        while (h.dispatcher.readPosition()->getWaiterCount() == 0)
            std::this_thread::yield();
        tStatus2 status;
        h.stream.requestCancel(status);
        h.stream.commitCancel(status);
        EXPECT_EQ(status.getCode(), 0);
    });
    // With no timeout and a dispatcher that stands still, the cancel is the one thing in this test
    // that can end the wait.
    auto w = h.write(100, 10, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                     tBufferOutputStreamUserModeSupervisor::kInfiniteTimeout);
    canceller.join();
    EXPECT_EQ(w.count, 0u);
    EXPECT_EQ(w.status.getCode(), -88710);
    // Failing until the next arm, then writable again.
    h.dispatcher.consumeTo(50 * kS);
    // Fifty samples are free by now and ten would fit, so -88710 shows that the cancel persists,
    // not that the write timed out.
    EXPECT_EQ(
        h.write(100, 10, tWriteLocation::kWriteFromCurrentWritePosition, 0, 100).status.getCode(),
        -88710);
    // Arming alone lifts the cancel: the write below succeeds without another start.
    ASSERT_EQ(h.control(1).getCode(), 0);
    h.dispatcher.consumeTo(50 * kS);
    auto again = h.write(100, 10, tWriteLocation::kWriteFromCurrentWritePosition, 0, 1000);
    EXPECT_EQ(again.count, 10u);
    EXPECT_EQ(again.status.getCode(), 0) << again.status.toString();
}

TEST(OutputFreeSpace, RoomAtLocations)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
    ASSERT_EQ(h.write(0, 300, tWriteLocation::kWriteFromFirstSample, 0).count, 300u);
    ASSERT_EQ(h.control(1).getCode(), 0);
    ASSERT_EQ(h.control(2).getCode(), 0);
    h.dispatcher.consumeTo(100 * kS);
    struct tCase
    {
        u32 reference;
        i32 offset;
        u32 samples;
        i32 code;
    };
    // With the read position at 100, the room at a location is 1000 - (location - 100). The
    // current position is 300, which gives 800; offset 100 makes it 400, which gives 700; sample
    // 150 gives 950 and sample 1100 gives 0. Sample 50 lies behind the dispatcher and has 0 by
    // rule, not by this sum.
    const tCase cases[] = {
        {0, 0, 800, 0},    // 300 written, 100 taken
        {0, 100, 700, 0},  // further on
        {1, 1100, 0, 0},   // exactly one buffer ahead of the dispatcher
        {1, 50, 0, 0},     // behind the dispatcher: no room, nothing reported
        {1, 150, 950, 0},  // taken neither by the writer's data nor by the dispatcher
        {5, 0, 0, -50001}, // an unknown reference
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.reference << " " << c.offset);
        tStatus2 status;
        EXPECT_EQ(h.stream.getAvailableSamples(
                      0, static_cast<tWriteLocation::tReference>(c.reference), c.offset, status),
                  c.samples);
        // A room of 0 comes with code 0 in two cases and with an error in one, so the count alone
        // does not tell a full buffer from a refused location.
        EXPECT_EQ(status.getCode(), c.code) << status.toString();
    }
}

TEST(OutputGeneratedCount, FromTheCounterTheStopOrTheReadPosition)
{
    // With a sample counter: its count unchanged, its code reported.
    {
        tOutputHarness h;
        auto settings = tOutputHarness::makeSettings(1000);
        settings.runtimeSampleCounterPrimitiveID = kCounterID;
        settings.sampleCounterControlCode = kCounterCode;
        ASSERT_EQ(h.build(settings).getCode(), 0);
        // The value needs more than 32 bits, so a count cut to its low word would be noticed.
        h.counter.counterCount = 0x123456789ull;
        tStatus2 status;
        EXPECT_EQ(h.stream.getGeneratedSampleCount(0, status), 0x123456789ull);
        EXPECT_EQ(status.getCode(), 0);
        // The reply carries the code as an unsigned word, and the stream has to turn it back into
        // a negative status. The count is still set in the partner, yet the caller gets 0 once a
        // code is reported.
        h.counter.counterCode = static_cast<u32>(-200288);
        EXPECT_EQ(h.stream.getGeneratedSampleCount(0, status), 0u);
        EXPECT_EQ(status.getCode(), -200288);
        // Two queries made two calls, so the count is asked for anew and not remembered.
        EXPECT_EQ(h.counter.counterCalls.load(), 2u);
    }
    // Without one: the read position in samples, frozen at a stop until a start or disarm.
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
    ASSERT_EQ(h.write(0, 500, tWriteLocation::kWriteFromFirstSample, 0).count, 500u);
    ASSERT_EQ(h.control(1).getCode(), 0);
    ASSERT_EQ(h.control(2).getCode(), 0);
    // The position is 123 * 16 + 5 = 1973 bytes. The five bytes of an unfinished sample do not
    // count, so the result is 123.
    h.dispatcher.consumeTo(123 * kS + 5);
    tStatus2 status;
    EXPECT_EQ(h.stream.getGeneratedSampleCount(0, status), 123u);
    ASSERT_EQ(h.control(3).getCode(), 0);
    h.dispatcher.consumeTo(0); // the dispatcher starts its next run from 0
    // The live position is 0 by now, so 123 can only be the value kept at the stop.
    EXPECT_EQ(h.stream.getGeneratedSampleCount(0, status), 123u);
    ASSERT_EQ(h.control(4).getCode(), 0);
    // Disarming drops the kept value, and the count follows the read position again, which is 0.
    EXPECT_EQ(h.stream.getGeneratedSampleCount(0, status), 0u);
    EXPECT_EQ(status.getCode(), 0);
}

// A refused lock leaves nothing frozen: the count was not obtained.
TEST(OutputGeneratedCount, StopUnderARefusedLockFreezesNothing)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
    ASSERT_EQ(h.write(0, 500, tWriteLocation::kWriteFromFirstSample, 0).count, 500u);
    ASSERT_EQ(h.control(1).getCode(), 0);
    ASSERT_EQ(h.control(2).getCode(), 0);
    h.dispatcher.consumeTo(200 * kS);
    // Refusal is switched on for the stop alone, so the stream cannot get its lock at the moment
    // when it would keep the count.
    h.facade.setRefuseEntry(true);
    // The stop still succeeds; the refused lock costs nothing but the kept count.
    EXPECT_EQ(h.control(3).getCode(), 0);
    h.facade.setRefuseEntry(false);
    // Moving on from 200 to 250 tells the live position apart from a value kept at the stop, be it
    // 200 or 0.
    h.dispatcher.consumeTo(250 * kS);
    tStatus2 status;
    EXPECT_EQ(h.stream.getGeneratedSampleCount(0, status), 250u) << "not a frozen 0";
}

TEST(OutputRuns, StopArmWriteStartRunsAgainFromSampleZero)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
    ASSERT_EQ(h.write(0, 300, tWriteLocation::kWriteFromFirstSample, 0).count, 300u);
    ASSERT_EQ(h.control(1).getCode(), 0);
    ASSERT_EQ(h.control(2).getCode(), 0);
    // Brings the write position to 300 + 200 = 500, a value that must not survive into the second
    // run.
    ASSERT_EQ(h.write(300, 200, tWriteLocation::kWriteFromCurrentWritePosition, 0, 1000).count,
              200u);
    h.dispatcher.consumeTo(400 * kS);
    ASSERT_EQ(h.control(3).getCode(), 0);
    h.dispatcher.consumeTo(0); // a new run of the dispatcher
    ASSERT_EQ(h.control(1).getCode(), 0);
    auto w = h.write(9000, 50, tWriteLocation::kWriteFromCurrentWritePosition, 0);
    EXPECT_EQ(w.count, 50u);
    EXPECT_EQ(w.status.getCode(), 0) << w.status.toString();
    // A position carried over from the first run would have put the end at 550 samples instead of
    // 50.
    EXPECT_EQ(h.dispatcher.written(), 50u * kS) << "placed from sample 0";
    EXPECT_TRUE(h.holds(0, 9000));
    ASSERT_EQ(h.control(2).getCode(), 0);
    tStatus2 status;
    // The read position is 0 and 50 samples are written, so 1000 - 50 = 950 are free; nothing of
    // the first run counts against the room.
    EXPECT_EQ(
        h.stream.getAvailableSamples(0, tWriteLocation::kWriteFromCurrentWritePosition, 0, status),
        950u);
    EXPECT_EQ(status.getCode(), 0) << status.toString();
}

} // namespace
