// Reads of a lapped reader: the overwritten status tells exactly how many samples were lost,
// the first sample still valid and the write position, checked against the simulated device's
// own record of what it produced, also across the wrap of the device's 64-bit sample numbers.
#include "moss/statusEntryNames.h"
#include "sim/tSamplePattern.h"
#include "tAcquisition.h"

namespace {

using namespace nAcquisitionTest;

struct tOverwriteCase
{
    const char* name;
    u32 bufferSamples;
    u64 produced;    // a finite, free-running device: all of it is there before the read
    u64 firstNumber; // the device's number of the stream's sample 0
    tReadLocation::tReference reference;
    i32 offset;
    u32 count;
    u64 requested; // the stream's sample the read starts at
    u64 lost;      // expected: requested up to the oldest sample still in the buffer
};

constexpr u64 kNearWrap = ~u64{0} - 2499; // the device's sample 2500 is number 0 again

const tOverwriteCase kOverwriteCases[] = {
    {"FromTheReadPosition", 1000, 5000, 0, tReadLocation::kReadFromCurrentReadPosition, 0, 100, 0,
     4000},
    {"InsideTheLastLostLap", 1000, 5000, 0, tReadLocation::kReadFromFirstSample, 3500, 10, 3500,
     500},
    {"OneSampleShort", 1000, 5000, 0, tReadLocation::kReadFromFirstSample, 3999, 1, 3999, 1},
    {"PartOfALap", 500, 1733, 0, tReadLocation::kReadFromFirstSample, 1000, 300, 1000, 233},
    {"AcrossTheWrap", 1000, 5000, kNearWrap, tReadLocation::kReadFromCurrentReadPosition, 0, 100, 0,
     4000},
    {"ReadJustBeforeTheWrap", 700, 3300, kNearWrap, tReadLocation::kReadFromFirstSample, 2450, 50,
     2450, 150},
};

class tLostSamples : public ::testing::TestWithParam<tOverwriteCase>
{
};

TEST_P(tLostSamples, TheOverwrittenStatusCountsWhatWasLostAndWhereDataPicksUpAgain)
{
    const tOverwriteCase& c = GetParam();
    auto stream = makeStream(c.bufferSamples);
    stream.overwriteMode = 1;
    auto device = makeFiniteDevice(c.produced);
    makeFinite(stream, device, c.produced, 0);
    device.firstSampleNumber = c.firstNumber;
    tAcquisition acquisition(stream, device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0) << acquisition.getBuildStatus().toString();
    tStatus2 status;
    acquisition.start(status);
    ASSERT_TRUE(acquisition.waitForAcquired(c.produced));

    auto read = acquisition.read(c.count, c.reference, c.offset, 1000);
    ASSERT_EQ(read.status.getCode(), -200279) << read.status.toString();
    // The entries the read errors always carry stay as they are.
    EXPECT_EQ(entryValue(read.status, 6410), 10424 + static_cast<i64>(c.reference));
    EXPECT_EQ(entryValue(read.status, 6411), c.offset);

    // The device's own record, in its own numbering, which may have wrapped in between.
    const auto& own = acquisition.device();
    EXPECT_EQ(own.getProducedSamples(), c.produced);
    const u64 oldest = own.getOldestSampleNumber();
    const u64 requestedNumber = c.firstNumber + c.requested;
    const u64 lost = static_cast<u64>(entryValue(read.status, kEntryLostSamples));
    const u64 firstValid = static_cast<u64>(entryValue(read.status, kEntryFirstValidSample));
    EXPECT_EQ(lost, c.lost);
    EXPECT_EQ(lost, oldest - requestedNumber);
    EXPECT_EQ(c.firstNumber + firstValid, oldest);
    EXPECT_EQ(firstValid, c.requested + c.lost);
    EXPECT_EQ(static_cast<u64>(entryValue(read.status, kEntryLossWritePosition)), c.produced);
    EXPECT_EQ(c.firstNumber + c.produced, own.getNextSampleNumber());

    // Resynchronised at the first valid sample, the read is clean and holds that sample.
    auto again = acquisition.read(10, tReadLocation::kReadFromFirstSample,
                                  static_cast<i32>(firstValid), 1000);
    EXPECT_EQ(again.status.getCode(), 0) << again.status.toString();
    ASSERT_EQ(again.count, 10u);
    EXPECT_EQ(again.sample(0), static_cast<u32>(nTARNSIM100::tSamplePattern::counterValue(
                                   device.rawType, oldest, 0)));
}

INSTANTIATE_TEST_SUITE_P(Situations, tLostSamples, ::testing::ValuesIn(kOverwriteCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
