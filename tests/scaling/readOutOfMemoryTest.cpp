// Reading scaler trees from their stored forms without memory: every allocation on the way is
// made to fail, once and from then on. Each failure must give -50352 with an empty handle, or be
// survived with the tree read whole; nothing may be leaked (run under ASan).
#include "scalingTestSupport.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/scaling/tScalerFactory.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using namespace nTARN100;

// Far more than reading any tree below allocates; a sweep that reaches it never got through.
constexpr u64 kAllocationBound = 20000;

// A tree of every computing and combining class over every kind of leaf, in each direction.
std::vector<tScaler> trees()
{
    tStatus2 s;
    using F = tScalerFactory;
    iScaler* input = F::createInputSubtractingScaler(
        F::createInputAddingScaler(
            F::createInputLinearScaler(
                2.0, 1.0,
                F::createInputFormatChangingLinearScaler(kDataTypeI16, 0, 2, 1, 3.0, 4.0, s), s),
            F::createInputTableScaler(
                {0.0, 1.0, 2.0}, {5.0, 6.0, 7.0},
                F::createInputPolynomialScaler({1.0, 2.0, 3.0},
                                               F::createInputFormatChangingPolynomialScaler(
                                                   kDataTypeU32, 1, 4, 0, {0.5, 1.5}, s),
                                               s),
                s),
            s),
        F::createInputFormatChangingScaler(kDataTypeU8, 0, 0, 0, s), s);
    iScaler* output = F::createOutputLimitVerifyingScaler(
        -10.0, 10.0, -5.0, 5.0,
        F::createOutputTableScaler(
            {0.0, 1.0}, {2.0, 3.0},
            F::createOutputPolynomialScaler(
                {0.0, 1.0, 0.25},
                F::createOutputLinearScaler(1.5, -2.0,
                                            F::createOutputFormatChangingPolynomialScaler(
                                                kDataTypeI32, 0, 8, 2, {1.0, 2.0}, s),
                                            s),
                s),
            s),
        s);
    iScaler* digital = F::createInputDigitalScaler(1, 3, {0, 5, 17}, {0, 2}, 1, s);
    std::vector<tScaler> list;
    list.emplace_back(input, s);
    list.emplace_back(output, s);
    list.emplace_back(digital, s);
    list.emplace_back(F::createOutputDigitalScaler(0, 1, {3, 4}, {0}, 0, s), s);
    EXPECT_EQ(s.getCode(), 0);
    return list;
}

TEST(ScalerReadOutOfMemory, EveryAllocationFailureIsReportedOrSurvivedWhole)
{
    u64 sites = 0;
    u64 reported = 0;
    u64 survived = 0;
    for (const tScaler& tree : trees()) {
        const std::vector<u8> stored = storeHandle(tree);
        for (const auto mode :
             {tScopedFaultInjection::kFailOnce, tScopedFaultInjection::kFailFromThen}) {
            u64 n = 1;
            for (; n < kAllocationBound; ++n) {
                i32 code = 0;
                tScaler read;
                u64 injected = 0;
                {
                    ::nBECK100::tMemoryObjectReader reader(stored.data(), stored.size());
                    tMemFaultInjector::resetCount();
                    tScopedFaultInjection inject(n, mode);
                    read.readExternal(reader, code);
                    injected = tMemFaultInjector::failuresInjected();
                }
                // No allocation was left to fail: the read went through untouched.
                if (injected == 0) {
                    ASSERT_EQ(code, 0);
                    EXPECT_EQ(storeHandle(read), stored);
                    break;
                }
                if (mode == tScopedFaultInjection::kFailOnce)
                    ++sites;
                if (code < 0) {
                    ++reported;
                    EXPECT_EQ(code, -50352) << "allocation " << n;
                    EXPECT_TRUE(read.isEmpty()) << "allocation " << n;
                } else {
                    // Never a success with something missing.
                    ++survived;
                    ASSERT_FALSE(read.isEmpty()) << "allocation " << n;
                    EXPECT_EQ(storeHandle(read), stored) << "allocation " << n;
                }
            }
            EXPECT_LT(n, kAllocationBound);
        }
    }
    // Each tree's objects are created one by one: their creation alone can be made to fail, so
    // there is at least one site per scaler of the four trees (15). Builds whose sanitizer keeps
    // the C++ allocator for itself fail fewer sites than others, never fewer than that.
    EXPECT_GE(sites, 15u);
    EXPECT_GE(reported, sites);
    std::printf("allocation sites failed: %llu, failures reported: %llu, survived: %llu\n",
                static_cast<unsigned long long>(sites), static_cast<unsigned long long>(reported),
                static_cast<unsigned long long>(survived));
}

} // namespace
