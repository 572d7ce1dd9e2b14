// The buffer's memory blocks and the cursor that walks them.
#include "brae/tCompositeMemBlockReference.h"
#include "support/tScopedFaultInjection.h"

#include <gtest/gtest.h>

#include <cstddef>

using nBRAE100::tCompositeMemBlockReference;

namespace {

struct tThreeBlocks : ::testing::Test
{
    void SetUp() override
    {
        // Uneven sizes put the block starts at 0, 100 and 150 and the end at 350, so a mistaken
        // assumption of equal blocks shows up. If the allocation fails, the assertion keeps the
        // test body from running.
        const std::size_t sizes[] = {100, 50, 200};
        memory.allocateBlocks(sizes, 3, status, 0, 8);
        ASSERT_EQ(status.getCode(), 0);
    }
    // Must stay declared before memory: members are constructed in this order, and memory's
    // initializer takes this status.
    tStatus2 status;
    tCompositeMemBlockReference memory{status};
};

} // namespace

TEST_F(tThreeBlocks, SizesAndPointers)
{
    EXPECT_EQ(memory.getBlockCount(), 3u);
    EXPECT_EQ(memory.getTotalSize(), 350u);
    EXPECT_EQ(memory.getBlockSize(1, status), 50u);
    EXPECT_NE(memory.getBlockPointer(2, status), nullptr);
    // Index 3 is one past the last block: the result is null and the status an error.
    EXPECT_EQ(memory.getBlockPointer(3, status), nullptr);
    EXPECT_EQ(status.getCode(), -50007);
}

TEST_F(tThreeBlocks, SetCursorWalksTheBlocksFromTheFirst)
{
    struct tCase
    {
        u64 offset;
        u32 block;
        u64 inBlock;
    };
    // An offset on a block's end belongs to the next block, so 100 is block 1 at 0. The total size
    // 350 is also accepted, but no block follows, so the cursor rests at the end of the last one,
    // 200 bytes in.
    const tCase cases[] = {{0, 0, 0},   {99, 0, 99},   {100, 1, 0},  {149, 1, 49},
                           {150, 2, 0}, {349, 2, 199}, {350, 2, 200}};
    for (const tCase& c : cases) {
        tCompositeMemBlockReference::tCursor cursor;
        memory.setCursor(cursor, c.offset, status);
        ASSERT_EQ(status.getCode(), 0) << c.offset;
        EXPECT_EQ(cursor.blockIndex, c.block) << c.offset;
        EXPECT_EQ(cursor.getBufferOffset(), c.offset);
        EXPECT_EQ(cursor.current - cursor.start, static_cast<std::ptrdiff_t>(c.inBlock));
        EXPECT_EQ(cursor.start, memory.getBlockPointer(c.block, status));
    }
    tCompositeMemBlockReference::tCursor cursor;
    memory.setCursor(cursor, 351, status);
    EXPECT_EQ(status.getCode(), -50007);
}

TEST_F(tThreeBlocks, MoveCursorCrossesBlocksBothWays)
{
    tCompositeMemBlockReference::tCursor cursor;
    memory.setCursor(cursor, 90, status);
    memory.moveCursor(cursor, 70, status); // 160: block 2
    EXPECT_EQ(cursor.blockIndex, 2u);
    EXPECT_EQ(cursor.getBufferOffset(), 160u);
    memory.moveCursor(cursor, -61, status); // 99: block 0
    EXPECT_EQ(cursor.blockIndex, 0u);
    EXPECT_EQ(cursor.getBufferOffset(), 99u);
    memory.moveCursor(cursor, 1, status); // a block end: the next block's start
    EXPECT_EQ(cursor.blockIndex, 1u);
    EXPECT_EQ(cursor.getBytesLeftInBlock(), 50u);
    memory.moveCursor(cursor, 250, status);
    EXPECT_EQ(cursor.getBufferOffset(), 350u);
    EXPECT_EQ(cursor.getBytesLeftInBlock(), 0u);
    EXPECT_EQ(status.getCode(), 0);
    // A step past the end fails without touching the cursor, which is why the -351 below starts
    // from 350 again and would reach -1.
    memory.moveCursor(cursor, 1, status);
    EXPECT_EQ(status.getCode(), -50007);
    EXPECT_EQ(cursor.getBufferOffset(), 350u) << "unchanged";
    status.clear();
    memory.moveCursor(cursor, -351, status);
    EXPECT_EQ(status.getCode(), -50007);
    status.clear();
    // Byte offsets may stand at the very end, but block indexes have no such extra value.
    memory.setCursorToBlock(cursor, 3, status);
    EXPECT_EQ(status.getCode(), -50007);
}

TEST_F(tThreeBlocks, ViewSharesTheBlocksWithoutOwningThem)
{
    tStatus2 local;
    {
        // The inner scope destroys the view before the last check, which then reads the shared
        // block through its owner.
        tCompositeMemBlockReference view(local);
        view.assignView(memory, local);
        ASSERT_EQ(local.getCode(), 0);
        EXPECT_EQ(view.getTotalSize(), 350u);
        EXPECT_EQ(view.getBlockPointer(1, local), memory.getBlockPointer(1, local));
        view.getBlockPointer(1, local)[0] = 42;
    }
    EXPECT_EQ(memory.getBlockPointer(1, local)[0], 42) << "the view's end freed nothing";
}

TEST(CompositeMemory, RefusesNoBlocksAndEmptyBlocks)
{
    tStatus2 status;
    tCompositeMemBlockReference memory(status);
    // The good first block matters: when the second is refused, those 10 bytes must not be left
    // behind.
    const std::size_t sizes[] = {10, 0};
    memory.allocateBlocks(sizes, 2, status, 0, 8);
    EXPECT_EQ(status.getCode(), -50001);
    EXPECT_TRUE(memory.isEmpty());
    status.clear();
    memory.allocateBlocks(sizes, 0, status, 0, 8);
    EXPECT_EQ(status.getCode(), -50001);
    tCompositeMemBlockReference::tCursor cursor;
    status.clear();
    // Offset 0 equals the total size here, yet it is refused, since there is no block for the
    // cursor to stand in.
    memory.setCursor(cursor, 0, status);
    EXPECT_EQ(status.getCode(), -50007);
}

TEST(CompositeMemory, PageLockedAllocationAndUnlock)
{
    tStatus2 status;
    tCompositeMemBlockReference memory(status);
    memory.allocate(4096, status, 4, 8);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    EXPECT_EQ(memory.getTotalSize(), 4096u);
    memory._pageUnlock();
    memory._pageLock(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(CompositeMemory, OutOfMemoryLeavesNothingHeld)
{
    // Each round makes a different one of the first three allocations fail, so the cleanup is
    // tried at several stages.
    for (u64 failAt = 1; failAt <= 3; ++failAt) {
        tStatus2 status;
        tCompositeMemBlockReference memory(status);
        const std::size_t sizes[] = {64, 64};
        {
            // The fault covers only this block. The constructor before it and the checks after it
            // allocate normally, so the count begins with allocateBlocks.
            tScopedFaultInjection fault(failAt, tScopedFaultInjection::kFailOnce);
            memory.allocateBlocks(sizes, 2, status, 0, 8);
        }
        EXPECT_EQ(status.getCode(), -50352) << failAt;
        EXPECT_TRUE(memory.isEmpty());
    }
}
