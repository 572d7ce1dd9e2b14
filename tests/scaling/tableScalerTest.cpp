// The table scalers: lookups at and beyond both ends, descending tables, NaN, interior points,
// the refresh of the cached ends, output chunks, and tables that cannot be looked up in.
#include "scalingTestSupport.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/scaling/tInputTableScaler.h"
#include "tarn/scaling/tOutputTableScaler.h"
#include "tarn/scaling/tScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace nTARN100;

constexpr auto kF64 = iScaler::kScaledF64;
constexpr f64 kNaN = std::numeric_limits<f64>::quiet_NaN();

// A table scaler of class T over a recording child, held by one handle.
template <class T>
struct tTableTree
{
    // The child's direction is set before any scale call, since the recorder either fills the
    // array or reads it. Errors from the setters collect in status, which the tests check after
    // scaling. table and child are plain pointers that this struct never deletes, so they may be
    // used only while handle lives.
    tTableTree(const char* name, const std::vector<f64>& x, const std::vector<f64>& y, bool output)
    {
        table = create<T>(name);
        child = createRecorder();
        child->output = output;
        table->setCoefficientsForXAxis(x, status);
        table->setCoefficientsForYAxis(y, status);
        table->setChildScalerPtr(child, status);
        handle = tScaler(table, status);
    }
    tStatus2 status;
    T* table = nullptr;
    tRecordingScaler* child = nullptr;
    tScaler handle;
};

// The output table's lookup of one value, as its child receives it.
f64 outputLookup(const std::vector<f64>& x, const std::vector<f64>& y, f64 value)
{
    // The raw buffers can be null because the recording child ignores them.
    tTableTree<tOutputTableScaler> tree("nTARN100::tOutputTableScaler", x, y, true);
    tree.table->scale(&value, 8, nullptr, nullptr, 0, 1, kF64, tree.status);
    EXPECT_EQ(tree.status.getCode(), 0);
    // Guards the indexing below. The value -12345 is not the expected result of any case, so a
    // missing or doubled child call shows up as a wrong lookup.
    if (tree.child->calls.size() != 1 || tree.child->calls[0].values.size() != 1)
        return -12345.0;
    return tree.child->calls[0].values[0];
}

struct tLookupCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::vector<f64> x;
    std::vector<f64> y;
    f64 value;
    f64 expected; // NaN: the result must be NaN
};

class TableLookup : public ::testing::TestWithParam<tLookupCase>
{
};

// The input form looks up the child's values in place; the output form hands the lookups on. Both
// must give the same results.
TEST_P(TableLookup, InputAndOutputGiveTheSameValue)
{
    const tLookupCase& c = GetParam();
    tTableTree<tInputTableScaler> tree("nTARN100::tInputTableScaler", c.x, c.y, false);
    // The recorder yields inputBase + firstSample; feed the value through an output lookup
    // instead where it is not an integer.
    const f64 output = outputLookup(c.x, c.y, c.value);
    // NaN compares unequal to everything, itself included, so it needs a test of its own.
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(output)) << output;
    } else {
        EXPECT_EQ(output, c.expected);
    }
    // The recorder produces whole numbers from an i64 base, so only whole values can be fed to the
    // input form. NaN is unequal to its own floor and stays out, which keeps it away from the cast
    // below.
    if (c.value == std::floor(c.value) && std::fabs(c.value) < 1e6) {
        tree.child->inputBase = static_cast<i64>(c.value);
        f64 input = -1.0;
        tree.table->scale(&input, 8, nullptr, nullptr, 0, 1, kF64, tree.status);
        EXPECT_EQ(tree.status.getCode(), 0);
        // Where NaN is expected, the input form is only checked for a good status, not for its
        // value.
        if (!std::isnan(c.expected)) {
            EXPECT_EQ(input, c.expected);
        }
    }
}

// Inside the table the result is interpolated: for descendingInside, 2.5 is three quarters of the
// way from 10 to 0, giving 1 + 0.75 = 1.75. Outside, the nearer end's Y is held. Equal end X
// values count as descending, so with {5, 9, 5} the value 5 takes the first Y and 4 the last. A
// NaN value takes the first Y of an ascending table and the last Y of any other. For repeatedX,
// 1.5 lies between the second 1 and 2, giving 2.5.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableLookup,
    ::testing::Values(tLookupCase{"inside", {0, 10}, {100, 200}, 5, 150},
                      tLookupCase{"belowFirst", {0, 10}, {100, 200}, -1, 100},
                      tLookupCase{"atFirst", {0, 10}, {100, 200}, 0, 100},
                      tLookupCase{"atLast", {0, 10}, {100, 200}, 10, 200},
                      tLookupCase{"beyondLast", {0, 10}, {100, 200}, 11, 200},
                      tLookupCase{"descendingInside", {10, 0}, {1, 2}, 2.5, 1.75},
                      tLookupCase{"descendingAtFirst", {10, 0}, {1, 2}, 10, 1},
                      tLookupCase{"descendingAboveFirst", {10, 0}, {1, 2}, 12, 1},
                      tLookupCase{"descendingAtLast", {10, 0}, {1, 2}, 0, 2},
                      tLookupCase{"descendingBelowLast", {10, 0}, {1, 2}, -3, 2},
                      tLookupCase{"interiorPoint", {0, 1, 2}, {0, 10, 5}, 1, 10},
                      tLookupCase{"secondSegment", {0, 1, 2}, {0, 10, 5}, 1.5, 7.5},
                      tLookupCase{"onePointBelow", {3}, {42}, -100, 42},
                      tLookupCase{"onePointAbove", {3}, {42}, 100, 42},
                      tLookupCase{"equalEndsAbove", {5, 9, 5}, {1, 2, 3}, 5, 1},
                      tLookupCase{"equalEndsBelow", {5, 9, 5}, {1, 2, 3}, 4, 3},
                      tLookupCase{"nanAscending", {0, 10}, {100, 200}, kNaN, 100},
                      tLookupCase{"nanDescending", {10, 0}, {1, 2}, kNaN, 2},
                      tLookupCase{"nanEqualEnds", {5, 5}, {1, 2}, kNaN, 2},
                      // The ends use the last Y, which may lie beyond the last X's partner.
                      tLookupCase{"moreYThanX", {0, 10}, {100, 200, 300}, 20, 300},
                      tLookupCase{"moreYThanXInside", {0, 10}, {100, 200, 300}, 5, 150},
                      // A repeated X is passed over by the scan.
                      tLookupCase{"repeatedX", {0, 1, 1, 2}, {0, 1, 2, 3}, 1.5, 2.5},
                      // NaN X values never lead past the table.
                      tLookupCase{"onePointNaN", {kNaN}, {7}, 1, 7},
                      tLookupCase{"nanInterior", {0, kNaN, 10}, {0, 5, 10}, 5, kNaN}),
    [](const ::testing::TestParamInfo<tLookupCase>& caseInfo) { return caseInfo.param.name; });

TEST(TableScaler, RefreshCachesTheEndsAndTheDirection)
{
    struct tCase
    {
        std::vector<f64> x;
        f64 firstX;
        f64 lastX;
        u32 ascending;
    };
    // A table is ascending only if its first X is below its last. Equal ends, a single point and
    // {1, 5, 1} therefore give 0; the points between are not looked at. An empty table has 0 for
    // both ends.
    const tCase cases[] = {{{}, 0.0, 0.0, 0}, {{1, 2, 3}, 1, 3, 1}, {{3, 2, 1}, 3, 1, 0},
                           {{4, 4}, 4, 4, 0}, {{7}, 7, 7, 0},       {{1, 5, 1}, 1, 1, 0}};
    for (const tCase& c : cases) {
        auto* table = create<tInputTableScaler>("nTARN100::tInputTableScaler");
        tStatus2 status;
        tScaler handle(table, status);
        // Leaves ends of 9 and 10 and the ascending flag behind, so a refresh that skipped the
        // empty table would show.
        table->setCoefficientsForXAxis({9, 10}, status);
        table->setCoefficientsForXAxis(c.x, status);
        EXPECT_EQ(table->getFirstX(), c.firstX);
        EXPECT_EQ(table->getLastX(), c.lastX);
        EXPECT_EQ(table->isAscending(), c.ascending);
        EXPECT_EQ(table->getCoefficientsForXAxis(status), c.x);
    }
    // A NaN end gives a table that is not ascending.
    auto* table = create<tOutputTableScaler>("nTARN100::tOutputTableScaler");
    tStatus2 status;
    tScaler handle(table, status);
    // A comparison with NaN is false, so the first X does not count as below the last.
    table->setCoefficientsForXAxis({kNaN, 1.0}, status);
    EXPECT_EQ(table->isAscending(), 0u);
}

TEST(TableScaler, SettersDoNothingOnAnErrorAndKeepTheOldValuesWithoutMemory)
{
    auto* table = create<tInputTableScaler>("nTARN100::tInputTableScaler");
    tStatus2 status;
    tScaler handle(table, status);
    table->setCoefficientsForXAxis({1, 2}, status);
    table->setCoefficientsForYAxis({3, 4}, status);
    tStatus2 failed(-1);
    table->setCoefficientsForXAxis({5, 6, 7}, failed);
    table->setCoefficientsForYAxis({8}, failed);
    EXPECT_EQ(table->getCoefficientsForXAxis(status), (std::vector<f64>{1, 2}));
    EXPECT_EQ(table->getCoefficientsForYAxis(status), (std::vector<f64>{3, 4}));
    EXPECT_EQ(failed.getCode(), -1);

    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    // Three values where two are held, so storing them needs new memory. The vector is built
    // outside the fault's scope, or its own allocation would be the one that fails.
    const std::vector<f64> longer{10, 20, 30};
    tStatus2 oom;
    {
        // Fails the first allocation in this scope and no other; the scope ends before the checks.
        tScopedFaultInjection fault(1, tScopedFaultInjection::kFailOnce);
        table->setCoefficientsForXAxis(longer, oom);
    }
    EXPECT_EQ(oom.getCode(), -50352);
    EXPECT_EQ(table->getCoefficientsForXAxis(status), (std::vector<f64>{1, 2}));
    // The cached end still matches the old values: it must change together with them, or lookups
    // would use ends that do not belong to the table.
    EXPECT_EQ(table->getLastX(), 2.0);
}

TEST(TableScaler, OutputWorksInChunksFromTheRightFirstSample)
{
    // The table doubles its input, and its range up to 4096 covers all 2500 values, so no result
    // is held at an end.
    tTableTree<tOutputTableScaler> tree("nTARN100::tOutputTableScaler", {0, 4096}, {0, 8192}, true);
    // The stride of 16 bytes uses every second f64; the ones between stay 0 and would show up as
    // wrong values if the stride were ignored.
    std::vector<f64> values(2 * 2500);
    for (u32 k = 0; k < 2500; ++k)
        values[2 * k] = k;
    tree.table->scale(values.data(), 16, nullptr, nullptr, 7, 2500, kF64, tree.status);
    EXPECT_EQ(tree.status.getCode(), 0);
    ASSERT_EQ(tree.child->calls.size(), 3u);
    // The 2500 samples reach the child in pieces of at most 1024: 1024 + 1024 + 452.
    const u32 counts[] = {1024, 1024, 452};
    u32 done = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        const auto& call = tree.child->calls[c];
        // The first samples are 7, 1031 and 2055. The starting 7 shifts only the sample number
        // passed on, not the place in the scaled array: the second piece starts with value 1024,
        // looked up as 2048.
        EXPECT_EQ(call.firstSample, 7 + done);
        EXPECT_EQ(call.sampleCount, counts[c]);
        // The child gets the looked-up values packed, whatever stride the caller used.
        EXPECT_EQ(call.scaledStride, 8u);
        ASSERT_EQ(call.values.size(), counts[c]);
        for (u32 k = 0; k < counts[c]; ++k)
            ASSERT_EQ(call.values[k], 2.0 * (done + k));
        done += counts[c];
    }
}

TEST(TableScaler, OtherFormatsPassThroughTheChildUntouched)
{
    // This table would turn every value into 5, so 4, 5, 6 can only be the child's own values.
    tTableTree<tInputTableScaler> input("nTARN100::tInputTableScaler", {0, 1}, {5, 5}, false);
    std::vector<i16> values(3, 0);
    input.table->scale(values.data(), 2, nullptr, nullptr, 4, 3, iScaler::kScaledI16, input.status);
    EXPECT_EQ(values, (std::vector<i16>{4, 5, 6}));

    tTableTree<tOutputTableScaler> output("nTARN100::tOutputTableScaler", {}, {}, true);
    output.table->scale(values.data(), 2, nullptr, nullptr, 4, 3, iScaler::kScaledI16,
                        output.status);
    EXPECT_EQ(output.status.getCode(), 0); // the table is not used, so not refused
    // The child gets the caller's stride of 2 in a single call, not the packed stride of the F64
    // path.
    ASSERT_EQ(output.child->calls.size(), 1u);
    EXPECT_EQ(output.child->calls[0].format, iScaler::kScaledI16);
    EXPECT_EQ(output.child->calls[0].scaledStride, 2u);
}

TEST(TableScaler, TablesWithoutPointsOrWithTooFewYValuesAreRefusedWhenUsed)
{
    struct tCase
    {
        std::vector<f64> x;
        std::vector<f64> y;
    };
    // No points, Y values without X, fewer Y than X, and no Y at all. The opposite, more Y than X,
    // is accepted, as the lookup cases show.
    const tCase cases[] = {{{}, {}}, {{}, {1, 2}}, {{0, 1, 2}, {1, 2}}, {{0, 1}, {}}};
    for (const tCase& c : cases) {
        tTableTree<tInputTableScaler> input("nTARN100::tInputTableScaler", c.x, c.y, false);
        std::vector<f64> values(4, -1.0);
        input.table->scale(values.data(), 8, nullptr, nullptr, 0, 4, kF64, input.status);
        EXPECT_EQ(input.status.getCode(), -200567);
        // The table is checked before the child is called, so nothing has been written and the
        // array keeps its -1.0.
        EXPECT_TRUE(input.child->calls.empty());
        EXPECT_EQ(values, std::vector<f64>(4, -1.0));

        tTableTree<tOutputTableScaler> output("nTARN100::tOutputTableScaler", c.x, c.y, true);
        output.table->scale(values.data(), 8, nullptr, nullptr, 0, 4, kF64, output.status);
        EXPECT_EQ(output.status.getCode(), -200567);
        EXPECT_TRUE(output.child->calls.empty());
    }
}

TEST(TableScaler, SetMaskIsTheChilds)
{
    tTableTree<tOutputTableScaler> tree("nTARN100::tOutputTableScaler", {0}, {0}, true);
    // The recorder answers for one buffer only, so the two calls below show that the index, the
    // mask and the result pass through the table scaler unchanged.
    tree.child->maskBuffer = 1;
    tree.child->maskByte = 2;
    u8 mask[4] = {};
    EXPECT_EQ(tree.table->setMask(0, mask, sizeof mask, tree.status), 0u);
    EXPECT_EQ(tree.table->setMask(1, mask, sizeof mask, tree.status), 1u);
    EXPECT_EQ(mask[2], 0x0F);
}

} // namespace
