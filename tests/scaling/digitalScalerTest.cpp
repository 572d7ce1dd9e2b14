// The digital scalers: line masks, port and line formats in both directions, inversion, the
// straight copy of whole records, the port-count refusals, and offsets that do not fit.
#include "scalingTestSupport.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/scaling/tDigitalRawBufferScaler.h"
#include "tarn/scaling/tInputDigitalScaler.h"
#include "tarn/scaling/tOutputDigitalScaler.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalerFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nTARN100;

// Per sample, kPort takes one byte, kPorts four, and kLines one byte for each line of the channel.
constexpr auto kPort = iScaler::kScaledPortU8;
constexpr auto kPorts = iScaler::kScaledPortsU32;
constexpr auto kLines = iScaler::kScaledLineBytes;

// A digital scaler made by the factory and held by a handle, with one raw buffer of records.
template <class T>
struct tDigital
{
    // The checks in this body use EXPECT because the gtest ASSERT macros return from the function,
    // which a constructor does not allow. A failed check is therefore reported and construction
    // goes on.
    tDigital(bool output, u32 byteOffset, const std::vector<u32>& lines,
             const std::vector<u32>& ports, u32 inversion, u32 recordSize, u32 records)
        : raw(std::size_t{recordSize} * records), strides{recordSize}
    {
        iScaler* made = output ? tScalerFactory::createOutputDigitalScaler(0, byteOffset, lines,
                                                                           ports, inversion, status)
                               : tScalerFactory::createInputDigitalScaler(0, byteOffset, lines,
                                                                          ports, inversion, status);
        EXPECT_EQ(status.getCode(), 0);
        scaler = nBECK100::identityCast<T>(made);
        EXPECT_NE(scaler, nullptr);
        // From here the handle holds the object, and scaler is just a typed pointer to it, usable
        // as long as the handle keeps it.
        handle = tScaler(made, status);
        // Taken once. A test that assigns new contents to raw must not make it longer than
        // recordSize * records, or the vector may reallocate and leave this pointer dangling.
        buffers[0] = raw.data();
    }
    // Here first is the index of the first raw record, while scaled is filled or read from its
    // beginning. Errors collect in the status member, which the constructor used too.
    void scale(void* scaled, u32 stride, u32 count, iScaler::tScaledDataFormat format,
               u32 first = 0)
    {
        scaler->scale(scaled, stride, buffers, strides, first, count, format, status);
    }
    tStatus2 status;
    std::vector<u8> raw;
    void* buffers[1] = {};
    u32 strides[1];
    T* scaler = nullptr;
    tScaler handle;
};

using tIn = tDigital<tInputDigitalScaler>;
using tOut = tDigital<tOutputDigitalScaler>;

// Gives count consecutive values, so range(0, 8) is 0 to 7 and a count of 0 gives an empty list.
std::vector<u32> range(u32 first, u32 count)
{
    std::vector<u32> values(count);
    for (u32 i = 0; i < count; ++i)
        values[i] = first + i;
    return values;
}

TEST(DigitalScaler, TheLineMaskHasOneBitPerLine)
{
    struct tCase
    {
        std::vector<u32> lines;
        std::vector<u8> mask;
        u32 full;
    };
    const tCase cases[] = {{{9}, {0x00, 0x02}, 0},
                           {{0, 2}, {0x05}, 0},
                           {range(0, 8), {0xFF}, 1},
                           {range(0, 16), {0xFF, 0xFF}, 1},
                           {{15, 3, 3, 8}, {0x08, 0x81}, 0}};
    for (const tCase& c : cases) {
        tIn digital(false, 0, c.lines, {0}, 0, 4, 1);
        const u8* mask = digital.scaler->getLineMask();
        ASSERT_EQ(digital.scaler->getLineMaskSize(), c.mask.size());
        EXPECT_EQ(std::vector<u8>(mask, mask + c.mask.size()), c.mask);
        EXPECT_EQ(digital.scaler->isMaskFull(), c.full);
    }
    // Without lines the mask is absent; the full flag keeps its value.
    tIn digital(false, 0, range(0, 8), {0}, 0, 1, 1);
    digital.scaler->setLineBitOffsetVtr({}, digital.status);
    EXPECT_EQ(digital.scaler->getLineMask(), nullptr);
    EXPECT_EQ(digital.scaler->getLineMaskSize(), 0u);
    EXPECT_EQ(digital.scaler->isMaskFull(), 1u);
}

TEST(DigitalScaler, SetMaskOrsTheLineMaskAtTheByteOffset)
{
    tIn digital(false, 3, {9}, {1}, 0, 8, 1);
    std::vector<u8> mask{0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
    EXPECT_EQ(
        digital.scaler->setMask(0, mask.data(), static_cast<u32>(mask.size()), digital.status), 1u);
    EXPECT_EQ(mask, (std::vector<u8>{0x10, 0x10, 0x10, 0x10, 0x12, 0x10}));
    // The scaler belongs to buffer 0, so asking for buffer 1 returns 0, as does a call whose
    // status already holds an error.
    EXPECT_EQ(
        digital.scaler->setMask(1, mask.data(), static_cast<u32>(mask.size()), digital.status), 0u);
    tStatus2 failed(-1);
    EXPECT_EQ(digital.scaler->setMask(0, mask.data(), static_cast<u32>(mask.size()), failed), 0u);
    // No lines: data in the buffer all the same, nothing ORed.
    tIn empty(false, 0, {}, {}, 0, 1, 1);
    u8 untouched = 0;
    EXPECT_EQ(empty.scaler->setMask(0, &untouched, 1, empty.status), 1u);
    EXPECT_EQ(untouched, 0);
}

TEST(DigitalScaler, PortsAscendWhenEachIsAboveTheOneBefore)
{
    struct tCase
    {
        std::vector<u32> ports;
        u32 ascending;
    };
    // Equal neighbours do not count as ascending. The results fit a signed comparison that starts
    // below 0: 0x80000000 is negative as an i32 and fails even alone, while 0x7FFFFFFF is the
    // largest that passes.
    const tCase cases[] = {{{}, 1},     {{0}, 1},          {{0, 1, 3}, 1},      {{1, 1}, 0},
                           {{2, 1}, 0}, {{0x80000000}, 0}, {{5, 0x7FFFFFFF}, 1}};
    for (const tCase& c : cases) {
        tIn digital(false, 0, {0}, c.ports, 0, 1, 1);
        EXPECT_EQ(digital.scaler->arePortsAscending(), c.ascending);
    }
}

TEST(DigitalScaler, FormatsAndWidths)
{
    tIn digital(false, 0, {0, 1, 2}, {0}, 0, 1, 1);
    tStatus2 status;
    EXPECT_EQ(digital.scaler->getScaledDataWidth(kPort, status), 1u);
    EXPECT_EQ(digital.scaler->getScaledDataWidth(kPorts, status), 4u);
    // The width of the line format follows the channel: three lines, three bytes. An unsupported
    // format has width 0.
    EXPECT_EQ(digital.scaler->getScaledDataWidth(kLines, status), 3u);
    EXPECT_EQ(digital.scaler->getScaledDataWidth(iScaler::kScaledF64, status), 0u);
    EXPECT_EQ(digital.scaler->supportsFormat(iScaler::kScaledI16, status), 0u);
    EXPECT_NE(digital.scaler->supportsFormat(kLines, status), 0u);
    // The setter reduces a non-zero value to 1, so 5 reads back as 1.
    digital.scaler->setInversionEnabled(5, status);
    EXPECT_EQ(digital.scaler->getInversionEnabled(status), 1u);
    digital.scaler->setInversionEnabled(0, status);
    EXPECT_EQ(digital.scaler->getInversionEnabled(status), 0u);
}

TEST(DigitalInput, AWholePortIsCopiedStraightAndInvertedByteByByte)
{
    for (const u32 inversion : {0u, 1u}) {
        // Eight lines fill the one-byte mask. Reading 250 of 256 records from record 3 shows that
        // the start index reaches the raw side alone: scaled[0] comes from raw[3], and inverted it
        // is that byte XOR 0xFF.
        tIn digital(false, 0, range(0, 8), {0}, inversion, 1, 256);
        for (u32 i = 0; i < 256; ++i)
            digital.raw[i] = static_cast<u8>(i * 7 + 1);
        std::vector<u8> scaled(250, 0);
        digital.scale(scaled.data(), 1, 250, kPort, 3);
        EXPECT_EQ(digital.status.getCode(), 0);
        for (u32 k = 0; k < 250; ++k)
            ASSERT_EQ(scaled[k], static_cast<u8>(digital.raw[3 + k] ^ (inversion ? 0xFF : 0)));
    }
}

TEST(DigitalInput, PortsAreMaskedToTheLines)
{
    tIn digital(false, 1, {0, 2}, {0}, 0, 3, 2);
    digital.raw = {0x00, 0xFF, 0x00, 0x00, 0x04, 0x00};
    std::vector<u8> port(2, 0xAA);
    digital.scale(port.data(), 1, 2, kPort);
    EXPECT_EQ(port, (std::vector<u8>{0x05, 0x04}));
    std::vector<u8> lines(4, 0xAA);
    digital.scale(lines.data(), 2, 2, kLines);
    EXPECT_EQ(lines, (std::vector<u8>{1, 1, 0, 1}));
    EXPECT_EQ(digital.status.getCode(), 0);
}

TEST(DigitalInput, FourPortsFillOneByteEachAndLeaveTheRest)
{
    // Ports come out in list order, not raw order. In the first record ports 2, 0, 1 hold 0x03,
    // 0x01, 0x02, inverted to 0xFC, 0xFE, 0xFD. There is no fourth port, so the fourth scaled byte
    // keeps 0x77.
    tIn digital(false, 0, range(0, 24), {2, 0, 1}, 1, 4, 2);
    digital.raw = {0x01, 0x02, 0x03, 0x99, 0x10, 0x20, 0x30, 0x99};
    std::vector<u8> scaled(8, 0x77);
    digital.scale(scaled.data(), 4, 2, kPorts);
    EXPECT_EQ(digital.status.getCode(), 0);
    EXPECT_EQ(scaled, (std::vector<u8>{0xFC, 0xFE, 0xFD, 0x77, 0xCF, 0xEF, 0xDF, 0x77}));
}

TEST(DigitalOutput, PortsAndLinesOnlySetBits)
{
    // The masks are 0x0A for port 0 and 0x01 for port 1. In the first record 0xFF & 0x0A is ORed
    // onto 0x40, giving 0x4A. The 0xFF and 0x01 at the end lie in the places of a third and fourth
    // port, which this channel lacks, so they have no effect.
    tOut digital(true, 0, {1, 3, 8}, {0, 1}, 0, 2, 2);
    digital.raw = {0x40, 0x00, 0x00, 0x00};
    std::vector<u8> ports{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x01};
    digital.scale(ports.data(), 4, 2, kPorts);
    EXPECT_EQ(digital.status.getCode(), 0);
    EXPECT_EQ(digital.raw, (std::vector<u8>{0x4A, 0x01, 0x00, 0x00}));

    tOut lines(true, 0, {1, 3, 8}, {0}, 1, 2, 2);
    std::vector<u8> values{1, 0, 0, 0, 1, 1};
    lines.scale(values.data(), 3, 2, kLines);
    EXPECT_EQ(lines.status.getCode(), 0);
    // Inverted: a 0 sets the line, a 1 leaves it.
    EXPECT_EQ(lines.raw, (std::vector<u8>{0x08, 0x01, 0x02, 0x00}));
}

TEST(DigitalOutput, ALineValueOtherThanZeroOrOneIsReportedAndTheOtherLinesWritten)
{
    tOut digital(true, 0, {0, 1, 2}, {0}, 0, 1, 2);
    std::vector<u8> values{1, 2, 1, 7, 1, 1};
    digital.scale(values.data(), 3, 2, kLines);
    ASSERT_EQ(digital.status.getCode(), -200562);
    EXPECT_EQ(digital.raw, (std::vector<u8>{0x05, 0x06}));
    const tStatusDescriptionEntry* value = digital.status.findEntry(195);
    const tStatusDescriptionEntry* allowed = digital.status.findEntry(197);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(allowed, nullptr);
    EXPECT_EQ(value->u32Value, 2u); // the first bad value
    EXPECT_EQ(allowed->listValue, (std::vector<u32>{0, 1}));
}

TEST(DigitalOutput, AWholeRecordIsCopiedStraight)
{
    // Full mask, ports 0 to 3 in order, no inversion, and a scaled stride equal to the four-byte
    // record: together these make the result identical to the input bytes.
    tOut digital(true, 0, range(0, 32), {0, 1, 2, 3}, 0, 4, 3);
    std::vector<u8> values(12);
    for (u32 i = 0; i < 12; ++i)
        values[i] = static_cast<u8>(0xF0 + i);
    digital.scale(values.data(), 4, 3, kPorts);
    EXPECT_EQ(digital.status.getCode(), 0);
    EXPECT_EQ(digital.raw, values);
}

// The copy of whole records is taken only where it gives what the per-port loop gives.
TEST(DigitalScaler, RecordsOfOtherPortsOrOfSeveralBytesPerPortAreNotCopiedWhole)
{
    // One port of a two-byte channel, records of two bytes, read at a stride of two.
    tIn one(false, 0, range(0, 16), {1}, 0, 2, 2);
    one.raw = {0x11, 0x22, 0x33, 0x44};
    std::vector<u8> scaled(4, 0xAA);
    // Record size and stride agree, yet just port 1 is wanted. Copying whole records would give
    // 0x11, 0x22, 0x33, 0x44 and overwrite the 0xAA bytes between samples.
    one.scale(scaled.data(), 2, 2, kPort);
    EXPECT_EQ(scaled, (std::vector<u8>{0x22, 0xAA, 0x44, 0xAA}));
    // Ports 1 to 3 of a full four-byte record.
    tIn three(false, 0, range(0, 32), {1, 2, 3}, 0, 4, 1);
    three.raw = {0x01, 0x02, 0x03, 0x04};
    std::vector<u8> ports(4, 0xAA);
    // Here a whole copy would begin with 0x01 from port 0 and overwrite the last 0xAA.
    three.scale(ports.data(), 4, 1, kPorts);
    EXPECT_EQ(ports, (std::vector<u8>{0x02, 0x03, 0x04, 0xAA}));
    EXPECT_EQ(three.status.getCode(), 0);
}

TEST(DigitalScaler, TooManyPortsAreRefusedWithTheirNumber)
{
    struct tCase
    {
        bool output;
        iScaler::tScaledDataFormat format;
        u32 ports;
        i32 code;
    };
    // kPort carries one port and kPorts at most four. Each pairing of direction and format has its
    // own code, and entry 198 reports how many ports the channel has.
    const tCase cases[] = {{false, kPort, 2, -200563},
                           {false, kPorts, 5, -200564},
                           {true, kPort, 3, -200565},
                           {true, kPorts, 6, -200566}};
    for (const tCase& c : cases) {
        // With 64 lines in an eight-byte record each of the ports fits, so their number is the
        // sole reason for the refusal.
        tIn input(false, 0, range(0, 64), range(0, c.ports), 0, 8, 1);
        tOut output(true, 0, range(0, 64), range(0, c.ports), 0, 8, 1);
        std::vector<u8> scaled(8, 0x5A);
        if (c.output)
            output.scale(scaled.data(), 4, 1, c.format);
        else
            input.scale(scaled.data(), 4, 1, c.format);
        const tStatus2& status = c.output ? output.status : input.status;
        EXPECT_EQ(status.getCode(), c.code);
        const tStatusDescriptionEntry* ports = status.findEntry(198);
        ASSERT_NE(ports, nullptr);
        EXPECT_EQ(ports->u32Value, c.ports);
        EXPECT_EQ(scaled, std::vector<u8>(8, 0x5A));
        EXPECT_EQ(output.raw, std::vector<u8>(8, 0));
    }
}

TEST(DigitalScaler, OffsetsOutsideTheMaskOrTheRecordAreRefusedWhenUsed)
{
    struct tCase
    {
        const char* name;
        u32 byteOffset;
        std::vector<u32> lines;
        std::vector<u32> ports;
        u32 recordSize;
        iScaler::tScaledDataFormat format;
    };
    const tCase cases[] = {
        {"portBeyondMask", 0, {0, 1}, {1}, 4, kPort},
        {"noPort", 0, {0, 1}, {}, 4, kPort},
        {"noLines", 0, {}, {0}, 4, kPort},
        {"fourPortsOneBeyondMask", 0, range(0, 16), {0, 1, 2}, 4, kPorts},
        {"lineBeyondRecord", 0, {0, 40}, {0}, 4, kLines},
        {"maskBeyondRecordAtOffset", 3, range(0, 16), {0}, 4, kPort},
        {"offsetBeyondRecord", 9, {}, {}, 4, kLines},
    };
    for (const tCase& c : cases) {
        for (const bool output : {false, true}) {
            // Construction has to succeed with these offsets, as the constructor checks; the
            // refusal comes when scaling, where the record size is first given.
            tIn input(false, c.byteOffset, c.lines, c.ports, 0, c.recordSize, 2);
            tOut writer(true, c.byteOffset, c.lines, c.ports, 0, c.recordSize, 2);
            // Filled with 1, a valid line value, so the line format cannot fail for another
            // reason, and a write by the input scaler would show.
            std::vector<u8> scaled(32, 1);
            if (output)
                writer.scale(scaled.data(), 4, 2, c.format);
            else
                input.scale(scaled.data(), 4, 2, c.format);
            EXPECT_EQ((output ? writer.status : input.status).getCode(), -200568)
                << c.name << (output ? " output" : " input");
            EXPECT_EQ(scaled, std::vector<u8>(32, 1)) << c.name;
            EXPECT_EQ(writer.raw, std::vector<u8>(std::size_t{c.recordSize} * 2, 0)) << c.name;
        }
    }
}

TEST(DigitalScaler, ALineBeyondTheLargestMaskIsRefusedWhenSet)
{
    tIn digital(false, 0, {0, 1}, {0}, 0, 1, 1);
    tStatus2 status;
    // One bad offset refuses the whole list: the 3 is not taken either, and the old lines and mask
    // stay.
    digital.scaler->setLineBitOffsetVtr({3, 0xFFFFFFFF}, status);
    EXPECT_EQ(status.getCode(), -200568);
    EXPECT_EQ(digital.scaler->getLineBitOffsetVtrRef(status), (std::vector<u32>{0, 1}));
    EXPECT_EQ(digital.scaler->getLineMaskSize(), 1u);
    tStatus2 largest;
    // The last bit of the largest mask, so this is the highest offset accepted. A separate status
    // is needed because the first one already holds the error.
    digital.scaler->setLineBitOffsetVtr({tDigitalRawBufferScaler::kMaximumLineMaskSize * 8 - 1},
                                        largest);
    EXPECT_EQ(largest.getCode(), 0);
    EXPECT_EQ(digital.scaler->getLineMaskSize(), tDigitalRawBufferScaler::kMaximumLineMaskSize);
}

TEST(DigitalScaler, AMaskWithoutMemoryKeepsTheOldLines)
{
    tIn digital(false, 0, {0, 1}, {0}, 0, 1, 1);
    tStatus2 status;
    // Built before the injection starts, so its own allocation cannot be the one that fails. The
    // inner scope ends the injection before the checks, which allocate vectors again.
    const std::vector<u32> lines{5, 6, 7};
    {
        tScopedFaultInjection fault(1, tScopedFaultInjection::kFailOnce);
        digital.scaler->setLineBitOffsetVtr(lines, status);
    }
    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_EQ(digital.scaler->getLineBitOffsetVtrRef(status), (std::vector<u32>{0, 1}));
    EXPECT_EQ(digital.scaler->getLineMask()[0], 0x03);
}

TEST(DigitalScaler, TheBaseClassScalesNothing)
{
    tStatus2 status;
    auto* base = create<tDigitalRawBufferScaler>("nTARN100::tDigitalRawBufferScaler");
    tScaler handle(base, status);
    // A full channel and a raw byte of 0x5A are set up so that real scaling would change scaled;
    // the base class leaves it at 0 and reports no error.
    base->setLineBitOffsetVtr(range(0, 8), status);
    base->setPortByteOffsetVtr({0}, status);
    u8 raw = 0x5A, scaled = 0;
    void* buffers[] = {&raw};
    const u32 strides[] = {1};
    base->scale(&scaled, 1, buffers, strides, 0, 1, kPort, status);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(status.getCode(), 0);
}

} // namespace
