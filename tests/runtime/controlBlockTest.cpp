// Control parameter blocks: sequential values, and nothing past the end.
#include "cairn/tFixedSizeControlParameterBlock.h"

#include "support/tScopedFaultInjection.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using nGILL100::tFixedSizeControlParameterBlock;

// Writes and reads 32-bit and 64-bit values in a block of fixed size through a single cursor that
// both directions share. Each successful call moves the cursor past its value, and rewind returns
// it to the start. A value that does not fit is refused with -88703. Calls given a status that
// already holds an error change nothing, so the tests use a fresh status wherever an earlier error
// would hide the result. A block that could not be set up has size 0 and null bytes.
TEST(tFixedSizeControlParameterBlock, ReadsBackInOrderWhatWasWritten)
{
    tStatus2 status;
    tFixedSizeControlParameterBlock block(20, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(block.getSize(), 20u);
    block.writeU32(0x11223344u, status);
    block.writeU64(0x8877665544332211ull, status);
    block.writeU32(0xFFFFFFFFu, status);
    EXPECT_EQ(block.getPosition(), 16u);
    ASSERT_EQ(status.getCode(), 0);

    // Values sit one after the other in host byte order.
    u32 first = 0;
    u64 second = 0;
    std::memcpy(&first, block.getBytes(), 4);
    // The 64-bit value starts at offset 4 with no padding before it, so it may be misaligned;
    // memcpy reads it regardless.
    std::memcpy(&second, block.getBytes() + 4, 8);
    EXPECT_EQ(first, 0x11223344u);
    EXPECT_EQ(second, 0x8877665544332211ull);

    block.rewind();
    EXPECT_EQ(block.readU32(status), 0x11223344u);
    EXPECT_EQ(block.readU64(status), 0x8877665544332211ull);
    EXPECT_EQ(block.readU32(status), 0xFFFFFFFFu);
    // The rest of the block is zero-filled.
    EXPECT_EQ(block.readU32(status), 0u);
    EXPECT_EQ(status.getCode(), 0);
}

// Every width at every reachable cursor position of small blocks: a value fits when the rest of
// the block holds it, and one that does not fit leaves bytes and cursor as they were.
TEST(tFixedSizeControlParameterBlock, RefusesEveryValueThatRunsPastTheEnd)
{
    // Sizes that are not multiples of four leave odd remainders: at size 13 and position 8, five
    // bytes remain, enough for a u32 but not for a u64.
    for (u32 size = 0; size <= 13; ++size) {
        for (u32 position = 0; position <= size; position += 4) {
            for (u32 width : {4u, 8u}) {
                for (bool write : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "size " << size << " position " << position << " width "
                                 << width << (write ? " write" : " read"));
                    tStatus2 status;
                    tFixedSizeControlParameterBlock block(size, status);
                    // Reading is used to advance the cursor because it leaves the bytes zero.
                    // Position never exceeds size and both start from 0 in steps of four, so these
                    // reads fit.
                    while (block.getPosition() < position)
                        block.readU32(status);
                    ASSERT_EQ(status.getCode(), 0);
                    if (write && width == 4)
                        block.writeU32(0xA5A5A5A5u, status);
                    else if (write)
                        block.writeU64(0xA5A5A5A5A5A5A5A5ull, status);
                    else if (width == 4)
                        EXPECT_EQ(block.readU32(status), 0u);
                    else
                        EXPECT_EQ(block.readU64(status), 0u);

                    // position is at most size, so the unsigned difference cannot wrap.
                    if (size - position >= width) {
                        EXPECT_EQ(status.getCode(), 0);
                        EXPECT_EQ(block.getPosition(), position + width);
                    } else {
                        EXPECT_EQ(status.getCode(), -88703);
                        EXPECT_EQ(block.getPosition(), position);
                        // A refused u64 must not leave behind the half that would have fitted.
                        for (u32 i = 0; i < size; ++i)
                            EXPECT_EQ(block.getBytes()[i], 0) << "byte " << i;
                    }
                }
            }
        }
    }
}

TEST(tFixedSizeControlParameterBlock, DoesNothingWhenTheStatusHoldsAnError)
{
    tStatus2 ok;
    tFixedSizeControlParameterBlock block(8, ok);
    ok.clear();
    block.writeU32(5, ok);
    block.rewind();
    tStatus2 failed(-1);
    // The block holds 5 here, yet a failed status yields 0 and leaves the cursor in place.
    EXPECT_EQ(block.readU32(failed), 0u);
    block.writeU32(9, failed);
    EXPECT_EQ(block.getPosition(), 0u);
    EXPECT_EQ(failed.getCode(), -1);
    // Reading 5 shows that the write of 9 did not reach the block.
    EXPECT_EQ(block.readU32(ok), 5u);

    tFixedSizeControlParameterBlock none(8, failed);
    EXPECT_EQ(none.getSize(), 0u);
    EXPECT_EQ(none.getBytes(), nullptr);
}

TEST(tFixedSizeControlParameterBlock, WithoutMemoryIsEmptyAndReportsIt)
{
    tStatus2 status;
    {
        // Makes the block's allocation fail. The scope ends before the status is checked, so the
        // checks run without the fault.
        tScopedFaultInjection fault(1, tScopedFaultInjection::kFailOnce);
        tFixedSizeControlParameterBlock block(88, status);
        EXPECT_EQ(block.getSize(), 0u);
        EXPECT_EQ(block.getBytes(), nullptr);
    }
    EXPECT_EQ(status.getCode(), -50352);

    tStatus2 later;
    // Size 0 is valid, unlike a failed allocation: construction reports no error, and only the
    // first write is refused.
    tFixedSizeControlParameterBlock empty(0, later);
    EXPECT_EQ(later.getCode(), 0);
    empty.writeU32(1, later);
    EXPECT_EQ(later.getCode(), -88703);
    EXPECT_NE(later.toString().find("control parameter block"), std::string::npos)
        << later.toString();
}

} // namespace
