// Platform allocation: alignment, zero filling, size 0, flags and the status convention.
#include "moss/tStatus2.h"
#include "support/tScopedFaultInjection.h"
#include "wold/memory/memory.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <set>
#include <vector>

namespace {

// Checks _memNewUsingCRT and _memDelete. Rows of size and flags go through one test of address,
// zero fill and usable length, while single tests cover size 0, refused flags and sizes, and
// injected failures. They share one status convention: a negative status is an error and stops the
// call, a positive one is a warning and does not. Each block obtained is given back with
// _memDelete.
struct tAllocationCase
{
    std::size_t size;
    u32 flags;
};

void PrintTo(const tAllocationCase& c, std::ostream* os)
{
    *os << "size " << c.size << ", flags 0x" << std::hex << c.flags << std::dec;
}

class tAllocationTable : public ::testing::TestWithParam<tAllocationCase>
{
};

TEST_P(tAllocationTable, BlockIsAlignedWritableAndZeroFilledWhenAsked)
{
    const tAllocationCase c = GetParam();
    i32 status = 0;
    auto* block = static_cast<unsigned char*>(_memNewUsingCRT(c.size, c.flags, &status));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kMemMinimumAlignment, 0u);
    if ((c.flags & kMemAllocationZeroFill) != 0) {
        for (std::size_t i = 0; i < c.size; ++i)
            ASSERT_EQ(block[i], 0) << "byte " << i;
    }
    std::memset(block, 0xA5, c.size); // ASan reports a block shorter than asked
    _memDelete(block);
}

// Size 0 must give a block too, even zero-filled and page-locked. The size 3 * 4096 + 1 is 12289,
// one byte more than three pages of 4096.
INSTANTIATE_TEST_SUITE_P(
    SizesAndFlags, tAllocationTable,
    ::testing::Values(tAllocationCase{0, kMemAllocationPlain}, tAllocationCase{1, 0},
                      tAllocationCase{15, 0}, tAllocationCase{16, 0}, tAllocationCase{17, 0},
                      tAllocationCase{4095, kMemAllocationZeroFill},
                      tAllocationCase{1 << 20, kMemAllocationZeroFill},
                      tAllocationCase{100, kMemAllocationPageLocked},
                      tAllocationCase{3 * 4096 + 1,
                                      kMemAllocationZeroFill | kMemAllocationPageLocked},
                      tAllocationCase{0, kMemAllocationZeroFill | kMemAllocationPageLocked}));

TEST(Allocation, SizeZeroGivesUniqueBlocks)
{
    i32 status = 0;
    std::vector<void*> blocks;
    std::set<void*> distinct;
    for (int i = 0; i < 64; ++i) {
        void* block = _memNewUsingCRT(0, 0, &status);
        ASSERT_NE(block, nullptr);
        // The blocks are held until the end, because an address that was freed at once could be
        // handed out again and would look like a duplicate.
        blocks.push_back(block);
        distinct.insert(block);
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(distinct.size(), blocks.size());
    for (void* block : blocks)
        _memDelete(block);
}

TEST(Allocation, ExistingErrorDoesNothing)
{
    tMemFaultInjector::resetCount();
    i32 status = -50001;
    EXPECT_EQ(_memNewUsingCRT(64, 0, &status), nullptr);
    EXPECT_EQ(status, -50001);
    EXPECT_EQ(tMemFaultInjector::allocationCount(), 0u) << "no allocation may be attempted";
}

TEST(Allocation, UnknownFlagIsRefused)
{
    // The last value contains the 0x1 that is refused by itself: one unknown bit spoils the whole
    // set.
    for (const u32 flags : {0x1u, 0x8u, 0x80000000u, 0x7u}) {
        i32 status = 0;
        EXPECT_EQ(_memNewUsingCRT(64, flags, &status), nullptr) << flags;
        EXPECT_EQ(status, -50001) << flags;
    }
}

TEST(Allocation, ImpossibleSizeReportsOutOfMemory)
{
    // Adding even a little to the first two wraps round: SIZE_MAX - 8 + 16 is 7, a size that could
    // be served. The third does not wrap and is simply too large.
    for (const std::size_t size : {SIZE_MAX, SIZE_MAX - 8, SIZE_MAX / 2}) {
        i32 status = 0;
        EXPECT_EQ(_memNewUsingCRT(size, 0, &status), nullptr);
        EXPECT_EQ(status, -50352);
    }
}

TEST(Allocation, InjectedFailureFollowsTheMergeRule)
{
    i32 overWarning = 50400;
    {
        // The inner block limits the injection to this one call.
        tScopedFaultInjection failure(1, tScopedFaultInjection::kFailOnce);
        EXPECT_EQ(_memNewUsingCRT(8, 0, &overWarning), nullptr);
    }
    EXPECT_EQ(overWarning, -50352) << "an error replaces a warning";

    {
        tScopedFaultInjection failure(1, tScopedFaultInjection::kFailOnce);
        EXPECT_EQ(_memNewUsingCRT(8, 0, nullptr), nullptr) << "a null status is allowed";
    }

    i32 keepsWarning = 50400;
    void* block = _memNewUsingCRT(8, 0, &keepsWarning);
    EXPECT_NE(block, nullptr) << "a warning does not stop the allocation";
    EXPECT_EQ(keepsWarning, 50400);
    _memDelete(block);
}

TEST(Allocation, DeleteOfNullDoesNothing)
{
    // Nothing to compare: returning without a crash is the whole test.
    _memDelete(nullptr);
}

} // namespace
