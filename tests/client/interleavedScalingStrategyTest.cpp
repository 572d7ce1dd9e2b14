// The client's interleaved scaling strategies: windows handed over in several calls land one
// after another, values follow the line for every raw type on both the run and the per-channel
// path, a selection picks channels and their record mask, the output twin undoes the input bit
// for bit on the grid, and what would overrun or scale nothing is refused with the field named.
#include "moss/statusEntryNames.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/client/tInterleavedOutputScalingStrategy.h"
#include "tarn/client/tInterleavedScalingStrategy.h"
#include "tarn/client/tLibraries.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/tScalerFactory.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace nTARN100;

std::string fieldOf(const tStatus2& status)
{
    const tStatusDescriptionEntry* entry = status.findEntry(kEntryField);
    return entry != nullptr ? entry->textValue : std::string();
}

// The raw value v of type at p, little-endian.
void storeRaw(u8* p, tDataType type, i64 v)
{
    switch (type) {
    case kDataTypeU8:
    case kDataTypeI8:
        p[0] = static_cast<u8>(v);
        break;
    case kDataTypeU16:
    case kDataTypeI16: {
        const auto w = static_cast<u16>(v);
        std::memcpy(p, &w, sizeof w);
        break;
    }
    default: {
        const auto w = static_cast<u32>(v);
        std::memcpy(p, &w, sizeof w);
        break;
    }
    }
}

struct tRawType
{
    tDataType type;
    i64 low;
    i64 high;
};

const tRawType kRawTypes[] = {
    {kDataTypeU8, 0, 255},         {kDataTypeI8, -128, 127},
    {kDataTypeU16, 0, 65535},      {kDataTypeI16, -32768, 32767},
    {kDataTypeU32, 0, 4294967295}, {kDataTypeI32, -2147483648LL, 2147483647},
};

// Records of channels values of the type, stride bytes apart (at least the packed size): record
// n channel c holds a value spread over the type's range, the extremes included.
struct tRecords
{
    std::vector<u8> bytes;
    std::vector<i64> values; // record by record
    u32 stride = 0;
};

tRecords makeRecords(const tRawType& raw, u32 channels, u32 count, u32 stride)
{
    tRecords r;
    r.stride = stride;
    r.bytes.assign(std::size_t{count} * stride, 0xA5);
    const u32 width = getDataTypeWidth(raw.type);
    const i64 span = raw.high - raw.low;
    for (u32 n = 0; n < count; ++n) {
        for (u32 c = 0; c < channels; ++c) {
            const u64 k = u64{n} * channels + c;
            i64 v = raw.low + static_cast<i64>((k * 2654435761u) % static_cast<u64>(span + 1));
            if (k == 0)
                v = raw.low;
            if (k == 1)
                v = raw.high;
            storeRaw(r.bytes.data() + std::size_t{n} * stride + std::size_t{c} * width, raw.type,
                     v);
            r.values.push_back(v);
        }
    }
    return r;
}

// Each test loads the library (the scalers are created by class name) and unloads it at the end.
class tInterleavedScaling : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(_status.isSuccess()) << _status.toString(); }

    tStatus2 _status;
    tLibraries _libraries{_status};
};

// value = raw * m + b, exactly as the scalers compute it, for every raw type; packed records take
// the run through channel 0's scaler, padded ones the per-channel path, and both agree.
TEST_F(tInterleavedScaling, ValuesFollowTheLineForEveryRawType)
{
    constexpr u32 kChannels = 3;
    constexpr u32 kCount = 50;
    const std::vector<tChannelLine> lines = {{0.5, -3.0}, {0.5, -3.0}, {-2.0e-3, 7.25}};
    for (const tRawType& raw : kRawTypes) {
        for (const bool oneLine : {true, false}) {
            for (const u32 padding : {0u, 3u}) {
                SCOPED_TRACE(::testing::Message() << "type " << raw.type << " one line " << oneLine
                                                  << " padding " << padding);
                const u32 packed = kChannels * getDataTypeWidth(raw.type);
                const tRecords r = makeRecords(raw, kChannels, kCount, packed + padding);
                const std::vector<tChannelLine> used =
                    oneLine ? std::vector<tChannelLine>(kChannels, lines[0]) : lines;
                tStatus2 status;
                tInterleavedScalingStrategy strategy(raw.type, used, status);
                ASSERT_TRUE(status.isSuccess()) << status.toString();
                std::vector<f64> values(kCount * kChannels, -1.0);
                strategy.setDestination(values.data(), values.size());
                strategy.scaleSamples(kCount, 0, kCount, {const_cast<u8*>(r.bytes.data())},
                                      {r.stride}, status);
                ASSERT_TRUE(status.isSuccess()) << status.toString();
                for (u32 k = 0; k < values.size(); ++k) {
                    const tChannelLine& line = used[k % kChannels];
                    const f64 product = static_cast<f64>(r.values[k]) * line.m;
                    ASSERT_EQ(values[k], product + line.b) << "value " << k;
                }
            }
        }
    }
}

// A transfer across the end of the ring: records 0..6 at the end of the buffer, 7..9 at its
// start, in two calls; the destination holds the ten records in order, as from one call.
TEST_F(tInterleavedScaling, WindowsInTwoCallsLandContiguously)
{
    constexpr u32 kChannels = 4;
    constexpr u32 kCount = 10;
    constexpr u32 kFirst = 7;
    const tRawType raw = kRawTypes[3]; // i16
    const u32 stride = kChannels * 2;
    const tRecords whole = makeRecords(raw, kChannels, kCount, stride);
    // The ring: the wrapped tail first, then a gap, then the records of the first window.
    std::vector<u8> ring(std::size_t{16} * stride, 0);
    std::memcpy(ring.data(), whole.bytes.data() + std::size_t{kFirst} * stride,
                std::size_t{kCount - kFirst} * stride);
    u8* firstWindow = ring.data() + std::size_t{16 - kFirst} * stride;
    std::memcpy(firstWindow, whole.bytes.data(), std::size_t{kFirst} * stride);

    for (const std::vector<u32>& selection : {std::vector<u32>{0, 1, 2, 3}, {3, 1}}) {
        SCOPED_TRACE(::testing::Message() << "selected " << selection.size());
        tStatus2 status;
        tInterleavedScalingStrategy strategy(raw.type, kChannels, tChannelLine{1.0 / 64, 0.25},
                                             status);
        strategy.selectChannels(selection, status);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
        const auto per = static_cast<u32>(selection.size());
        std::vector<f64> once(kCount * per);
        strategy.setDestination(once.data(), once.size());
        strategy.scaleSamples(kCount, 0, kCount, {const_cast<u8*>(whole.bytes.data())}, {stride},
                              status);
        std::vector<f64> pieces(kCount * per, -1.0);
        strategy.setDestination(pieces.data(), pieces.size());
        strategy.scaleSamples(kCount, 0, kFirst, {firstWindow}, {stride}, status);
        strategy.scaleSamples(kCount, kFirst, kCount - kFirst, {ring.data()}, {stride}, status);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
        EXPECT_EQ(pieces, once);
        for (u32 n = 0; n < kCount; ++n)
            for (u32 k = 0; k < per; ++k)
                EXPECT_EQ(pieces[n * per + k],
                          static_cast<f64>(whole.values[n * kChannels + selection[k]]) / 64 + 0.25);
    }

    // The output twin writes the two windows from the source's records 0..6 and 7..9.
    tStatus2 status;
    tInterleavedOutputScalingStrategy output(raw.type, kChannels, tChannelLine{1.0, 0.0}, status);
    std::vector<f64> source(whole.values.begin(), whole.values.end());
    output.setSource(source.data(), source.size());
    std::vector<u8> written(ring.size(), 0);
    output.scaleSamples(kCount, 0, kFirst, {written.data() + (firstWindow - ring.data())}, {stride},
                        status);
    output.scaleSamples(kCount, kFirst, kCount - kFirst, {written.data()}, {stride}, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(written, ring);
}

// A selection orders the destination's values, and the record mask holds its channels' bytes.
TEST_F(tInterleavedScaling, SelectionPicksChannelsAndTheirMask)
{
    tStatus2 status;
    tInterleavedScalingStrategy strategy(kDataTypeU16, 4, tChannelLine{}, status);
    u8 mask[8] = {};
    EXPECT_EQ(strategy.setMask(0, mask, sizeof mask, status), 1u);
    for (const u8 byte : mask)
        EXPECT_EQ(byte, 0xFF);
    strategy.selectChannels({2, 0}, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(strategy.getSelectedChannelCount(), 2u);
    EXPECT_EQ(strategy.getRecordChannelCount(), 4u);
    std::memset(mask, 0, sizeof mask);
    EXPECT_EQ(strategy.setMask(0, mask, sizeof mask, status), 1u);
    const u8 expected[8] = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};
    EXPECT_EQ(std::memcmp(mask, expected, sizeof mask), 0);
    EXPECT_EQ(strategy.setMask(1, mask, sizeof mask, status), 0u); // nothing in another buffer

    const u16 records[2][4] = {{10, 11, 12, 13}, {20, 21, 22, 23}};
    std::vector<f64> values(4, -1.0);
    strategy.setDestination(values.data(), values.size());
    strategy.scaleSamples(2, 0, 2, {const_cast<u16*>(&records[0][0])}, {8}, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(values, (std::vector<f64>{12, 10, 22, 20}));
}

// raw -> f64 through the full-scale line -> raw through its inverse gives back every byte, for
// every raw type, the extremes included, on both paths.
TEST_F(tInterleavedScaling, OutputRoundTripIsBitExactOnTheGrid)
{
    constexpr u32 kChannels = 5;
    constexpr u32 kCount = 400;
    for (const tRawType& raw : kRawTypes) {
        for (const u32 padding : {0u, 1u}) {
            SCOPED_TRACE(::testing::Message() << "type " << raw.type << " padding " << padding);
            const u32 stride = kChannels * getDataTypeWidth(raw.type) + padding;
            const tRecords r = makeRecords(raw, kChannels, kCount, stride);
            const tChannelLine line = tChannelLine::fullScale(raw.type, 10.0);
            tStatus2 status;
            tInterleavedScalingStrategy input(raw.type, kChannels, line, status);
            tInterleavedOutputScalingStrategy output(raw.type, kChannels, line.inverse(), status);
            ASSERT_TRUE(status.isSuccess()) << status.toString();
            std::vector<f64> volts(kCount * kChannels);
            input.setDestination(volts.data(), volts.size());
            input.scaleSamples(kCount, 0, kCount, {const_cast<u8*>(r.bytes.data())}, {stride},
                               status);
            // Full scale is +-10 V; a signed type's lowest value lies one step below -10 V.
            const f64 bound = 10.0 * static_cast<f64>(raw.high + 1) / static_cast<f64>(raw.high);
            for (const f64 v : volts)
                ASSERT_LE(std::fabs(v), bound);
            // The padding bytes are the output's to leave alone: start from the same fill.
            std::vector<u8> back(r.bytes.size(), 0xA5);
            output.setSource(volts.data(), volts.size());
            output.scaleSamples(kCount, 0, kCount, {back.data()}, {stride}, status);
            ASSERT_TRUE(status.isSuccess()) << status.toString();
            EXPECT_EQ(back, r.bytes);
        }
    }
}

// The full-scale line of the command line's volts: the largest signed value at +range, an
// unsigned type centred on half its range.
TEST(ChannelLine, FullScaleAndInverse)
{
    const tChannelLine i16 = tChannelLine::fullScale(kDataTypeI16, 10.0);
    EXPECT_EQ(32767 * i16.m + i16.b, 10.0);
    EXPECT_EQ(i16.b, 0.0);
    const tChannelLine u8 = tChannelLine::fullScale(kDataTypeU8, 5.0);
    EXPECT_EQ(0 * u8.m + u8.b, -5.0);
    EXPECT_DOUBLE_EQ(255 * u8.m + u8.b, 5.0);
    const tChannelLine back = u8.inverse();
    EXPECT_DOUBLE_EQ(-5.0 * back.m + back.b, 0.0);
    EXPECT_DOUBLE_EQ(5.0 * back.m + back.b, 255.0);
    EXPECT_EQ(tChannelLine::fullScale(kDataTypeF64, 10.0), tChannelLine{});
}

// What would write past the caller's array, read past a record or scale nothing is refused,
// naming the field, and leaves the destination as it was.
TEST_F(tInterleavedScaling, RefusesWhatWouldOverrunOrScaleNothing)
{
    u16 records[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    void* raw = &records[0][0];
    struct tCase
    {
        const char* name;
        u32 already;
        u32 count;
        bool destination;
        u64 valueCount;
        std::vector<void*> buffers;
        std::vector<u32> strides;
        const char* field;
    };
    const tCase cases[] = {
        {"no destination", 0, 4, false, 8, {raw}, {4}, "destination"},
        {"destination too short", 0, 4, true, 7, {raw}, {4}, "destination"},
        {"beyond the destination at an offset", 2, 3, true, 8, {raw}, {4}, "destination"},
        {"offset that would wrap 32 bits", 0xFFFFFFFF, 2, true, 8, {raw}, {4}, "destination"},
        {"no raw buffer", 0, 4, true, 8, {}, {}, "rawBuffers"},
        {"records shorter than the channels", 0, 4, true, 8, {raw}, {2}, "rawStrides"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tInterleavedScalingStrategy strategy(kDataTypeU16, 2, tChannelLine{}, status);
        std::vector<f64> values(8, -1.0);
        strategy.setDestination(c.destination ? values.data() : nullptr, c.valueCount);
        strategy.scaleSamples(4, c.already, c.count, c.buffers, c.strides, status);
        EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
        EXPECT_EQ(fieldOf(status), c.field);
        EXPECT_EQ(values, std::vector<f64>(8, -1.0));

        tStatus2 outputStatus;
        tInterleavedOutputScalingStrategy output(kDataTypeU16, 2, tChannelLine{}, outputStatus);
        const std::vector<f64> source(8, 9.0);
        output.setSource(c.destination ? source.data() : nullptr, c.valueCount);
        u16 target[4][2] = {};
        std::vector<void*> buffers = c.buffers;
        if (!buffers.empty())
            buffers[0] = &target[0][0];
        output.scaleSamples(4, c.already, c.count, buffers, c.strides, outputStatus);
        EXPECT_EQ(outputStatus.getCode(), kStatusInvalidParameter);
        const std::string field = fieldOf(outputStatus);
        EXPECT_EQ(field, std::string(c.field) == "destination" ? "source" : c.field);
        for (const auto& record : target)
            EXPECT_EQ(record[0] + record[1], 0);
    }

    struct tBuild
    {
        const char* name;
        tDataType type;
        u32 channels;
        const char* field;
    };
    const tBuild builds[] = {
        {"f32 raw", kDataTypeF32, 2, "rawType"},
        {"f64 raw", kDataTypeF64, 2, "rawType"},
        {"no channel", kDataTypeI16, 0, "lines"},
    };
    for (const tBuild& b : builds) {
        SCOPED_TRACE(b.name);
        tStatus2 status;
        tInterleavedScalingStrategy strategy(b.type, b.channels, tChannelLine{}, status);
        EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
        EXPECT_EQ(fieldOf(status), b.field);
        tStatus2 outputStatus;
        tInterleavedOutputScalingStrategy output(b.type, b.channels, tChannelLine{}, outputStatus);
        EXPECT_EQ(fieldOf(outputStatus), b.field);
    }

    for (const std::vector<u32>& selection : {std::vector<u32>{}, {0, 2}}) {
        tStatus2 status;
        tInterleavedScalingStrategy strategy(kDataTypeU16, 2, tChannelLine{}, status);
        strategy.selectChannels(selection, status);
        EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
        EXPECT_EQ(fieldOf(status), "channelIDs");
        EXPECT_EQ(strategy.getSelectedChannelCount(), 2u); // the selection before stays
    }

    // An error on entry scales nothing.
    tStatus2 status;
    tInterleavedScalingStrategy strategy(kDataTypeU16, 2, tChannelLine{}, status);
    std::vector<f64> values(8, -1.0);
    strategy.setDestination(values.data(), values.size());
    tStatus2 earlier(kStatusReadTimedOut);
    strategy.scaleSamples(4, 0, 4, {raw}, {4}, earlier);
    EXPECT_EQ(earlier.getCode(), kStatusReadTimedOut);
    EXPECT_EQ(values, std::vector<f64>(8, -1.0));
}

// A scaler list installed through the base (as a scaling primitive does before each transfer) is
// the one that scales; a channel that names no scaler of it is reported.
TEST_F(tInterleavedScaling, ScalesThroughTheListTheBaseHolds)
{
    tStatus2 status;
    tInterleavedScalingStrategy strategy(kDataTypeI16, 2, tChannelLine{}, status);
    std::vector<tScaler> scalers;
    scalers.emplace_back(tScalerFactory::createInputFormatChangingLinearScaler(kDataTypeI16, 0, 2,
                                                                               0, 3.0, 1.0, status),
                         status);
    const std::vector<u32> channels = {0, 0};
    strategy.setChannelIDVtr(channels, status);
    strategy.setScalerVtr(scalers, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    const i16 records[2][2] = {{5, 7}, {-1, 2}};
    std::vector<f64> values(4, 0.0);
    strategy.setDestination(values.data(), values.size());
    strategy.scaleSamples(2, 0, 2, {const_cast<i16*>(&records[0][0])}, {4}, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(values, (std::vector<f64>{22, 22, 7, 7}));

    const std::vector<u32> beyond = {1};
    strategy.setChannelIDVtr(beyond, status);
    strategy.scaleSamples(2, 0, 2, {const_cast<i16*>(&records[0][0])}, {4}, status);
    EXPECT_EQ(status.getCode(), kStatusChannelNamesNoScaler);
}

// A window is scaled without a heap allocation, on both paths and in both directions.
TEST_F(tInterleavedScaling, ScalesWithoutAllocating)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    const tRecords r = makeRecords(kRawTypes[3], 8, 256, 16);
    tStatus2 status;
    tInterleavedScalingStrategy input(kDataTypeI16, 8, tChannelLine{0.001, 0.0}, status);
    tInterleavedOutputScalingStrategy output(kDataTypeI16, 8, tChannelLine{1000.0, 0.0}, status);
    std::vector<f64> values(256 * 8);
    input.setDestination(values.data(), values.size());
    output.setSource(values.data(), values.size());
    std::vector<u8> back(r.bytes.size());
    const std::vector<void*> in = {const_cast<u8*>(r.bytes.data())};
    const std::vector<void*> out = {back.data()};
    const std::vector<u32> strides = {16};
    u64 allocations = 0;
    for (const bool subset : {false, true}) {
        if (subset) {
            input.selectChannels({7, 1}, status);
            output.selectChannels({7, 1}, status);
        }
        tMemFaultInjector::resetCount();
        input.scaleSamples(256, 0, 256, in, strides, status);
        output.scaleSamples(256, 0, 256, out, strides, status);
        allocations += tMemFaultInjector::allocationCount();
    }
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(allocations, 0u);
}

} // namespace
