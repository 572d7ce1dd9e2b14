// The accessor's windows, publications, anchors, availability and lap detection.
#include "brae/tEmbeddedStatusStatusDescription.h"
#include "fell/tArrayReader.h"
#include "fell/tArrayWriter.h"
#include "tRingHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <numeric>

using nBRAE100::tBufferAccessor;
using nBRAE100::tBufferPosition;

namespace {

// Fills the buffer with a byte pattern: the byte of position p is p mod 251.
void fillPattern(tRingHarness& ring, u64 from, u64 to)
{
    tStatus2 local;
    const u32 size = static_cast<u32>(ring.memory.getTotalSize());
    // Positions count on without ever wrapping, and p % size folds each onto its place in memory:
    // filling 950 to 1100 in 1000 bytes writes places 950..999, then 0..99. As 1000 % 251 is 247,
    // the same place holds a different byte one lap later, so stale data shows up.
    for (u64 p = from; p < to; ++p) {
        nBRAE100::tCompositeMemBlockReference::tCursor cursor;
        ring.memory.setCursor(cursor, p % size, local);
        *cursor.current = static_cast<u8>(p % 251);
    }
    ASSERT_EQ(local.getCode(), 0);
}

// Takes the partner's own code out of a status that carries it as its description. A status with
// nothing embedded is recorded as a failure here, but the test runs on and still gets a code back.
i32 embeddedCode(const tStatus2& status)
{
    tStatus2 partner;
    EXPECT_TRUE(nBRAE100::tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, partner));
    return partner.getCode();
}

} // namespace

TEST(AccessorDefaults, MatchTheDocumentedInitialState)
{
    tBufferAccessor accessor;
    EXPECT_EQ(accessor.getSyncThreshold(), 1u);
    EXPECT_EQ(accessor.getNextPublishPoint(), 1u);
    EXPECT_EQ(accessor.getSampleBytes(), 1u);
    EXPECT_EQ(accessor.getCheckLapped(), 1u);
    tStatus2 status;
    EXPECT_EQ(accessor.acquireWindow(10, 1, status), 0u) << "no position attached";
    EXPECT_EQ(accessor.getReferencePosition(tBufferAccessor::kAnchorOwn, 5, 0, nullptr, status),
              5u);
}

TEST(AccessorAttach, RefusesEmptyMemory)
{
    tStatus2 status;
    // The null memory is what the attach has to turn down; both calls share one status.
    tBufferPosition position(2, nullptr, status);
    tBufferAccessor accessor;
    accessor.attachOwnPosition(&position, status);
    EXPECT_EQ(status.getCode(), -50001);
}

TEST(AccessorLaps, ReaderLappedOnlyOnceTheWriterReservesBeyondOneBuffer)
{
    // Protection of unread data is switched off, so the writer may run over bytes the reader has
    // not taken and lap detection has something to find.
    tRingHarness ring({1000}, /*protectUnread=*/false);
    tStatus2& status = ring.status;
    // With 1500 bytes written into 1000, the oldest byte left is 500. Seeking to 600 therefore
    // lands on data still present, with 1500 - 600 = 900 bytes to read.
    ring.publishWriter(1500, 1500);
    ASSERT_EQ(ring.reader.seekTo(tBufferAccessor::kAnchorZero, 600, status), 600);
    EXPECT_EQ(ring.reader.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status), 900u);
    EXPECT_EQ(status.getCode(), 0);

    // The requested 100 does not cap the window: 900 bytes are readable, but only 1000 - 600 = 400
    // of them lie in one piece.
    EXPECT_EQ(ring.reader.acquireWindow(100, 1, status), 400u) << "up to the end of the buffer";
    // Releasing zero bytes moves nothing yet still runs the lap check, which makes it a way to
    // probe for a lap.
    ring.reader.releaseWindow(0, status);
    EXPECT_EQ(status.getCode(), 0) << "1600 is not beyond 1500";

    // Only the reserved end moves. A reservation up to 1601 covers position 1600, which shares its
    // place in memory with 600, the first byte of the reader's window. The check thus goes by the
    // reserved end and by where the window began: measured from 610, after the release, 1601 would
    // not yet be a lap.
    ring.publishWriter(1500, 1601);
    ring.reader.releaseWindow(10, status);
    EXPECT_EQ(ring.reader.getOwnPosition(), 610u) << "the bytes are handed out all the same";
    EXPECT_EQ(status.getCode(), kStatusPartnerLapped);
    // Translation changes the code in place, so it is tried on a copy and the internal code stays
    // in status.
    tStatus2 translated = status;
    tBufferAccessor::translateForReader(translated);
    EXPECT_EQ(translated.getCode(), 50410);

    // The writer's oldest byte is now 1700 - 1000 = 700, past the reader at 610, so nothing can be
    // offered. A fresh status is used because the old one still holds the earlier lap.
    ring.publishWriter(1700, 1700);
    tStatus2 available;
    EXPECT_EQ(ring.reader.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, available), 0u)
        << "lappedIsFatal";
    EXPECT_EQ(available.getCode(), kStatusPartnerLapped);
}

TEST(AccessorWindows, NeverCrossTheEndOfTheBuffer)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    ring.readTimeout.restart(1000);
    // The writer advances in two steps with the seek between them. Going straight to 1090 would
    // put it more than one buffer ahead of a reader still at 0.
    ring.publishWriter(990, 990);
    ASSERT_EQ(ring.reader.seekTo(tBufferAccessor::kAnchorZero, 990, status), 990);
    ring.publishWriter(1090, 1090);
    EXPECT_EQ(ring.reader.acquireWindow(100, 1, status), 10u);
    EXPECT_EQ(ring.reader.getWindowPointer(), ring.memory.getBlockPointer(0, status) + 990);
    ring.reader.releaseWindow(10, status);
    // Landing exactly on the end moves the lap base up at once. The place in memory is position
    // minus lap base, 1000 - 1000 = 0, which is where the next window starts.
    EXPECT_EQ(ring.reader.getLapBase(), 1000u);
    EXPECT_EQ(ring.reader.getOwnPosition(), 1000u);
    EXPECT_EQ(ring.reader.acquireWindow(90, 0, status), 90u);
    EXPECT_EQ(ring.reader.getWindowPointer(), ring.memory.getBlockPointer(0, status));
    EXPECT_EQ(status.getCode(), 0);
}

TEST(AccessorWindows, NeverSpanTwoBlocks)
{
    // Memory is contiguous only inside a block, so one full buffer has to come out as three
    // windows, ending at 300, 500 and 1000.
    tRingHarness ring({300, 200, 500});
    tStatus2& status = ring.status;
    ring.publishWriter(1000, 1000);
    u32 sizes[4] = {};
    // Each pass asks for more than any block holds and releases what it got; the fourth pass is
    // there to meet the end of the data, where it releases zero bytes.
    for (u32& size : sizes) {
        size = ring.reader.acquireWindow(1000, 1, status);
        ring.reader.releaseWindow(size, status);
    }
    EXPECT_EQ(sizes[0], 300u);
    EXPECT_EQ(sizes[1], 200u);
    EXPECT_EQ(sizes[2], 500u);
    EXPECT_EQ(sizes[3], 0u) << "nothing more written";
    EXPECT_EQ(status.getCode(), 50400);
    EXPECT_EQ(ring.reader.getOwnPosition(), 1000u);
    EXPECT_EQ(ring.reader.getLapBase(), 1000u);
}

TEST(AccessorPublication, SyncThresholdPublishesOnlyAtItsMultiples)
{
    // The last two arguments set a sample size of 1 byte and a sync threshold of 256.
    tRingHarness ring({1000}, true, 1, 256);
    tStatus2& status = ring.status;
    ring.publishWriter(900, 900);
    // The list starts with the position already on record, so the loop adds only changes.
    std::vector<u64> published{ring.readPosition.readRecord().position};
    u32 window = 0;
    do {
        window = ring.reader.acquireWindow(100, 0, status);
        if (window == 0)
            window = ring.reader.acquireWindow(100, 1, status);
        // Windows are cut at the next publish point, so a release can land on a multiple of 256
        // but never jump over it. Without that cut the recorded positions would depend on the
        // window sizes.
        EXPECT_LE(ring.reader.getOwnPosition() + window, ring.reader.getNextPublishPoint());
        ring.reader.releaseWindow(window, status);
        const u64 recorded = ring.readPosition.readRecord().position;
        if (published.empty() || published.back() != recorded)
            published.push_back(recorded);
    } while (window != 0);
    // The reader ends at 900, short of the next multiple 1024, so its last 132 bytes are consumed
    // but not yet visible to the writer.
    EXPECT_EQ(published, (std::vector<u64>{0, 256, 512, 768}));
    EXPECT_EQ(ring.reader.getOwnPosition(), 900u);
    EXPECT_EQ(status.getCode(), 50400) << "the last acquisition found nothing more";
    status.clear();
    // A seek publishes its target even off the multiples, and the next publish point becomes the
    // first multiple above it, 512 for 300.
    ring.reader.seekTo(tBufferAccessor::kAnchorZero, 300, status);
    EXPECT_EQ(ring.readPosition.readRecord().position, 300u) << "seeks publish";
    EXPECT_EQ(ring.reader.getNextPublishPoint(), 512u);
}

TEST(AccessorGranularity, SixByteSamples)
{
    tRingHarness ring({1200}, true, 6, 0);
    tStatus2& status = ring.status;
    ring.readTimeout.restart(1000);
    ring.publishWriter(100, 100);
    // Only whole samples count: 100 bytes hold 16 samples of 6, which is 96, and the 4 bytes left
    // over wait for their sample to be completed.
    EXPECT_EQ(ring.reader.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status), 96u);
    EXPECT_EQ(ring.reader.acquireWindow(1000, 1, status), 96u);
    // 100 - 5 = 95 lies inside a sample and is rounded down to the sample's start, 90.
    EXPECT_EQ(
        ring.reader.getReferencePosition(tBufferAccessor::kAnchorPartner, -5, 0, nullptr, status),
        90u);

    tRingHarness unbounded({1200}, true, 6, 0);
    unbounded.reader.setBoundedByPartner(0, unbounded.status);
    unbounded.reader.setProtectUnread(1, unbounded.status);
    // With no partner to bound it the count runs to the limit of u32, and still comes in whole
    // samples: 4294967295 rounded down to a multiple of 6.
    EXPECT_EQ(unbounded.reader.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, unbounded.status),
              4294967292u);
}

TEST(AccessorGranularity, ASampleStraddlingTheEndOfTheBufferArrivesInTwoPieces)
{
    // 1000 is not a multiple of 6: 166 samples end at 996, and the next one has 4 bytes at the end
    // of the buffer and 2 at its start.
    tRingHarness ring({1000}, true, 6, 0);
    tStatus2& status = ring.status;
    ring.publishWriter(996, 996);
    ASSERT_EQ(ring.reader.seekTo(tBufferAccessor::kAnchorZero, 996, status), 996);
    EXPECT_EQ(ring.reader.acquireWindow(100, 1, status), 0u) << "the sample 996..1002 is unwritten";
    status.clear();
    ring.publishWriter(1002, 1002);
    // Once the whole sample is written its pieces are handed out one at a time, 4 bytes and then
    // 2. Between the two releases the own position stands at 1000, inside a sample, and that must
    // not be rounded away.
    EXPECT_EQ(ring.reader.acquireWindow(100, 1, status), 4u);
    ring.reader.releaseWindow(4, status);
    EXPECT_EQ(ring.reader.acquireWindow(100, 0, status), 2u);
    ring.reader.releaseWindow(2, status);
    EXPECT_EQ(ring.reader.getOwnPosition(), 1002u);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(AccessorReference, AnchorsAndOffsets)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    ring.publishWriter(700, 700);
    // A reference before position 0 gives 0 along with an error. Since 0 is also a valid result,
    // as for 700 - 700 below, a caller can tell the two apart only by the status.
    EXPECT_EQ(
        ring.reader.getReferencePosition(tBufferAccessor::kAnchorZero, -1, 0, nullptr, status), 0u);
    EXPECT_EQ(status.getCode(), -50007);
    status.clear();
    EXPECT_EQ(
        ring.reader.getReferencePosition(tBufferAccessor::kAnchorPartner, -700, 0, nullptr, status),
        0u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(
        ring.reader.getReferencePosition(tBufferAccessor::kAnchorPartner, -701, 0, nullptr, status),
        0u);
    EXPECT_EQ(status.getCode(), -50007);
    status.clear();
    EXPECT_EQ(
        ring.writer.getReferencePosition(tBufferAccessor::kAnchorPartner, 0, 0, nullptr, status),
        1000u)
        << "a writer sees its reader one buffer on";

    // The view is filled in even when the call returns 0 with a warning, so the caller still
    // learns how far the partner has come.
    tBufferAccessor::tPartnerView partner;
    EXPECT_EQ(ring.reader.getReferencePosition(tBufferAccessor::kAnchorPartnerFinal, 0, 0, &partner,
                                               status),
              0u);
    EXPECT_EQ(status.getCode(), 50400) << "not final yet, and no waiting";
    EXPECT_EQ(partner.position, 700u);

    status.clear();
    // A status in the partner's record is what makes its position final. With the positive code 1
    // the reference is simply 800 - 100 = 700, and no warning is passed on.
    ring.publishWriter(800, 800, 1);
    EXPECT_EQ(ring.reader.getReferencePosition(tBufferAccessor::kAnchorPartnerFinal, -100, 1,
                                               nullptr, status),
              700u);
    EXPECT_EQ(status.getCode(), 0);

    // A negative partner status turns the same request into an error, which carries the partner's
    // code inside it.
    ring.publishWriter(800, 800, -42);
    EXPECT_EQ(ring.reader.getReferencePosition(tBufferAccessor::kAnchorPartnerFinal, 0, 1, nullptr,
                                               status),
              0u);
    EXPECT_EQ(status.getCode(), -223800);
    EXPECT_EQ(embeddedCode(status), -42);
}

TEST(AccessorReference, LappedReferencesMoveForwardByWholeBuffers)
{
    tRingHarness ring({1000}, false);
    tStatus2& status = ring.status;
    // With this setting off, a reference to bytes already overwritten is moved on to a later
    // position that shares its place in memory.
    ring.reader.setKeepLappedReferences(0, status);
    ring.publishWriter(3500, 3500);
    // 3500 - 1000 = 2500 is the oldest byte still there; 100 + 3 buffers = 3100.
    EXPECT_EQ(
        ring.reader.getReferencePosition(tBufferAccessor::kAnchorZero, 100, 0, nullptr, status),
        2500u + 600u);
    // The oldest byte itself still counts as present, so a reference to exactly 2500 is not moved.
    EXPECT_EQ(
        ring.reader.getReferencePosition(tBufferAccessor::kAnchorZero, 2500, 0, nullptr, status),
        2500u);
    // With the setting on the overwritten position comes back as it is, and finding the lap is
    // left to later checks.
    ring.reader.setKeepLappedReferences(1, status);
    EXPECT_EQ(
        ring.reader.getReferencePosition(tBufferAccessor::kAnchorZero, 100, 0, nullptr, status),
        100u);
}

TEST(AccessorSeek, BeyondTheWrittenDataWithNoTimeStaysAndReportsNothing)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    ring.publishWriter(100, 100);
    // The target 500 is past the 100 bytes written, so the seek does not go part of the way: it
    // stays at 0. The returned 0 looks just like a seek to where the reader already stood, which
    // is why seekTo can also report whether the target was reached.
    EXPECT_EQ(ring.reader.seekTo(tBufferAccessor::kAnchorZero, 500, status), 0);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(ring.reader.getOwnPosition(), 0u);
    // The result is the signed distance moved, not the new position: 0 to 60 gives 60, and going
    // back to 40 gives -20.
    EXPECT_EQ(ring.reader.seekTo(tBufferAccessor::kAnchorZero, 60, status), 60);
    EXPECT_EQ(ring.reader.seekTo(tBufferAccessor::kAnchorOwn, -20, status), -20);
    EXPECT_EQ(ring.reader.getOwnPosition(), 40u);
    EXPECT_EQ(ring.readPosition.readRecord().position, 40u);
}

TEST(AccessorSeek, ReachedTellsWhetherTheOwnPositionGotToTheTarget)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    ring.publishWriter(100, 100);
    struct tCase
    {
        u32 anchor;
        i64 offset;
        bool reached;
        u64 own; // the own position afterwards
    };
    // The rows share one ring and run in order, so each starts from the own position the row
    // before left. With 100 bytes written, the partner anchor plus 1 means 101 and is out of
    // reach, while plus 0 moves the reader from 60 to 100.
    const tCase cases[] = {
        {tBufferAccessor::kAnchorZero, 500, false, 0},
        {tBufferAccessor::kAnchorZero, 0, true, 0},
        {tBufferAccessor::kAnchorOwn, 200, false, 0},
        {tBufferAccessor::kAnchorZero, 60, true, 60},
        {tBufferAccessor::kAnchorOwn, 0, true, 60},
        {tBufferAccessor::kAnchorPartner, 1, false, 60},
        {tBufferAccessor::kAnchorPartner, 0, true, 100},
    };
    for (const tCase& c : cases) {
        // Set to the opposite of the expected answer, so a seek that forgets to write it fails the
        // row.
        bool reached = !c.reached;
        ring.reader.seekTo(c.anchor, c.offset, status, &reached);
        EXPECT_EQ(reached, c.reached) << c.anchor << " " << c.offset;
        EXPECT_EQ(ring.reader.getOwnPosition(), c.own) << c.anchor << " " << c.offset;
        EXPECT_EQ(status.getCode(), 0);
    }
    // A partner that stopped short: an error, and not reached.
    ring.publishWriter(100, 100, -7);
    bool reached = true;
    ring.reader.seekTo(tBufferAccessor::kAnchorZero, 500, status, &reached);
    EXPECT_FALSE(reached);
    EXPECT_LT(status.getCode(), 0);
}

TEST(AccessorSeek, PartnerThatStoppedShortIsAnErrorWithItsStatus)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    // The code 7 is only a warning, yet seeking to 500 becomes an error: the writer ended at 100,
    // so the target will not be written. A target within the 100 bytes still succeeds, and the
    // finish is then reported as a warning.
    ring.publishWriter(100, 100, 7);
    EXPECT_EQ(ring.reader.seekTo(tBufferAccessor::kAnchorZero, 500, status), 0);
    EXPECT_EQ(status.getCode(), -223800);
    EXPECT_EQ(embeddedCode(status), 7);
    status.clear();
    EXPECT_EQ(ring.reader.seekTo(tBufferAccessor::kAnchorZero, 50, status), 50);
    EXPECT_EQ(status.getCode(), 223800) << "moved, and told that the partner finished";
}

TEST(AccessorPartnerStatus, StopOnPartnerStatusEndsAcquisitionWithTheEmbeddedStatus)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    // With this option on, the partner's status outweighs its data: 100 unread bytes are there,
    // yet the window and the available count are both 0.
    ring.reader.setStopOnPartnerStatus(1, status);
    ring.publishWriter(100, 100, 5);
    EXPECT_EQ(ring.reader.acquireWindow(50, 1, status), 0u);
    EXPECT_EQ(status.getCode(), 223800);
    EXPECT_EQ(embeddedCode(status), 5);
    status.clear();
    EXPECT_EQ(ring.reader.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status), 0u);
    EXPECT_EQ(status.getCode(), 223800);
    // The status is cleared between calls so that each one has to raise the warning itself.
    status.clear();
    // The position is still returned beside the warning, unlike the byte counts above.
    EXPECT_EQ(ring.reader.getOtherPosition(status), 100u);
    EXPECT_EQ(status.getCode(), 223800);
}

TEST(AccessorPartnerStatus, WithoutStopTheWrittenDataIsStillHandedOut)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    ring.publishWriter(100, 100, 5);
    EXPECT_EQ(ring.reader.acquireWindow(500, 1, status), 100u);
    EXPECT_EQ(status.getCode(), 0);
    // The acquisition kept quiet about the finished partner because it had data to give; the
    // release is where the reader first hears of it.
    ring.reader.releaseWindow(100, status);
    EXPECT_EQ(status.getCode(), 223800);
    status.clear();
    EXPECT_EQ(ring.reader.acquireWindow(500, 1, status), 0u);
    EXPECT_EQ(status.getCode(), 223800) << "the wait ended early because the partner stopped";
}

TEST(AccessorAhead, ReportedUnlessAllowed)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    // The two settings are separate: the first lets windows run past the written data, the second
    // keeps reporting when that has happened.
    ring.reader.setBoundedByPartner(0, status);
    ring.reader.setAllowAheadOfPartner(0, status);
    ring.publishWriter(10, 10);
    EXPECT_EQ(ring.reader.acquireWindow(100, 1, status), 1000u) << "unbounded";
    ring.reader.releaseWindow(100, status);
    EXPECT_EQ(status.getCode(), 0) << "released from 0, not yet beyond the partner's 10";
    // The check looks at where the release starts. The first began at 0 and passed; this one
    // begins at 100, beyond the partner's 10.
    ring.reader.releaseWindow(10, status);
    EXPECT_EQ(status.getCode(), kStatusPartnerBehind);
    // One internal code means opposite things to the two sides, so each has its own translation: a
    // partner that is behind becomes 50410 for a writer and 50411 for a reader. The copy is needed
    // because translating overwrites the code.
    tStatus2 writerView = status;
    tBufferAccessor::translateForWriter(writerView);
    EXPECT_EQ(writerView.getCode(), 50410);
    tBufferAccessor::translateForReader(status);
    EXPECT_EQ(status.getCode(), 50411);
}

TEST(AccessorSignal, StatusReachesThePartnerAndOutlivesLaterFlushes)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    ring.writeTimeout.restart(1000);
    EXPECT_EQ(ring.writer.acquireWindow(40, 1, status), 1000u);
    ring.writer.releaseWindow(40, status);
    // A status of 0 cannot be stored as it is, since 0 in the record means still running; it is
    // recorded as 223800. The 40 bytes released go out with it, and the reserved end drops to 40
    // because the rest of the window is given up.
    ring.writer.signalStatus(tStatus2(), status);
    EXPECT_EQ(status.getCode(), 223800) << "a plain stop reports that this side finished";
    EXPECT_TRUE(ring.writer.isAborted());
    const auto record = ring.writePosition.readRecord();
    EXPECT_EQ(record.position, 40u);
    EXPECT_EQ(record.reservedEnd, 40u);
    EXPECT_EQ(record.statusCode, 223800);
    tStatus2 flush;
    // A later flush rewrites the position but must leave the stored status alone, or the partner
    // would miss the stop.
    ring.writer.flushPosition(flush);
    EXPECT_EQ(ring.writePosition.readRecord().statusCode, 223800);

    tStatus2 failure;
    failure.raise(-77, "test", __FILE__, __LINE__);
    tStatus2 other;
    // A real failure is stored and handed back with its own code, without being replaced by
    // 223800.
    ring.reader.signalStatus(failure, other);
    EXPECT_EQ(other.getCode(), -77);
    EXPECT_EQ(ring.readPosition.readRecord().statusCode, -77);

    tStatus2 reset;
    // Only the reset takes the status back out of the record and lets the writer run again.
    ring.writer.resetAccessor(reset);
    EXPECT_EQ(ring.writePosition.readRecord().statusCode, 0);
    EXPECT_FALSE(ring.writer.isAborted());
}

TEST(AccessorWriter, BoundedByTheReaderPlusOneBuffer)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    // An idle reader at 0 leaves room for one full buffer, so the writer's limit is 0 + 1000 and a
    // request for 2000 gets no more than that.
    EXPECT_EQ(ring.writer.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status), 1000u);
    EXPECT_EQ(ring.writer.acquireWindow(2000, 1, status), 1000u);
    ring.writer.releaseWindow(1000, status);
    ring.writer.flushPosition(status);
    EXPECT_EQ(ring.writer.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status), 0u);
    EXPECT_EQ(ring.writer.acquireWindow(10, 1, status), 0u);
    EXPECT_EQ(status.getCode(), 50400) << "no room, and no time to wait for it";
    status.clear();
    tStatus2 local;
    // The reader's progress is simulated by writing its record directly. The limit rises to 300 +
    // 1000, giving 300 bytes, and they begin at the start of the buffer because the writer stands
    // at 1000.
    ring.readPosition.writeRecord(300, 300, 0, local, 0);
    EXPECT_EQ(ring.writer.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status), 300u);
    EXPECT_EQ(ring.writer.acquireWindow(500, 1, status), 300u);
    EXPECT_EQ(ring.writer.getWindowPointer(), ring.memory.getBlockPointer(0, status));
}

TEST(AccessorHighWater, MovingBackBelowThePublishedMarkReenablesLapChecks)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    ring.readTimeout.restart(1000);
    ring.publishWriter(800, 800);
    // Publishing 500 sets the mark and turns the lap check off: a writer that protects unread data
    // stays within 500 + 1000.
    ring.reader.seekTo(tBufferAccessor::kAnchorZero, 500, status);
    EXPECT_EQ(ring.reader.getCheckLapped(), 0u);
    EXPECT_EQ(ring.reader.getHighWaterMark(), 500u);
    // Going back to 100 does not take back the room already granted. The writer may hold space up
    // to 1500, so bytes from 100 on can be overwritten and the check has to come back.
    ring.reader.seekTo(tBufferAccessor::kAnchorZero, 100, status);
    EXPECT_EQ(ring.reader.getCheckLapped(), 1u);
    // At 1200 the oldest byte left is 200, past the reader at 100.
    ring.publishWriter(1200, 1200);
    EXPECT_EQ(ring.reader.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status), 0u);
    EXPECT_EQ(status.getCode(), kStatusPartnerLapped);
    status.clear();
    // Ignoring the mark drops the lap check, and the plain difference 1200 - 100 is reported
    // although the first 100 of those bytes are gone.
    ring.reader.setIgnoreHighWaterMark(1, status);
    EXPECT_EQ(ring.reader.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, status), 1100u);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(AccessorReserve, WindowIsPublishedAsReservedEnd)
{
    tRingHarness ring({1000}, false);
    tStatus2& status = ring.status;
    // Without protection the window is held to the 64 bytes asked for instead of growing to the
    // whole free buffer, which keeps the announced range small.
    EXPECT_EQ(ring.writer.acquireWindow(64, 1, status), 64u);
    auto record = ring.writePosition.readRecord();
    EXPECT_EQ(record.position, 0u);
    // The range is announced before its bytes are written. A reader compares this end with its own
    // position, so it can notice a lap while the overwriting is still under way.
    EXPECT_EQ(record.reservedEnd, 64u);
    ring.writer.releaseWindow(64, status);
    ring.writer.flushPosition(status);
    record = ring.writePosition.readRecord();
    EXPECT_EQ(record.position, 64u);
    EXPECT_EQ(record.reservedEnd, 64u);
}

TEST(AccessorReadBytes, DeliversThePatternAcrossTheWrapAndFlushes)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    ring.readTimeout.restart(1000);
    fillPattern(ring, 950, 1100);
    ring.publishWriter(950, 950);
    ring.reader.seekTo(tBufferAccessor::kAnchorZero, 950, status);
    ring.publishWriter(1100, 1100);
    std::vector<u8> out(200, 0);
    nFELL100::tArrayWriter<u8> destination(out.data(), 120);
    // All 150 bytes are there but the array takes 120, so the copy is 50 bytes up to the end of
    // the buffer and 70 from its start.
    EXPECT_EQ(ring.reader.readBytes(destination, 150, status), 120u);
    EXPECT_EQ(status.getCode(), 88800) << "the array was full";
    for (u32 i = 0; i < 120; ++i)
        ASSERT_EQ(out[i], static_cast<u8>((950 + i) % 251)) << i;
    // 950 + 120 = 1070: bytes the array did not take stay unread and are the 30 delivered by the
    // next call.
    EXPECT_EQ(ring.readPosition.readRecord().position, 1070u);

    status.clear();
    nFELL100::tArrayWriter<u8> rest(out.data(), 200);
    ring.readTimeout.restart(0);
    EXPECT_EQ(ring.reader.readBytes(rest, 100, status), 30u);
    EXPECT_EQ(status.getCode(), 50400);
    EXPECT_EQ(ring.reader.readBytes(rest, 0, status), 0u);
}

TEST(AccessorReadBytes, PartnerFinishedGivesWayOnceEverythingArrived)
{
    tRingHarness ring({1000});
    tStatus2& status = ring.status;
    ring.publishWriter(100, 100, 9);
    std::vector<u8> out(100);
    nFELL100::tArrayWriter<u8> destination(out.data(), 50);
    // Two warnings meet here, a finished partner and a full array. Only 50 of 100 bytes arrived,
    // so the finish is the one reported.
    EXPECT_EQ(ring.reader.readBytes(destination, 100, status), 50u);
    EXPECT_EQ(status.getCode(), 223800) << "of two warnings the accessor's: not all arrived";
    status.clear();
    nFELL100::tArrayWriter<u8> more(out.data(), 100);
    nFELL100::tArrayWriter<u8> full(out.data(), 49);
    // Request and array are both 49, which brings the reader to 99 and leaves a single byte for
    // the next calls.
    EXPECT_EQ(ring.reader.readBytes(full, 49, status), 49u);
    EXPECT_EQ(status.getCode(), 223800) << "everything asked for arrived; the array did not fill";
    status.clear();
    nFELL100::tArrayWriter<u8> last(out.data(), 0);
    EXPECT_EQ(ring.reader.readBytes(last, 1, status), 0u);
    EXPECT_EQ(status.getCode(), 223800) << "the array refused: the accessor's warning stays";
    status.clear();
    EXPECT_EQ(ring.reader.readBytes(more, 1, status), 1u);
    EXPECT_EQ(status.getCode(), 223800);
    status.clear();
    // Everything up to 100 has been read and the writer has stopped, so the call ends with 0
    // bytes.
    EXPECT_EQ(ring.reader.readBytes(more, 50, status), 0u);
    EXPECT_EQ(status.getCode(), 223800);
}

// The writer's twin of readBytes, as an output stream uses it: bounded one buffer ahead of the
// reader, stopped by the reader's status, ended by a cancel or the time-out.
TEST(AccessorWriteBytes, TableOfOutcomes)
{
    struct tCase
    {
        const char* name;
        u64 readAt;       // the reader's published position
        i32 readCode;     // its status
        bool cancel;      // -88710 stored in the read position
        u64 writeAt;      // where the writer is sought to
        u32 count;        // bytes asked for
        u32 sourceBytes;  // bytes the source holds
        long long waitMs; // the writer's time-out
        u32 moved;        // bytes written
        i32 code;         // the status after the write
        i32 embedded;     // the partner status carried by a 223800
    };
    // The writer's limit is readAt + 1000. In the first row that is 1900, so 200 bytes from 950
    // fit and wrap at 1000; in the second it is 1000, so 100 fit from 900. The finished and failed
    // readers leave 900 bytes of room, yet their status stops the write before any byte. In the
    // last row the reader is ahead at 300, and the 50 bytes are still written with a warning.
    const tCase cases[] = {
        {"across the end of the buffer", 900, 0, false, 950, 200, 200, 0, 200, 0, 0},
        {"room for part of it", 0, 0, false, 900, 200, 200, 0, 100, 50400, 0},
        {"no room within the time-out", 0, 0, false, 1000, 10, 10, 50, 0, 50400, 0},
        {"cancelled", 0, 0, true, 100, 10, 10, 50, 0, -88710, 0},
        {"reader finished", 500, 9, false, 600, 100, 100, 0, 0, 223800, 9},
        {"reader failed", 500, -5, false, 600, 100, 100, 0, 0, 223800, -5},
        {"the source runs dry", 0, 0, false, 0, 100, 30, 0, 30, 88800, 0},
        {"nothing asked for", 0, 0, false, 0, 0, 10, 0, 0, 0, 0},
        {"the reader is past the data being written", 300, 0, false, 100, 50, 50, 0, 50, 50411, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRingHarness ring({1000});
        tStatus2& status = ring.status;
        tStatus2 local;
        // The position is first recorded with status 0 so that the seek comes through without a
        // warning or error; the row's status is stored only afterwards.
        ring.readPosition.writeRecord(c.readAt, c.readAt, 0, local, 0);
        ring.writer.seekTo(tBufferAccessor::kAnchorZero, static_cast<i64>(c.writeAt), status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        ring.readPosition.writeRecord(c.readAt, c.readAt, c.readCode, local, 0);
        if (c.cancel)
            ring.readPosition.setStatus(tStatus2(-88710), local);
        std::vector<u8> bytes(c.sourceBytes);
        for (u32 k = 0; k < c.sourceBytes; ++k)
            bytes[k] = static_cast<u8>((c.writeAt + k) % 251);
        nFELL100::tArrayReader<u8> source(bytes.data(), c.sourceBytes);
        // Restarted after the setup, so that only the write itself uses up the time.
        ring.writeTimeout.restart(c.waitMs);
        const auto began = std::chrono::steady_clock::now();
        EXPECT_EQ(ring.writer.writeBytes(source, c.count, status), c.moved);
        EXPECT_EQ(status.getCode(), c.code) << status.toString();
        if (c.code == 223800) {
            EXPECT_EQ(embeddedCode(status), c.embedded);
        }
        // Only a write that moved nothing has to have waited its full time; returning sooner would
        // mean it gave up early.
        if (c.code == 50400 && c.moved == 0) {
            EXPECT_GE(std::chrono::steady_clock::now() - began,
                      std::chrono::milliseconds(c.waitMs));
        }
        // Every byte moved is in its place, and the write position is published past them.
        for (u32 k = 0; k < c.moved; ++k) {
            nBRAE100::tCompositeMemBlockReference::tCursor cursor;
            ring.memory.setCursor(cursor, (c.writeAt + k) % 1000, local);
            ASSERT_EQ(*cursor.current, static_cast<u8>((c.writeAt + k) % 251)) << k;
        }
        if (!c.cancel) {
            EXPECT_EQ(ring.writePosition.readRecord().position, c.writeAt + c.moved);
        }
    }
}

TEST(AccessorCombine, TableOfOutcomes)
{
    struct tCase
    {
        i32 accessor;
        i32 embedded;
        i32 array;
        bool all;
        i32 expected;
    };
    // The rows fix the precedence. An array error wins even over an accessor error, and an
    // accessor error wins over an array warning. Of two warnings the accessor's stays, with two
    // exceptions for 223800: it gives way once everything arrived, and also when the embedded code
    // is 223800 itself, the code a plain stop leaves in the record.
    const tCase cases[] = {
        {0, 0, 0, true, 0},
        {-5, 0, -6, false, -6},
        {-5, 0, 88800, false, -5},
        {50400, 0, 0, false, 50400},
        {0, 0, 88800, false, 88800},
        {50400, 0, 88800, false, 50400},
        {223800, 7, 88800, false, 223800},
        {223800, 7, 88800, true, 88800},
        {223800, 223800, 88800, false, 88800},
    };
    for (const tCase& c : cases) {
        tStatus2 accessor;
        // 223800 needs a partner status embedded in it, because the combination depends on that
        // inner code; the other codes can be set bare.
        if (c.accessor == 223800) {
            tStatus2 local;
            const nBRAE100::tEmbeddedStatusStatusDescription embedded(tStatus2(c.embedded), local);
            accessor.raise(c.accessor, "test", __FILE__, __LINE__, &embedded);
        } else {
            accessor.setCode(c.accessor);
        }
        tStatus2 result;
        tBufferAccessor::combineTransferStatus(result, accessor, tStatus2(c.array), c.all);
        EXPECT_EQ(result.getCode(), c.expected)
            << c.accessor << " " << c.embedded << " " << c.array << " " << c.all;
    }
}

TEST(AccessorStatus, EveryOperationDoesNothingOverAnError)
{
    tRingHarness ring({1000});
    ring.publishWriter(500, 500);
    // The status arrives already failed. The calls must give 0, leave the -1 in place and change
    // neither the own position nor the published record.
    tStatus2 failed(-1);
    EXPECT_EQ(ring.reader.acquireWindow(10, 1, failed), 0u);
    EXPECT_EQ(ring.reader.seekTo(tBufferAccessor::kAnchorZero, 10, failed), 0);
    EXPECT_EQ(ring.reader.getAvailableBytes(tBufferAccessor::kAnchorOwn, 0, failed), 0u);
    EXPECT_EQ(ring.reader.getOtherPosition(failed), 0u);
    ring.reader.signalStatus(tStatus2(5), failed);
    EXPECT_EQ(ring.readPosition.readRecord().statusCode, 0);
    EXPECT_EQ(failed.getCode(), -1);
    EXPECT_EQ(ring.reader.getOwnPosition(), 0u);
}
