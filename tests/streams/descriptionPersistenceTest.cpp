// The stored forms of tDigitalDataSpecification and tTerminalSpecifier, and how their
// readers treat streams that are cut short, corrupted or claim more than they hold.
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/tDigitalDataSpecification.h"
#include "tarn/streams/tTerminalSpecifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nTARN100;
using nBECK100::tMemoryObjectReader;
using nBECK100::tMemoryObjectWriter;

// Stores tDigitalDataSpecification and tTerminalSpecifier in memory, reads them back, and checks
// the stored values, the restored fields and what a failed read leaves behind. storedForm()
// supplies the bytes of a digital specification, and maskOf() copies its mask into a vector, empty
// for a null mask, so that masks compare by content. A reader given fewer bytes than were written
// plays the cut stream. The failure tests expect the target to keep its former values, so a read
// must take effect completely or not at all.
std::vector<u8> maskOf(const tDigitalDataSpecification& spec)
{
    tStatus2 status;
    const u8* mask = spec.getBitMask(status);
    return mask == nullptr ? std::vector<u8>()
                           : std::vector<u8>(mask, mask + spec.getBitMaskWidth(status));
}

// The result includes whatever the writer puts out before the first value, so it is meant for a
// tMemoryObjectReader and not for indexing by hand.
std::vector<u8> storedForm(const tDigitalDataSpecification& spec)
{
    tMemoryObjectWriter writer;
    i32 code = 0;
    spec.writeExternal(writer, code);
    EXPECT_EQ(code, 0);
    return writer.getBytes();
}

TEST(DigitalDataSpecificationStoredForm, WritesIdWidthAndBytesButNotTheOffset)
{
    const u8 mask[2] = {0xC3, 0x3C};
    tStatus2 status;
    // The offset of 3 is there to be lost: it must be absent from the stream, and the object read
    // back must report 0.
    const tDigitalDataSpecification spec(7, 3, mask, 2, status);
    const std::vector<u8> bytes = storedForm(spec);

    // The values in their order and kinds, and nothing after them.
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    EXPECT_EQ(reader.readU32(code), 7u);
    // The width counts bytes of mask, here 2, and tells the reader how many follow.
    EXPECT_EQ(reader.readU32(code), 2u);
    EXPECT_EQ(reader.readU8(code), 0xC3);
    EXPECT_EQ(reader.readU8(code), 0x3C);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(reader.getRemainingBytes(), 0u);

    tMemoryObjectReader again(bytes.data(), bytes.size());
    tDigitalDataSpecification fresh;
    fresh.readExternal(again, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(fresh.getPrimitiveID(status), 7u);
    EXPECT_EQ(fresh.getOffset(status), 0u);
    EXPECT_EQ(maskOf(fresh), std::vector<u8>({0xC3, 0x3C}));
}

TEST(DigitalDataSpecificationStoredForm, ReadingKeepsTheOffsetAndReplacesTheMask)
{
    const u8 stored[1] = {0x01};
    const u8 old[3] = {9, 9, 9};
    tStatus2 status;
    const std::vector<u8> bytes = storedForm(tDigitalDataSpecification(4, 0, stored, 1, status));
    // The target differs from the stored object in each field. Afterwards the ID is the stream's
    // 4, the offset is still its own 11, and the longer old mask has left no tail behind the
    // single new byte.
    tDigitalDataSpecification target(1, 11, old, 3, status);
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    target.readExternal(reader, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(target.getPrimitiveID(status), 4u);
    EXPECT_EQ(target.getOffset(status), 11u);
    EXPECT_EQ(maskOf(target), std::vector<u8>({0x01}));
}

TEST(DigitalDataSpecificationStoredForm, EmptyMaskRoundTrip)
{
    tStatus2 status;
    // With an empty mask the stored ID is 0xFFFFFFFF and the width 0. Reading that must remove the
    // target's two old bytes, leaving a null mask and not just a shorter one.
    const std::vector<u8> bytes = storedForm(tDigitalDataSpecification(status));
    const u8 old[2] = {1, 2};
    tDigitalDataSpecification target(3, 0, old, 2, status);
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    target.readExternal(reader, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(target.getPrimitiveID(status), 0xFFFFFFFFu);
    EXPECT_EQ(target.getBitMask(status), nullptr);
    EXPECT_EQ(target.getBitMaskWidth(status), 0u);
}

TEST(DigitalDataSpecificationStoredForm, EveryCutOfTheStreamFailsAndKeepsTheObject)
{
    const u8 mask[4] = {1, 2, 3, 4};
    const u8 old[1] = {0xEE};
    tStatus2 status;
    const std::vector<u8> bytes = storedForm(tDigitalDataSpecification(7, 0, mask, 4, status));
    // The cuts run from no bytes at all to one byte missing. In the last one the ID, the width and
    // three of the four mask bytes can still be read, so the reader must not store anything in the
    // object before it has the whole mask.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        tDigitalDataSpecification target(5, 6, old, 1, status);
        tMemoryObjectReader reader(bytes.data(), size);
        i32 code = 0;
        target.readExternal(reader, code);
        EXPECT_LT(code, 0);
        EXPECT_EQ(target.getPrimitiveID(status), 5u);
        EXPECT_EQ(target.getOffset(status), 6u);
        EXPECT_EQ(maskOf(target), std::vector<u8>({0xEE}));
    }
}

TEST(DigitalDataSpecificationStoredForm, MaskLongerThanTheStreamIsRefusedBeforeAllocating)
{
    // Written by hand because no real object gives this stream: the width claims 0xFFFFFFFF bytes
    // and one follows. The claim must be compared with the remaining bytes before it is used as a
    // size.
    tMemoryObjectWriter writer;
    i32 code = 0;
    writer.writeU32(7, code);
    writer.writeU32(0xFFFFFFFFu, code);
    writer.writeU8(1, code);
    ASSERT_EQ(code, 0);
    const std::vector<u8> bytes = writer.getBytes();

    tDigitalDataSpecification target;
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    {
        // An allocation would fail here and report -50352 instead.
        tScopedFaultInjection fail(1, tScopedFaultInjection::kFailOnce);
        target.readExternal(reader, code);
    }
    EXPECT_EQ(code, kStatusStreamLengthBeyondEnd);
    tStatus2 status;
    EXPECT_EQ(target.getBitMask(status), nullptr);
    EXPECT_EQ(target.getPrimitiveID(status), 0xFFFFFFFFu);
}

TEST(DigitalDataSpecificationStoredForm, MaskWithoutMemoryFailsAndKeepsTheObject)
{
    const u8 mask[2] = {1, 2};
    tStatus2 status;
    const std::vector<u8> bytes = storedForm(tDigitalDataSpecification(7, 0, mask, 2, status));
    tDigitalDataSpecification target;
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    {
        // The width is true here, so the read passes the length check and meets the failing
        // allocation. The block keeps the injection to this one call; the stored bytes, which need
        // memory too, are made before it.
        tScopedFaultInjection fail(1, tScopedFaultInjection::kFailOnce);
        target.readExternal(reader, code);
    }
    EXPECT_EQ(code, kStatusOutOfMemory);
    EXPECT_EQ(target.getPrimitiveID(status), 0xFFFFFFFFu);
    EXPECT_EQ(target.getBitMask(status), nullptr);
}

TEST(DigitalDataSpecificationStoredForm, NothingHappensWithAnErrorStatus)
{
    const u8 mask[1] = {1};
    tStatus2 status;
    const tDigitalDataSpecification spec(7, 0, mask, 1, status);
    tMemoryObjectWriter writer;
    // A new writer may already hold bytes of its own, so an unchanged size, not a size of 0, shows
    // that nothing was written.
    const std::size_t headerSize = writer.getBytes().size();
    i32 code = -5;
    spec.writeExternal(writer, code);
    EXPECT_EQ(writer.getBytes().size(), headerSize);

    // storedForm() uses its own status, so these bytes are complete although code still holds -5.
    const std::vector<u8> bytes = storedForm(spec);
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    tDigitalDataSpecification target;
    target.readExternal(reader, code);
    EXPECT_EQ(code, -5);
    EXPECT_EQ(target.getPrimitiveID(status), 0xFFFFFFFFu);
    // The reader has passed the leading bytes when it is constructed; what remains must be the
    // values, all unread.
    EXPECT_EQ(reader.getRemainingBytes(), bytes.size() - headerSize);
}

TEST(TerminalSpecifierStoredForm, ThreeWordsInOrderAndBack)
{
    tStatus2 status;
    // Three different numbers, so two words in the wrong order would be noticed.
    const tTerminalSpecifier spec(tTerminalType{12}, 34, 56, status);
    tMemoryObjectWriter writer;
    i32 code = 0;
    spec.writeExternal(writer, code);
    const std::vector<u8> bytes = writer.getBytes();

    tMemoryObjectReader words(bytes.data(), bytes.size());
    EXPECT_EQ(words.readU32(code), 12u);
    EXPECT_EQ(words.readU32(code), 34u);
    EXPECT_EQ(words.readU32(code), 56u);
    EXPECT_EQ(words.getRemainingBytes(), 0u);

    tMemoryObjectReader reader(bytes.data(), bytes.size());
    tTerminalSpecifier fresh;
    fresh.readExternal(reader, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(fresh.getTerminalType(status), tTerminalType{12});
    EXPECT_EQ(fresh.getPrimitiveID(status), 34u);
    EXPECT_EQ(fresh.getRawDataWidth(status), 56u);

    // Cut short, it fails and leaves the object as it was; with an error it reads nothing.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        tTerminalSpecifier target(tTerminalType{1}, 2, 3, status);
        tMemoryObjectReader cut(bytes.data(), size);
        // Starts at 0 in each round, because a read that is given an error does nothing and the
        // later cuts would go untested.
        i32 cutCode = 0;
        target.readExternal(cut, cutCode);
        EXPECT_LT(cutCode, 0);
        EXPECT_EQ(target.getTerminalType(status), tTerminalType{1});
        EXPECT_EQ(target.getPrimitiveID(status), 2u);
        EXPECT_EQ(target.getRawDataWidth(status), 3u);
    }
    tMemoryObjectReader untouched(bytes.data(), bytes.size());
    // Measured after construction and compared after the call, so only what readExternal itself
    // consumed would count.
    const u64 before = untouched.getRemainingBytes();
    i32 failed = -1;
    fresh.readExternal(untouched, failed);
    EXPECT_EQ(untouched.getRemainingBytes(), before);
}

} // namespace
