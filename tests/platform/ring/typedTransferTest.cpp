// Typed readers and writers over a buffer, and the array cursors beneath them.
#include "brae/tBufferReader.h"
#include "brae/tBufferWriter.h"
#include "fell/tArrayReader.h"
#include "fell/tArrayWriter.h"
#include "tRingHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

using nBRAE100::tBufferAccessor;
using nBRAE100::tBufferReader;
using nBRAE100::tBufferWriter;

namespace {

// Byte b of element i is i * sizeof(T) + b + 1, cut to eight bits, so u16 element 3 holds bytes 7
// and 8. The value is assembled with memcpy because the bytes need not form a round number in T.
template <typename T>
T element(u32 i)
{
    // Distinct bytes in every element, so a shifted or torn copy shows.
    u8 bytes[sizeof(T)];
    for (u32 b = 0; b < sizeof(T); ++b)
        bytes[b] = static_cast<u8>(i * sizeof(T) + b + 1);
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Compares the stored bytes instead of using ==, so f32 and f64 elements must match bit for bit;
// == would accept 0.0 for -0.0.
template <typename T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename T>
class TypedTransfer : public ::testing::Test
{
};

using tElementTypes = ::testing::Types<u8, i8, u16, i16, u32, i32, f32, f64>;
TYPED_TEST_SUITE(TypedTransfer, tElementTypes);

} // namespace

TYPED_TEST(TypedTransfer, WriterToReaderAcrossTheWrapBothWays)
{
    using T = TypeParam;
    // Positions and buffer sizes in the harness count bytes, so element counts are multiplied by
    // this width, which is also passed as the sample size.
    const u32 width = sizeof(T);
    // 40 elements of room; writes of 30 make every second transfer wrap.
    tRingHarness ring({40 * width}, true, width, 0);
    tBufferWriter<T> writer(&ring.writer);
    tBufferReader<T> reader(&ring.reader);
    tStatus2 status;
    // Both counters run on across the rounds, so each round carries a new pattern and data left
    // over from an earlier round would not match.
    u32 next = 0;
    u32 expected = 0;
    // The rounds start at element offsets 0, 30, 20, 10, 0 and 30 of 40, so rounds 1, 2 and 5 are
    // split at the buffer's end, while round 3 ends exactly on it.
    for (int round = 0; round < 6; ++round) {
        std::vector<T> out(30);
        for (u32 i = 0; i < 30; ++i)
            out[i] = element<T>(next + i);
        EXPECT_EQ(writer.writeArray(out.data(), 30, status), 30u);
        next += 30;
        // The count shows that the write published its data: nothing is flushed by hand between
        // writer and reader.
        EXPECT_EQ(reader.getAvailableItems(status), 30u);
        std::vector<T> in(30);
        EXPECT_EQ(reader.readArray(in.data(), 30, status), 30u);
        for (u32 i = 0; i < 30; ++i)
            ASSERT_TRUE(sameBytes(in[i], element<T>(expected + i))) << round << " " << i;
        expected += 30;
        ASSERT_EQ(status.getCode(), 0) << status.toString();
    }
    T one = element<T>(999);
    EXPECT_EQ(writer.writeOne(one, status), 1u);
    T back{};
    EXPECT_EQ(reader.readOne(back, status), 1u);
    EXPECT_TRUE(sameBytes(back, one));
    // The buffer is empty again and the harness's read time-out is zero, so the read gives up at
    // once with a count of 0 and warning 50400.
    EXPECT_EQ(reader.readOne(back, status), 0u);
    EXPECT_EQ(status.getCode(), 50400);
}

// No reader consumes here, so the read position stays at 0 and the writer's room ends at 0 plus
// one buffer, 16 elements. A request for 20 is served in part: 16 are written and the shortfall is
// reported as a warning.
TYPED_TEST(TypedTransfer, WriterStopsAtOneBufferAheadOfItsReader)
{
    using T = TypeParam;
    const u32 width = sizeof(T);
    tRingHarness ring({16 * width}, true, width, 0);
    tBufferWriter<T> writer(&ring.writer);
    std::vector<T> data(20, element<T>(3));
    tStatus2 status;
    EXPECT_EQ(writer.getAvailableItems(status), 16u);
    EXPECT_EQ(writer.writeArray(data.data(), 20, status), 16u);
    EXPECT_EQ(status.getCode(), 50400) << "no room within the (zero) time-out";
    // Without the clear, the warning from the array write would still be in the status passed to
    // the next calls.
    status.clear();
    EXPECT_EQ(writer.writeOne(data[0], status), 0u);
    EXPECT_EQ(writer.getAvailableItems(status), 0u);
}

TEST(TypedReader, ArrayOfTenWithTwentyFiveAvailable)
{
    tRingHarness ring({200}, true, 2, 0);
    // This moves the write position without storing data, so the test checks counts and positions
    // and not the array's contents. 50 bytes at 2 per sample give 25 items.
    ring.publishWriter(50, 50);
    tBufferReader<u16> reader(&ring.reader);
    tStatus2 status;
    EXPECT_EQ(reader.getAvailableItems(status), 25u);
    u16 array[10];
    EXPECT_EQ(reader.readArray(array, 10, status), 10u);
    EXPECT_EQ(status.getCode(), 0) << "the array's size is the count asked for: it fits";
    // Positions count bytes: ten u16 move the reader by 20.
    EXPECT_EQ(ring.reader.getOwnPosition(), 20u);
    EXPECT_EQ(ring.readPosition.readRecord().position, 20u) << "flushed";
}

// Seven bytes are one short of a whole f64, so neither the array read nor the single read delivers
// anything; a partial element counts as no element.
TEST(TypedReader, F64WithOnlySevenBytesWritten)
{
    tRingHarness ring({800}, true, 8, 0);
    ring.publishWriter(7, 7);
    tBufferReader<f64> reader(&ring.reader);
    tStatus2 status;
    f64 array[4];
    EXPECT_EQ(reader.readArray(array, 4, status), 0u);
    EXPECT_EQ(status.getCode(), 50400);
    status.clear();
    f64 one = 0;
    EXPECT_EQ(reader.readOne(one, status), 0u);
    EXPECT_EQ(status.getCode(), 50400);
}

// The reader starts at byte 14 of 20 and takes 16 bytes: three elements lie in bytes 14 to 19 and
// five continue from byte 0.
TEST(TypedReader, EightU16ThatWrapArriveWhole)
{
    tRingHarness ring({20}, true, 2, 0);
    // The write position moves to 14 before the seek, so the reader does not stand ahead of the
    // written data.
    ring.publishWriter(14, 14);
    tStatus2 status;
    ring.reader.seekTo(tBufferAccessor::kAnchorZero, 14, status);
    u8* base = ring.memory.getBlockPointer(0, status);
    for (u32 i = 0; i < 8; ++i) {
        const u16 value = static_cast<u16>(0x100 + i);
        // The remainder puts element 3 at (14 + 6) % 20 = 0. The offsets are even, so no element
        // is itself split by the wrap.
        std::memcpy(base + (14 + 2 * i) % 20, &value, 2);
    }
    // Published after the bytes are in place; 30 is the start at 14 plus 16 bytes.
    ring.publishWriter(30, 30);
    tBufferReader<u16> reader(&ring.reader);
    u16 array[8] = {};
    EXPECT_EQ(reader.readArray(array, 8, status), 8u);
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(array[i], 0x100 + i);
    EXPECT_EQ(status.getCode(), 0);
    // The reader ends at position 30, in the lap that began at 20.
    EXPECT_EQ(ring.reader.getLapBase(), 20u);
}

TEST(TypedLaps, ReaderLappedAndWriterTooFarAheadBothReport50410)
{
    tRingHarness ring({100}, false);
    tBufferReader<u8> reader(&ring.reader);
    ring.publishWriter(80, 80);
    tStatus2 status;
    u8 array[10];
    EXPECT_EQ(reader.readArray(array, 10, status), 10u);
    EXPECT_EQ(status.getCode(), 0);
    // With 211 reserved in a buffer of 100, bytes before 111 may be overwritten, and the reader
    // stands at 10. The read still returns its full count; the warning is what tells the caller
    // that the data is doubtful.
    ring.publishWriter(150, 211);
    EXPECT_EQ(reader.readArray(array, 10, status), 10u);
    EXPECT_EQ(status.getCode(), 50410) << "the writer reserved beyond one buffer past the reader";

    // A writer that is unbounded and not allowed ahead finds itself beyond its reader + buffer.
    tRingHarness ahead({100});
    ahead.writer.setBoundedByPartner(0, ahead.status);
    ahead.writer.setAllowAheadOfPartner(0, ahead.status);
    tBufferWriter<u8> writer(&ahead.writer);
    std::vector<u8> data(150, 1);
    tStatus2 writerStatus;
    EXPECT_EQ(writer.writeArray(data.data(), 150, writerStatus), 150u);
    EXPECT_EQ(writerStatus.getCode(), 0) << "released from 100 at most: not beyond 0 + buffer";
    // This write starts at 150, past the limit of 0 + 100, so it warns although the byte is still
    // accepted.
    EXPECT_EQ(writer.writeOne(data[0], writerStatus), 1u);
    EXPECT_EQ(writerStatus.getCode(), 50410);
}

TEST(TypedLaps, ReaderAheadOfTheDataReports50411)
{
    tRingHarness ring({100});
    // With the bound off, a read does not stop at the data's end, so 20 items are returned
    // although 5 were written. The next read starts at 20, beyond 5, and reports it.
    ring.reader.setBoundedByPartner(0, ring.status);
    ring.reader.setAllowAheadOfPartner(0, ring.status);
    ring.publishWriter(5, 5);
    tBufferReader<u8> reader(&ring.reader);
    tStatus2 status;
    u8 array[20];
    EXPECT_EQ(reader.readArray(array, 20, status), 20u);
    EXPECT_EQ(status.getCode(), 0) << "released from 0: not beyond the writer's 5 yet";
    EXPECT_EQ(reader.readOne(array[0], status), 1u);
    EXPECT_EQ(status.getCode(), 50411);
}

TEST(ArrayCursors, TruncateWithTheArrayFullWarning)
{
    u32 storage[4] = {};
    nFELL100::tArrayWriter<u32> writer(storage, 4);
    tStatus2 status;
    const u32 source[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(writer.write(source, 3, status), 3u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(writer.space(status), 1u);
    // One slot is left for three values: the first of them, 4, is stored and the shortfall becomes
    // a warning.
    EXPECT_EQ(writer.write(source + 3, 3, status), 1u);
    EXPECT_EQ(status.getCode(), 88800);
    EXPECT_EQ(storage[3], 4u);
    EXPECT_FALSE(writer.writeOne(9, status));
    tStatus2 failed(-1);
    EXPECT_EQ(writer.write(source, 1, failed), 0u);

    nFELL100::tArrayReader<u32> reader(source, 6);
    tStatus2 readStatus;
    u32 out[6] = {};
    EXPECT_EQ(reader.read(out, 4, readStatus), 4u);
    u32 one = 0;
    EXPECT_TRUE(reader.readOne(one, readStatus));
    EXPECT_EQ(one, 5u);
    EXPECT_EQ(reader.available(readStatus), 1u);
    EXPECT_EQ(readStatus.getCode(), 0);
    // Five of six items are consumed, so a request for four yields the last one and the warning.
    EXPECT_EQ(reader.read(out, 4, readStatus), 1u);
    EXPECT_EQ(readStatus.getCode(), 88800);
    EXPECT_FALSE(reader.readOne(one, readStatus));
    // The status still carries the warning when it enters reset, and the cursor nevertheless goes
    // back to offering all six items.
    reader.reset(readStatus);
    EXPECT_EQ(reader.available(readStatus), 6u);
}
