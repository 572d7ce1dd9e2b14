// The adding, subtracting and limit-verifying scalers: the sum and difference chunk by chunk,
// formats handed to the first child alone, masks of both children, the limits widened by the
// tolerance, coercion warnings, and the refusal that keeps its chunk from the child.
#include "scalingTestSupport.h"
#include "tarn/scaling/tInputAddingScaler.h"
#include "tarn/scaling/tInputLinearScaler.h"
#include "tarn/scaling/tInputSubtractingScaler.h"
#include "tarn/scaling/tOutputLimitVerifyingScaler.h"
#include "tarn/scaling/tScaler.h"

#include <gtest/gtest.h>

#include <limits>
#include <type_traits>
#include <vector>

namespace {

using namespace nTARN100;

constexpr auto kF64 = iScaler::kScaledF64;
constexpr f64 kNaN = std::numeric_limits<f64>::quiet_NaN();

// A child that yields constant + factor · (firstSample + k): a linear scaler over a recorder.
struct tValueChild
{
    // The recorder yields the sample number itself, so factor and constant alone decide the
    // values; a factor of 0 makes them constant. tPair takes the struct by value, which copies
    // just the pointers to the same scalers.
    tValueChild(f64 constant, f64 factor)
    {
        tStatus2 status;
        scaler = create<tInputLinearScaler>("nTARN100::tInputLinearScaler");
        recorder = createRecorder();
        scaler->setM(factor, status);
        scaler->setB(constant, status);
        scaler->setChildScalerPtr(recorder, status);
    }
    tInputLinearScaler* scaler = nullptr;
    tRecordingScaler* recorder = nullptr;
};

// An adding or subtracting scaler over two value children.
template <class T>
struct tPair
{
    tPair(const char* name, tValueChild a, tValueChild b) : first(a), second(b)
    {
        scaler = create<T>(name);
        tStatus2 status;
        // The two classes name their setters differently, and if constexpr compiles only the
        // branch that fits T. The member first is the left addend or the minuend.
        if constexpr (std::is_same_v<T, tInputAddingScaler>) {
            scaler->setLeftAddendScalerPtr(first.scaler, status);
            scaler->setRightAddendScalerPtr(second.scaler, status);
        } else {
            scaler->setMinuendScalerPtr(first.scaler, status);
            scaler->setSubtrahendScalerPtr(second.scaler, status);
        }
        handle = tScaler(scaler, status);
    }
    tValueChild first;
    tValueChild second;
    T* scaler = nullptr;
    tScaler handle;
};

// 1.5 + 2.25 is 3.75 and 1.5 - 2.25 is -0.75, both exact in binary, so EXPECT_EQ needs no
// tolerance.
TEST(AddingSubtractingScaler, CombineTheChildrensValues)
{
    tPair<tInputAddingScaler> adding("nTARN100::tInputAddingScaler", {1.5, 0.0}, {2.25, 0.0});
    tPair<tInputSubtractingScaler> subtracting("nTARN100::tInputSubtractingScaler", {1.5, 0.0},
                                               {2.25, 0.0});
    std::vector<f64> sum(3, 0.0), difference(6, 0.0);
    tStatus2 status;
    adding.scaler->scale(sum.data(), 8, nullptr, nullptr, 0, 3, kF64, status);
    // A stride of 16 bytes fills every second double; the zeros between show that the gaps are
    // left alone.
    subtracting.scaler->scale(difference.data(), 16, nullptr, nullptr, 0, 3, kF64, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(sum, std::vector<f64>(3, 3.75));
    EXPECT_EQ(difference, (std::vector<f64>{-0.75, 0, -0.75, 0, -0.75, 0}));
}

TEST(AddingSubtractingScaler, BothChildrenAreCalledPerChunkFromTheRightFirstSample)
{
    tPair<tInputSubtractingScaler> pair("nTARN100::tInputSubtractingScaler", {0.0, 3.0},
                                        {0.0, 1.0});
    std::vector<f64> values(2500, -1.0);
    tStatus2 status;
    // 2500 samples split into chunks of 1024, 1024 and 452, starting at samples 5, 1029 and 2053.
    // The children give 3n and n for sample n, so the difference is 2n: values[1024] must be 2058.
    // A chunk that started at the wrong sample would break the sequence.
    pair.scaler->scale(values.data(), 8, nullptr, nullptr, 5, 2500, kF64, status);
    EXPECT_EQ(status.getCode(), 0);
    for (tRecordingScaler* recorder : {pair.first.recorder, pair.second.recorder}) {
        ASSERT_EQ(recorder->calls.size(), 3u);
        EXPECT_EQ(recorder->calls[0].firstSample, 5u);
        EXPECT_EQ(recorder->calls[1].firstSample, 5u + 1024);
        EXPECT_EQ(recorder->calls[2].firstSample, 5u + 2048);
        EXPECT_EQ(recorder->calls[2].sampleCount, 452u);
    }
    // The first child writes into the caller's array at its stride, the second into a chunk.
    EXPECT_EQ(pair.first.recorder->calls[1].scaledStride, 8u);
    for (u32 k = 0; k < 2500; ++k)
        ASSERT_EQ(values[k], 2.0 * (5 + k)) << k;
}

TEST(AddingSubtractingScaler, OtherFormatsComeFromTheFirstChildAlone)
{
    tPair<tInputAddingScaler> pair("nTARN100::tInputAddingScaler", {0.0, 1.0}, {0.0, 1.0});
    std::vector<i32> values(4, 0);
    tStatus2 status;
    pair.scaler->scale(values.data(), 4, nullptr, nullptr, 3, 4, iScaler::kScaledI32, status);
    EXPECT_EQ(pair.first.recorder->calls.size(), 1u);
    EXPECT_TRUE(pair.second.recorder->calls.empty());
    EXPECT_EQ(pair.first.recorder->calls[0].format, iScaler::kScaledI32);
}

TEST(AddingSubtractingScaler, AChildsErrorStopsTheRemainingChunks)
{
    tPair<tInputAddingScaler> pair("nTARN100::tInputAddingScaler", {0.0, 1.0}, {0.0, 1.0});
    // The failure comes in the second child's first call, after the first child has had its call
    // for chunk one. The count of 1 shows that chunk two was not begun, and values[2000], which
    // lies in it, keeps its -1.
    pair.second.recorder->raiseOnCall = -7;
    pair.second.recorder->raiseAtCall = 1;
    std::vector<f64> values(3000, -1.0);
    tStatus2 status;
    pair.scaler->scale(values.data(), 8, nullptr, nullptr, 0, 3000, kF64, status);
    EXPECT_EQ(status.getCode(), -7);
    EXPECT_EQ(pair.first.recorder->calls.size(), 1u);
    EXPECT_EQ(values[2000], -1.0);
}

TEST(AddingSubtractingScaler, SetMaskIsTheOrOfBothChildren)
{
    tPair<tInputAddingScaler> pair("nTARN100::tInputAddingScaler", {0.0, 1.0}, {0.0, 1.0});
    // The children mark different bytes of different buffers. Buffer 1 is known to the second
    // child alone and buffer 0 to the first alone, yet both return 1; buffer 2 belongs to neither
    // and returns 0.
    pair.first.recorder->maskBuffer = 0;
    pair.first.recorder->maskByte = 0;
    pair.second.recorder->maskBuffer = 1;
    pair.second.recorder->maskByte = 3;
    tStatus2 status;
    u8 mask[4] = {};
    EXPECT_EQ(pair.scaler->setMask(1, mask, sizeof mask, status), 1u);
    EXPECT_EQ(mask[0], 0);
    EXPECT_EQ(mask[3], 0x0F);
    EXPECT_EQ(pair.scaler->setMask(0, mask, sizeof mask, status), 1u);
    EXPECT_EQ(mask[0], 0x0F);
    EXPECT_EQ(pair.scaler->setMask(2, mask, sizeof mask, status), 0u);
}

TEST(AddingSubtractingScaler, AMissingChildIsRefusedWhereItIsNeeded)
{
    for (const char* name : {"nTARN100::tInputAddingScaler", "nTARN100::tInputSubtractingScaler"}) {
        iScaler* scaler = create<iScaler>(name);
        tStatus2 ok;
        tScaler handle(scaler, ok);
        // Only the first child: integers work, doubles and masks need both.
        tValueChild first(0.0, 1.0);
        if (auto* adding = nBECK100::identityCast<tInputAddingScaler>(scaler))
            adding->setLeftAddendScalerPtr(first.scaler, ok);
        else
            nBECK100::identityCast<tInputSubtractingScaler>(scaler)->setMinuendScalerPtr(
                first.scaler, ok);
        i16 integer = 0;
        scaler->scale(&integer, 2, nullptr, nullptr, 9, 1, iScaler::kScaledI16, ok);
        EXPECT_EQ(ok.getCode(), 0) << name;
        EXPECT_EQ(integer, 9);
        // A separate status for the doubles and another for the masks, so that the first refusal
        // does not hide the second.
        tStatus2 doubles;
        f64 value = -1.0;
        scaler->scale(&value, 8, nullptr, nullptr, 0, 1, kF64, doubles);
        EXPECT_EQ(doubles.getCode(), -89000) << name;
        // The refusal has to come before the first child writes, though that child is present;
        // otherwise this would be 0.
        EXPECT_EQ(value, -1.0);
        tStatus2 masks;
        u8 mask[2] = {};
        EXPECT_EQ(scaler->setMask(0, mask, sizeof mask, masks), 0u);
        EXPECT_EQ(masks.getCode(), -89000) << name;
    }
}

// A limit-verifying scaler with hard limits [-10, 10] and coercion limits [-5, 5] over a
// recording output child.
struct tLimits
{
    tLimits()
    {
        limits = create<tOutputLimitVerifyingScaler>("nTARN100::tOutputLimitVerifyingScaler");
        child = createRecorder();
        child->output = true;
        tStatus2 status;
        limits->setScaledLimits(-10.0, 10.0, status);
        limits->setCoercedScaledLimits(-5.0, 5.0, status);
        limits->setChildScalerPtr(child, status);
        handle = tScaler(limits, status);
    }
    // The value the child receives, and the status after scaling one value.
    f64 pass(f64 value, tStatus2& status)
    {
        child->calls.clear();
        limits->scale(&value, 8, nullptr, nullptr, 0, 1, kF64, status);
        // The calls were cleared above, so a count of 1 speaks of this call alone. -12345 stands
        // for no call, or more than one; it lies outside the coercion limits, so it can't be
        // mistaken for a value passed on.
        return child->calls.size() == 1 ? child->calls[0].values[0] : -12345.0;
    }
    tOutputLimitVerifyingScaler* limits = nullptr;
    tRecordingScaler* child = nullptr;
    tScaler handle;
};

// A negative code means refusal, and then expected is not looked at; the table fills in 0.0.
// Positive codes are warnings, with which the value still reaches the child.
struct tLimitCase
{
    const char* name;
    f64 value;
    f64 expected; // what the child receives
    i32 code;
};

class LimitVerifying : public ::testing::TestWithParam<tLimitCase>
{
};

TEST_P(LimitVerifying, PassesCoercesOrRefuses)
{
    const tLimitCase& c = GetParam();
    tLimits limits;
    tStatus2 status;
    const f64 received = limits.pass(c.value, status);
    EXPECT_EQ(status.getCode(), c.code);
    if (c.code >= 0) {
        EXPECT_EQ(received, c.expected);
    } else {
        EXPECT_TRUE(limits.child->calls.empty());
    }
}

// The tolerance is 1e-9 on either side, and the widened bounds themselves count as inside.
// 5.0000000005 exceeds 5 by 5e-10 and passes unchanged. 6.0 becomes 5.0, the plain limit without
// the tolerance, and so does 10 + 1e-9, which is still within the hard limits. 10.5 is refused.
// NaN compares false with both bounds, so a check written only as "below low or above high" would
// let it through.
INSTANTIATE_TEST_SUITE_P(
    Bounds, LimitVerifying,
    ::testing::Values(tLimitCase{"inside", 4.9, 4.9, 0},
                      tLimitCase{"withinToleranceAbove", 5.0000000005, 5.0000000005, 0},
                      tLimitCase{"atCoercedHighPlusTolerance", 5.0 + 1e-9, 5.0 + 1e-9, 0},
                      tLimitCase{"atCoercedLowMinusTolerance", -5.0 - 1e-9, -5.0 - 1e-9, 0},
                      tLimitCase{"coercedHigh", 6.0, 5.0, 200021},
                      tLimitCase{"coercedLow", -7.0, -5.0, 200022},
                      tLimitCase{"atHardHighPlusToleranceIsCoerced", 10.0 + 1e-9, 5.0, 200021},
                      tLimitCase{"atHardLowMinusToleranceIsCoerced", -10.0 - 1e-9, -5.0, 200022},
                      tLimitCase{"aboveHard", 10.5, 0.0, -200561},
                      tLimitCase{"belowHard", -10.1, 0.0, -200561},
                      tLimitCase{"nan", kNaN, 0.0, -200561},
                      tLimitCase{"infinity", std::numeric_limits<f64>::infinity(), 0.0, -200561}),
    [](const ::testing::TestParamInfo<tLimitCase>& caseInfo) { return caseInfo.param.name; });

TEST(LimitVerifyingScaler, TheRefusalCarriesTheValueAndTheWidenedLimits)
{
    tLimits limits;
    tStatus2 status;
    limits.pass(10.5, status);
    ASSERT_EQ(status.getCode(), -200561);
    // The entries are looked up by number: 195 holds the refused value, 37 and 38 the hard limits
    // with the tolerance added, not the limits as they were set.
    const tStatusDescriptionEntry* value = status.findEntry(195);
    const tStatusDescriptionEntry* low = status.findEntry(37);
    const tStatusDescriptionEntry* high = status.findEntry(38);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(value->f64Value, 10.5);
    EXPECT_EQ(low->f64Value, -10.0 - 1e-9);
    EXPECT_EQ(high->f64Value, 10.0 + 1e-9);
    // Compares with a decimal literal, which may differ from the computed sum in the last bits, so
    // this check allows for a few.
    EXPECT_DOUBLE_EQ(low->f64Value, -10.000000001);
}

TEST(LimitVerifyingScaler, TheChunkHoldingABadValueIsNotWrittenButEarlierOnesAre)
{
    tLimits limits;
    std::vector<f64> values(3000, 1.0);
    // Index 1500 lies in the second chunk, 1024 to 2047, together with index 1100. That whole
    // chunk is held back, so the child has one call, and the error takes the place of the warning
    // that index 100 caused.
    values[1500] = 11.0;
    values[100] = 7.0;   // coerced in the first chunk
    values[1100] = -8.0; // coerced in the second chunk, after the first warning
    tStatus2 status;
    limits.limits->scale(values.data(), 8, nullptr, nullptr, 0, 3000, kF64, status);
    EXPECT_EQ(status.getCode(), -200561);
    ASSERT_EQ(limits.child->calls.size(), 1u);
    EXPECT_EQ(limits.child->calls[0].sampleCount, 1024u);
    EXPECT_EQ(limits.child->calls[0].values[100], 5.0);

    // Without the bad value the first coercion's warning stays.
    values[1500] = 1.0;
    limits.child->calls.clear();
    tStatus2 warned;
    limits.limits->scale(values.data(), 8, nullptr, nullptr, 0, 3000, kF64, warned);
    // Index 100 raises 200021 and index 1100 then raises 200022; the first one is kept. This also
    // needs values[100] still to be 7.0 after the earlier run, so the scaler must coerce in a copy
    // and leave the caller's array alone.
    EXPECT_EQ(warned.getCode(), 200021);
    ASSERT_EQ(limits.child->calls.size(), 3u);
    EXPECT_EQ(limits.child->calls[1].values[1100 - 1024], -5.0);
    EXPECT_EQ(limits.child->calls[2].firstSample, 2048u);
}

TEST(LimitVerifyingScaler, OnlyDoublesAreCheckedAndOnlyI16PassesOtherwise)
{
    tLimits limits;
    std::vector<i16> values{30000, -30000};
    tStatus2 status;
    // Both values lie far outside the hard limits of -10 and 10, yet 16-bit integers pass
    // unchecked and without a warning.
    limits.limits->scale(values.data(), 2, nullptr, nullptr, 0, 2, iScaler::kScaledI16, status);
    EXPECT_EQ(status.getCode(), 0);
    ASSERT_EQ(limits.child->calls.size(), 1u);
    EXPECT_EQ(limits.child->calls[0].format, iScaler::kScaledI16);

    std::vector<i32> ints{1 << 30};
    // An unsupported format is dropped without an error: the status stays 0 and the child's count
    // stays at 1 from the call before.
    limits.limits->scale(ints.data(), 4, nullptr, nullptr, 0, 1, iScaler::kScaledI32, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(limits.child->calls.size(), 1u);

    EXPECT_EQ(limits.limits->getScaledDataWidth(kF64, status), 8u);
    EXPECT_EQ(limits.limits->getScaledDataWidth(iScaler::kScaledI16, status), 2u);
    EXPECT_EQ(limits.limits->getScaledDataWidth(iScaler::kScaledI32, status), 0u);
    EXPECT_EQ(limits.limits->supportsFormat(iScaler::kScaledU32, status), 0u);
    EXPECT_NE(limits.limits->supportsFormat(iScaler::kScaledI16, status), 0u);
}

TEST(LimitVerifyingScaler, SettersAndGettersFollowTheStatusRule)
{
    tLimits limits;
    // With a failed status the setters change nothing while the getters still answer. The limits
    // offered differ from those set by tLimits, so a setter that ignored the status would show in
    // the values read back.
    tStatus2 failed(-3);
    limits.limits->setScaledLimits(-1.0, 1.0, failed);
    limits.limits->setCoercedScaledLimits(-0.5, 0.5, failed);
    f64 low = 0, high = 0;
    limits.limits->getScaledLimits(low, high, failed);
    EXPECT_EQ(low, -10.0);
    EXPECT_EQ(high, 10.0);
    limits.limits->getCoercedScaledLimits(low, high, failed);
    EXPECT_EQ(low, -5.0);
    EXPECT_EQ(high, 5.0);
    EXPECT_EQ(limits.limits->getChildScalerPtr(failed), limits.child);
}

} // namespace
