// The linear and polynomial scalers over a recording child and over real leaves: in-place input
// transforms, 1024-sample output chunks with their first samples, Horner's rule, setters.
#include "scaling/tScalerConfiguration.h"
#include "scalingTestSupport.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/scaling/tInputLinearScaler.h"
#include "tarn/scaling/tInputPolynomialScaler.h"
#include "tarn/scaling/tOutputFormatChangingScaler.h"
#include "tarn/scaling/tOutputLinearScaler.h"
#include "tarn/scaling/tOutputPolynomialScaler.h"
#include "tarn/scaling/tScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace nTARN100;

// Runs the computing scalers, which transform values and leave raw data to a child scaler, mostly
// over a child that logs its calls. Input scalers let the child fill the caller's buffer and then
// transform the doubles where they lie; output scalers transform into contiguous chunks of at most
// 1024 samples and pass each chunk to the child. Integer formats go to the child untransformed.
// One test puts a real leaf below the parent and checks the raw records that come out.
constexpr auto kF64 = iScaler::kScaledF64;
constexpr auto kI16 = iScaler::kScaledI16;

// A parent of class P over a recording child, held by one handle for the test's duration.
template <class P>
struct tTree
{
    // The child is attached before the parent is wrapped. From then on the handle owns the parent
    // and the parent owns the child, so both raw pointers are valid only as long as handle keeps
    // its scaler.
    explicit tTree(const char* name, bool output)
    {
        parent = create<P>(name);
        child = createRecorder();
        // Chooses the recorder's direction: false makes it produce values for an input parent,
        // true makes it log the values an output parent hands down.
        child->output = output;
        tStatus2 status;
        parent->setChildScalerPtr(child, status);
        // The temporary handle takes the count to 1, the assignment to 2, and the end of the
        // statement back to 1, so the parent survives the temporary.
        handle = tScaler(parent, status);
    }
    P* parent = nullptr;
    tRecordingScaler* child = nullptr;
    tScaler handle;
};

TEST(InputLinearScaler, TransformsTheChildsDoublesInPlace)
{
    tTree<tInputLinearScaler> tree("nTARN100::tInputLinearScaler", false);
    tStatus2 status;
    tree.parent->setM(2.0, status);
    tree.parent->setB(1.0, status);
    tree.child->inputBase = 3; // value k = 3 + firstSample + k
    std::vector<f64> values(6, -99.0);
    // The child delivers 3, 4 and 5, which 2x + 1 turns into 7, 9 and 11. A stride of 16 bytes
    // skips each second double, and those must keep their -99.
    tree.parent->scale(values.data(), 16, nullptr, nullptr, 0, 3, kF64, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(values, (std::vector<f64>{7.0, -99.0, 9.0, -99.0, 11.0, -99.0}));
    ASSERT_EQ(tree.child->calls.size(), 1u);
    // The caller's stride reaches the child unchanged and in a single call: input needs no chunks,
    // because the child writes straight into the caller's buffer.
    EXPECT_EQ(tree.child->calls[0].scaledStride, 16u);
    EXPECT_EQ(tree.child->calls[0].sampleCount, 3u);
}

TEST(InputLinearScaler, IntegerFormatsKeepTheChildsValues)
{
    tTree<tInputLinearScaler> tree("nTARN100::tInputLinearScaler", false);
    tStatus2 status;
    tree.parent->setM(2.0, status);
    tree.parent->setB(1.0, status);
    std::vector<i16> values(4, 0);
    tree.parent->scale(values.data(), 2, nullptr, nullptr, 10, 4, kI16, status);
    // The bare child values for first sample 10. If the line were applied to integers, they would
    // start with 21.
    EXPECT_EQ(values, (std::vector<i16>{10, 11, 12, 13}));
}

TEST(InputLinearScaler, ProductComesBeforeTheSum)
{
    // 0.1 · 3 + 0.2 rounded after each step differs from the fused result.
    tTree<tInputLinearScaler> tree("nTARN100::tInputLinearScaler", false);
    tStatus2 status;
    // volatile keeps the compiler from folding the arithmetic, and below it forces the product to
    // be rounded to a double before b is added, so the expected value cannot be fused into one
    // step.
    const volatile f64 m = 0.1;
    const volatile f64 b = 0.2;
    tree.parent->setM(m, status);
    tree.parent->setB(b, status);
    tree.child->inputBase = 3;
    f64 value = 0;
    tree.parent->scale(&value, 8, nullptr, nullptr, 0, 1, kF64, status);
    const volatile f64 product = m * 3.0;
    EXPECT_EQ(value, product + b);
}

TEST(InputLinearScaler, NothingHappensOnAnErrorOrForNoSamples)
{
    tTree<tInputLinearScaler> tree("nTARN100::tInputLinearScaler", false);
    f64 value = -1.0;
    tStatus2 failed(-2);
    tree.parent->scale(&value, 8, nullptr, nullptr, 0, 1, kF64, failed);
    tStatus2 status;
    // The null buffer is allowed only because the sample count is 0: the scaler must return before
    // it touches the buffer or calls the child.
    tree.parent->scale(nullptr, 8, nullptr, nullptr, 0, 0, kF64, status);
    EXPECT_EQ(value, -1.0);
    EXPECT_TRUE(tree.child->calls.empty());
    EXPECT_EQ(failed.getCode(), -2);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(InputLinearScaler, SettersDoNothingOnAnError)
{
    auto* scaler = create<tInputLinearScaler>("nTARN100::tInputLinearScaler");
    tStatus2 status;
    scaler->setM(4.0, status);
    scaler->setB(5.0, status);
    tStatus2 failed(-1);
    scaler->setM(6.0, failed);
    scaler->setB(7.0, failed);
    // The getters answer even with a failed status, which is what lets this check see that 4 and 5
    // survived the refused calls.
    EXPECT_EQ(scaler->getM(failed), 4.0);
    EXPECT_EQ(scaler->getB(failed), 5.0);
    tScaler handle(scaler, status);
}

TEST(ComputingScalers, SetMaskIsTheChilds)
{
    tTree<tOutputPolynomialScaler> tree("nTARN100::tOutputPolynomialScaler", true);
    tree.child->maskBuffer = 1;
    tree.child->maskByte = 2;
    u8 mask[4] = {0, 0, 0xF0, 0};
    tStatus2 status;
    // The recorder reacts to buffer 1 only, so for buffer 0 the parent has to return 0 and leave
    // the preset 0xF0 in place.
    EXPECT_EQ(tree.parent->setMask(0, mask, sizeof mask, status), 0u);
    EXPECT_EQ(mask[2], 0xF0);
    EXPECT_EQ(tree.parent->setMask(1, mask, sizeof mask, status), 1u);
    EXPECT_EQ(mask[2], 0xFF);
    tStatus2 failed(-1);
    // An incoming error gives 0 even for the buffer that matched a moment ago.
    EXPECT_EQ(tree.parent->setMask(1, mask, sizeof mask, failed), 0u);
}

TEST(OutputLinearScaler, WorksInChunksOf1024WithTheirFirstSamples)
{
    tTree<tOutputLinearScaler> tree("nTARN100::tOutputLinearScaler", true);
    tStatus2 status;
    tree.parent->setM(2.0, status);
    tree.parent->setB(0.5, status);
    // The caller's values interleaved with another channel: stride 16.
    std::vector<f64> values(2 * 2500);
    for (u32 k = 0; k < 2500; ++k) {
        values[2 * k] = k;
        // The neighbour channel is -1, which the line would turn into -1.5. A parent that ignored
        // the stride would show that value at the end of the first chunk.
        values[2 * k + 1] = -1.0;
    }
    tree.parent->scale(values.data(), 16, nullptr, nullptr, 7, 2500, kF64, status);
    EXPECT_EQ(status.getCode(), 0);
    const auto& calls = tree.child->calls;
    ASSERT_EQ(calls.size(), 3u);
    // 2500 = 1024 + 1024 + 452, with first samples 7, 1031 and 2055.
    const u32 counts[] = {1024, 1024, 452};
    u32 done = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(calls[c].sampleCount, counts[c]);
        EXPECT_EQ(calls[c].firstSample, 7 + done);
        // The child sees stride 8 instead of the caller's 16, because the transformed values were
        // gathered into a contiguous buffer.
        EXPECT_EQ(calls[c].scaledStride, 8u);
        EXPECT_EQ(calls[c].format, kF64);
        ASSERT_EQ(calls[c].values.size(), counts[c]);
        // For the second chunk done is 1024, so its values run from 2048.5 to 2 · 2047 + 0.5 =
        // 4094.5.
        EXPECT_EQ(calls[c].values.front(), 2.0 * done + 0.5);
        EXPECT_EQ(calls[c].values.back(), 2.0 * (done + counts[c] - 1) + 0.5);
        done += counts[c];
    }
}

TEST(OutputLinearScaler, IntegerFormatsPassThroughUnchanged)
{
    tTree<tOutputLinearScaler> tree("nTARN100::tOutputLinearScaler", true);
    tStatus2 status;
    tree.parent->setM(2.0, status);
    std::vector<i16> values(3000, 5);
    tree.parent->scale(values.data(), 2, nullptr, nullptr, 9, 3000, kI16, status);
    // One call with the caller's own count and stride: without a transform there is no
    // intermediate buffer and so no chunk limit.
    ASSERT_EQ(tree.child->calls.size(), 1u);
    EXPECT_EQ(tree.child->calls[0].sampleCount, 3000u);
    EXPECT_EQ(tree.child->calls[0].firstSample, 9u);
    EXPECT_EQ(tree.child->calls[0].scaledStride, 2u);
    EXPECT_EQ(tree.child->calls[0].format, kI16);
}

TEST(OutputLinearScaler, AChildErrorStaysAndLaterChunksDoNothing)
{
    tTree<tOutputLinearScaler> tree("nTARN100::tOutputLinearScaler", true);
    tree.child->raiseOnCall = -4242;
    tree.child->raiseAtCall = 1;
    std::vector<f64> values(3000, 1.0);
    tStatus2 status;
    tree.parent->scale(values.data(), 8, nullptr, nullptr, 0, 3000, kF64, status);
    EXPECT_EQ(status.getCode(), -4242);
    // 3000 samples would take three calls (1024, 1024, 952). Only one is logged, and the child's
    // code reaches the caller unchanged.
    EXPECT_EQ(tree.child->calls.size(), 1u);
}

TEST(OutputChain, WritesExactlyTheRequestedRawSamplesInThreeChunks)
{
    auto* parent = create<tOutputLinearScaler>("nTARN100::tOutputLinearScaler");
    auto* leaf =
        create<tOutputFormatChangingScaler<i16>>("nTARN100::tOutputFormatChangingScaler<i16>");
    tStatus2 status;
    // Records of two i16 channels; this one at byte 2.
    tScalerConfiguration::setChannel(*leaf, 0, 2, status);
    parent->setM(1.0, status);
    parent->setB(100.0, status);
    parent->setChildScalerPtr(leaf, status);
    tScaler handle(parent, status);

    // Ten records more than are written: 0 to 4 before the run and 3005 to 3009 after it must keep
    // their fill value.
    constexpr u32 kRecords = 3010;
    std::vector<i16> raw(2 * kRecords, -7);
    std::vector<f64> values(3000);
    for (u32 k = 0; k < 3000; ++k)
        values[k] = k;
    void* buffers[] = {raw.data()};
    // A record is two i16, so 4 bytes. The stride array runs parallel to the buffer array, and the
    // leaf picks its entry in both by its buffer index.
    const u32 strides[] = {4};
    parent->scale(values.data(), 8, buffers, strides, 5, 3000, kF64, status);
    ASSERT_EQ(status.getCode(), 0);
    for (u32 r = 0; r < kRecords; ++r) {
        EXPECT_EQ(raw[2 * r], -7) << r; // the other channel
        const bool written = r >= 5 && r <= 3004;
        // Record 5 holds 100 and record 3004 holds 3099. A chunk with a wrong first sample would
        // leave a gap or overwrite earlier records.
        EXPECT_EQ(raw[2 * r + 1], written ? static_cast<i16>(r - 5 + 100) : -7) << r;
    }
}

struct tPolynomialCase
{
    // Lowest power first: {1, 2, 3} stands for 1 + 2x + 3x², which is 17 at x = 2.
    std::vector<f64> coefficients;
    f64 x;
    f64 expected;
};

class PolynomialValues : public ::testing::TestWithParam<tPolynomialCase>
{
};

TEST_P(PolynomialValues, InputAndOutputFormsAgree)
{
    const tPolynomialCase& c = GetParam();
    tTree<tInputPolynomialScaler> input("nTARN100::tInputPolynomialScaler", false);
    tTree<tOutputPolynomialScaler> output("nTARN100::tOutputPolynomialScaler", true);
    tStatus2 status;
    input.parent->setCoefficients(c.coefficients, status);
    output.parent->setCoefficients(c.coefficients, status);
    EXPECT_EQ(input.parent->getCoefficients(status), c.coefficients);
    ASSERT_EQ(status.getCode(), 0);

    // The recorder's base is an integer, so x has to be a whole number in each case of the table.
    input.child->inputBase = static_cast<i64>(c.x);
    std::vector<f64> read(300, 0.0); // more than one block of the in-place loop
    input.parent->scale(read.data(), 8, nullptr, nullptr, 0, 300, kF64, status);
    EXPECT_EQ(read[0], c.expected);

    std::vector<f64> written(3, c.x);
    output.parent->scale(written.data(), 8, nullptr, nullptr, 0, 3, kF64, status);
    ASSERT_EQ(output.child->calls.size(), 1u);
    EXPECT_EQ(output.child->calls[0].values, std::vector<f64>(3, c.expected));
    // Sample 299 of the input saw x + 299.
    f64 y = 0.0;
    const f64 x = c.x + 299;
    // Horner's rule from the highest coefficient down. For {1, 2, 3} at x = 301 y becomes 3, 905
    // and 272406. The test i-- > 0 suits an unsigned index, and with no coefficients the loop
    // never runs and y stays 0.
    for (std::size_t i = c.coefficients.size(); i-- > 0;)
        y = y * x + c.coefficients[i];
    EXPECT_EQ(read[299], y);
}

// Covers an empty list (0 everywhere), a constant, the identity at a negative x, and zero
// coefficients in the middle, where 2 · 27 - 1 = 53.
INSTANTIATE_TEST_SUITE_P(Horner, PolynomialValues,
                         ::testing::Values(tPolynomialCase{{1, 2, 3}, 2, 17},
                                           tPolynomialCase{{}, 5, 0},
                                           tPolynomialCase{{4.5}, 9, 4.5},
                                           tPolynomialCase{{0, 1}, -3, -3},
                                           tPolynomialCase{{-1, 0, 0, 2}, 3, 53}));

TEST(OutputPolynomialScaler, ChunksLikeTheLinearOne)
{
    tTree<tOutputPolynomialScaler> tree("nTARN100::tOutputPolynomialScaler", true);
    tStatus2 status;
    tree.parent->setCoefficients({1.0, 1.0}, status);
    // One sample more than two full chunks, so the third call carries a single value: 1 + 1 · 1 =
    // 2.
    std::vector<f64> values(2049, 1.0);
    tree.parent->scale(values.data(), 8, nullptr, nullptr, 100, 2049, kF64, status);
    ASSERT_EQ(tree.child->calls.size(), 3u);
    EXPECT_EQ(tree.child->calls[2].firstSample, 100u + 2048u);
    EXPECT_EQ(tree.child->calls[2].sampleCount, 1u);
    EXPECT_EQ(tree.child->calls[2].values, std::vector<f64>{2.0});
}

TEST(PolynomialScalers, SetCoefficientsReportsMissingMemory)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    auto* scaler = create<tInputPolynomialScaler>("nTARN100::tInputPolynomialScaler");
    // Allocated before the injection starts, so that the failure strikes inside setCoefficients
    // and not here.
    const std::vector<f64> coefficients(64, 1.0);
    tStatus2 status;
    {
        tScopedFaultInjection failure(1, tScopedFaultInjection::kFailOnce);
        scaler->setCoefficients(coefficients, status);
    }
    // The failed allocation must come back as a status code; no exception may leave the setter.
    EXPECT_EQ(status.getCode(), -50352);
    tStatus2 failed(-9);
    scaler->setCoefficients(coefficients, failed);
    EXPECT_TRUE(scaler->getCoefficients(failed).empty());
    // A handle built with a failed status stays empty and would not delete the scaler, so the
    // release needs a fresh status.
    tStatus2 release;
    tScaler handle(scaler, release);
}

TEST(LinearScalers, InfinityAndNaNPropagateIntoTheValues)
{
    tTree<tInputLinearScaler> tree("nTARN100::tInputLinearScaler", false);
    tStatus2 status;
    tree.parent->setM(std::numeric_limits<f64>::infinity(), status);
    tree.parent->setB(0.0, status);
    // The child delivers -1 and 0: infinity times -1 is negative infinity, while infinity times 0
    // is NaN, which needs isnan because it compares unequal even to itself.
    tree.child->inputBase = -1;
    f64 values[2] = {};
    tree.parent->scale(values, 8, nullptr, nullptr, 0, 2, kF64, status);
    EXPECT_EQ(values[0], -std::numeric_limits<f64>::infinity());
    EXPECT_TRUE(std::isnan(values[1])); // inf · 0
}

} // namespace
