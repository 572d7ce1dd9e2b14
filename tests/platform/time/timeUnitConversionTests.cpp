// Time-unit conversion: every pair of units exact, round trips, saturation and bad input.
#include "wold/time/tTimerUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using tUnit = tTimerTimeUnit;

// Each unit's length in picoseconds, from the definitions of the units.
constexpr u64 kLengthInPicoseconds[kTimerTimeUnitCount] = {
    1, 1000, 1000000, 1000000000, 1000000000000, 60 * 1000000000000ull, 3600 * 1000000000000ull,
};

// The largest u64, which is also the result when a conversion does not fit.
constexpr u64 kAllOnes = ~u64{0};

// Indexes follow the enum from the finest unit, 0 for picoseconds, to the coarsest, hours. The
// tests rely on this order: a larger index means a longer unit. The cast does not check the range.
tUnit unitAt(u32 index)
{
    return static_cast<tUnit>(index);
}

class tUnitPairTest : public ::testing::TestWithParam<std::tuple<u32, u32>>
{
};

TEST_P(tUnitPairTest, ConvertsByTheExactRatioOfTheUnitLengths)
{
    const auto [from, to] = GetParam();
    // Longer over shorter is always a whole number here, for example 60 for hours and minutes, and
    // 1 for a unit with itself.
    const u64 ratio = std::max(kLengthInPicoseconds[from], kLengthInPicoseconds[to]) /
                      std::min(kLengthInPicoseconds[from], kLengthInPicoseconds[to]);
    // The table is flat, with one row per source unit. Both directions hold the same ratio, so it
    // is the order of the units that decides between multiplying and dividing.
    EXPECT_EQ(tTimerUtility::conversionTable[from * kTimerTimeUnitCount + to], ratio);
    EXPECT_EQ(tTimerUtility::conversionTable[to * kTimerTimeUnitCount + from], ratio);

    i32 status = 0;
    const u64 value = 7;
    // Seconds to minutes, ratio 60: 420 gives 7, and so does 420 + 59 = 479. Equal units come here
    // too, with ratio 1 and no remainder to drop.
    if (from <= to) {
        // A whole number of the coarser unit, expressed in the finer one, comes back whole.
        EXPECT_EQ(tTimerUtility::convert(value * ratio, unitAt(from), unitAt(to), &status), value);
        EXPECT_EQ(tTimerUtility::convert(value, unitAt(to), unitAt(from), &status), value * ratio);
        // Towards the coarser unit the remainder is dropped.
        EXPECT_EQ(
            tTimerUtility::convert(value * ratio + ratio - 1, unitAt(from), unitAt(to), &status),
            value);
    } else {
        EXPECT_EQ(tTimerUtility::convert(value, unitAt(from), unitAt(to), &status), value * ratio);
    }
    EXPECT_EQ(status, 0);
}

TEST_P(tUnitPairTest, RoundTripThroughTheFinerUnitIsLossless)
{
    const auto [first, second] = GetParam();
    // Sorting the pair lets the same steps serve either order of the parameters.
    const tUnit coarse = unitAt(std::max(first, second));
    const tUnit fine = unitAt(std::min(first, second));
    i32 status = 0;
    // Small enough not to saturate, which would lose the value: even 1234 hours are about 4.4e18
    // ps, below the u64 limit of about 1.8e19.
    for (u64 value : {u64{0}, u64{1}, u64{59}, u64{1234}}) {
        const u64 inFine = tTimerUtility::convert(value, coarse, fine, &status);
        EXPECT_EQ(tTimerUtility::convert(inFine, fine, coarse, &status), value);
    }
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(AllPairs, tUnitPairTest,
                         ::testing::Combine(::testing::Range(0u, kTimerTimeUnitCount),
                                            ::testing::Range(0u, kTimerTimeUnitCount)));

class tTowardsFinerUnitTest : public ::testing::TestWithParam<std::tuple<u32, u32>>
{
};

TEST_P(tTowardsFinerUnitTest, SaturatesInsteadOfWrapping)
{
    const auto [from, to] = GetParam();
    // Needs the source to be the coarser unit; otherwise this would be 0 and the next line would
    // divide by it.
    const u64 ratio = kLengthInPicoseconds[from] / kLengthInPicoseconds[to];
    // For ratio 1000 this is 18446744073709551, whose product ends in 551000; one more would end
    // in 552000, past the limit ending in 551615.
    const u64 largestExact = kAllOnes / ratio;
    i32 status = 0;
    EXPECT_EQ(tTimerUtility::convert(largestExact, unitAt(from), unitAt(to), &status),
              largestExact * ratio);
    EXPECT_EQ(tTimerUtility::convert(largestExact + 1, unitAt(from), unitAt(to), &status),
              kAllOnes);
    EXPECT_EQ(tTimerUtility::convert(kAllOnes, unitAt(from), unitAt(to), &status), kAllOnes);
    // Saturating is not reported as an error.
    EXPECT_EQ(status, 0);
}

std::vector<std::tuple<u32, u32>> coarseToFinePairs()
{
    std::vector<std::tuple<u32, u32>> pairs;
    // Starts at 1 because unit 0 has nothing finer; the pairs run (1, 0), (2, 0), (2, 1) and so
    // on.
    for (u32 from = 1; from < kTimerTimeUnitCount; ++from) {
        for (u32 to = 0; to < from; ++to)
            pairs.emplace_back(from, to);
    }
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(CoarseToFine, tTowardsFinerUnitTest,
                         ::testing::ValuesIn(coarseToFinePairs()));

TEST(tTimerUtilityTest, NamedUnitsHaveTheirConventionalLengths)
{
    // Pins the enum's numbering, on which the length table above depends.
    EXPECT_EQ(static_cast<u32>(tUnit::kMilliseconds), 3u);
    EXPECT_EQ(static_cast<u32>(tUnit::kHours), kTimerTimeUnitCount - 1);
    i32 status = 0;
    EXPECT_EQ(tTimerUtility::convert(1, tUnit::kHours, tUnit::kNanoseconds, &status),
              3600000000000u);
    EXPECT_EQ(tTimerUtility::convert(90, tUnit::kMinutes, tUnit::kHours, &status), 1u);
    EXPECT_EQ(tTimerUtility::convert(1500, tUnit::kMilliseconds, tUnit::kSeconds, &status), 1u);
    EXPECT_EQ(tTimerUtility::convert(2, tUnit::kMilliseconds, tUnit::kPicoseconds, &status),
              2000000000u);
    EXPECT_EQ(status, 0);
}

TEST(tTimerUtilityTest, StatusDecidesWhetherItConverts)
{
    // A negative status stops the conversion; the positive one below lets it run and is kept.
    i32 error = -50006;
    EXPECT_EQ(tTimerUtility::convert(5, tUnit::kSeconds, tUnit::kMilliseconds, &error), 0u);
    EXPECT_EQ(error, -50006);

    i32 warning = 50202;
    EXPECT_EQ(tTimerUtility::convert(5, tUnit::kSeconds, tUnit::kMilliseconds, &warning), 5000u);
    EXPECT_EQ(warning, 50202);

    EXPECT_EQ(tTimerUtility::convert(5, tUnit::kSeconds, tUnit::kMilliseconds, nullptr), 5000u);
}

TEST(tTimerUtilityTest, UnitOutOfRangeIsRefused)
{
    const tUnit bad = static_cast<tUnit>(kTimerTimeUnitCount);
    i32 status = 0;
    EXPECT_EQ(tTimerUtility::convert(5, bad, tUnit::kSeconds, &status), 0u);
    EXPECT_EQ(status, -50001);
    // A warning already present must give way to the error.
    status = 50202;
    EXPECT_EQ(tTimerUtility::convert(5, tUnit::kSeconds, bad, &status), 0u);
    EXPECT_EQ(status, -50001);
    EXPECT_EQ(tTimerUtility::convert(5, bad, bad, nullptr), 0u);
    EXPECT_FALSE(tTimerUtility::isValidUnit(bad));
}

} // namespace
