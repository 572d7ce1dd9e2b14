// The partner record an accessor keeps between transfers: when a publication counts as a change,
// and that a transfer the kept record allows still sees what the partner did since.
#include "brae/braeStatus.h"
#include "brae/tBufferReader.h"
#include "fell/tArrayReader.h"
#include "fell/tArrayWriter.h"
#include "tRingHarness.h"

#include <gtest/gtest.h>

#include <vector>

using nBRAE100::tBufferPosition;

namespace {

struct tChangeCase
{
    const char* name;
    u64 position;
    u64 reservedEnd;
    i32 statusCode;
    bool bounded;
    bool changes;
};

// After a first publication of (100, 120, 0), bounded.
const tChangeCase kChangeCases[] = {
    {"forward and bounded", 150, 160, 0, true, false},
    {"standing still and bounded", 100, 120, 0, true, false},
    {"not bounded", 150, 160, 0, false, true},
    {"position back", 90, 120, 0, true, true},
    {"reserved end back", 100, 110, 0, true, true},
    {"status set", 150, 150, kStatusPartnerFinished, true, true},
};

// Writes count bytes through the writer accessor, each the low byte of its position.
void writeBytes(tRingHarness& ring, u32 count)
{
    std::vector<u8> bytes(count);
    const u64 from = ring.writer.getOwnPosition();
    for (u32 i = 0; i < count; ++i)
        bytes[i] = static_cast<u8>(from + i);
    nFELL100::tArrayReader<u8> source(bytes.data(), count);
    tStatus2 status;
    ASSERT_EQ(ring.writer.writeBytes(source, count, status), count) << status.toString();
}

u32 readBytes(tRingHarness& ring, u32 count, tStatus2& status)
{
    std::vector<u8> bytes(count);
    nFELL100::tArrayWriter<u8> destination(bytes.data(), count);
    return ring.reader.readBytes(destination, count, status);
}

} // namespace

TEST(PartnerCache, OnlyBoundedStepsForwardLeaveTheChangeSequence)
{
    for (const tChangeCase& c : kChangeCases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tBufferPosition position(tBufferPosition::kKindPolled, nullptr, status);
        position.writeRecord(100, 120, 0, status, 0, true);
        const u32 before = position.getChangeSequence();
        position.writeRecord(c.position, c.reservedEnd, c.statusCode, status, 0, c.bounded);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        EXPECT_EQ(position.getChangeSequence() != before, c.changes);
        const nBRAE100::tBufferPositionValues values = position.readRecord();
        EXPECT_EQ(values.position, c.position);
        EXPECT_EQ(values.statusCode, c.statusCode);
    }
}

// Each case reads 10 bytes, leaving more written bytes than the next read needs, then lets the
// partner do something that a read within those bytes must report.
TEST(PartnerCache, AReadWithinTheKeptRecordSeesAFinishedPartner)
{
    tRingHarness ring({64});
    writeBytes(ring, 40);
    tStatus2 status;
    ASSERT_EQ(readBytes(ring, 10, status), 10u);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    tStatus2 stop;
    ring.writer.signalStatus(tStatus2(), stop);
    // readOne reports the partner's status with the element it delivers.
    nBRAE100::tBufferReader<u8> reader(&ring.reader);
    u8 value = 0;
    tStatus2 readStatus;
    EXPECT_EQ(reader.readOne(value, readStatus), 1u);
    EXPECT_EQ(value, 10u);
    EXPECT_EQ(readStatus.getCode(), kStatusPartnerFinished) << readStatus.toString();
}

TEST(PartnerCache, AReadWithinTheKeptRecordSeesAnUnboundedWriterLapIt)
{
    // A writer that may overwrite unread bytes (not bounded by the reader) reserves its windows.
    tRingHarness ring({64}, false);
    writeBytes(ring, 40);
    tStatus2 status;
    ASSERT_EQ(readBytes(ring, 10, status), 10u);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    // Now 100 written: the bytes from 10 to 36 were overwritten.
    writeBytes(ring, 60);
    tStatus2 lapped;
    readBytes(ring, 10, lapped);
    EXPECT_EQ(lapped.getCode(), kStatusDataOverwritten) << lapped.toString();
}

TEST(PartnerCache, AReadWithinTheKeptRecordSeesTheWriterGoBack)
{
    tRingHarness ring({64});
    tStatus2 status;
    ring.reader.setAllowAheadOfPartner(0, status);
    writeBytes(ring, 40);
    ASSERT_EQ(readBytes(ring, 10, status), 10u);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    // The writer starts again at 0: the reader, at 10, is now ahead of it.
    ring.publishWriter(0, 0);
    tStatus2 ahead;
    readBytes(ring, 10, ahead);
    EXPECT_EQ(ahead.getCode(), kStatusReaderAhead) << ahead.toString();
}
