// The buffer description between a stream and its dispatcher: the common words a stream fills,
// the block round trip, and the descriptions a dispatcher refuses before it touches an address.
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "streams/tSupervisorBufferDescription.h"
#include "tarn/streams/tBufferDescriptionBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using nTARN100::tBufferDescriptionBlock;
using nTARN100::tSupervisorBufferDescription;
using nTARN100::tSupervisorBusyCells;

// Checks the description that a stream hands to its dispatcher: what build() fills in, how write()
// and take() carry it through a parameter block, and when take() refuses it. The first test uses a
// real buffer and real busy cells and expects identical bytes after the round trip. The second
// starts from a usable description with invented addresses and changes one condition per case.
// take() is also given the record size the dispatcher expects, so it can refuse a description that
// is sound in itself.
TEST(BufferDescription, TheCommonWordsNameTheStreamsObjectsAndRoundTrip)
{
    tStatus2 status;
    nBRAE100::tCompositeMemBlockReference buffer(status);
    buffer.allocate(160, status, 0, 8);
    tSupervisorBusyCells cells;
    cells.allocate(status);
    ASSERT_EQ(status.getCode(), 0);
    tSyncHandle handle{};
    // Only the addresses matter here, so no tBufferPosition is constructed in these bytes. The two
    // rows give two different addresses, both aligned to 64.
    alignas(64) static u8 positions[2][64];
    tSupervisorBufferDescription common;
    common.streamLockHandle = &handle;
    common.buffer = &buffer;
    common.bufferBytes = 160;
    common.sampleBytes = 16;
    common.busyCells = &cells;
    common.readPosition = reinterpret_cast<nBRAE100::tBufferPosition*>(positions[0]);
    common.writePosition = reinterpret_cast<nBRAE100::tBufferPosition*>(positions[1]);
    common.dispatcherArgument0 = 7;
    common.dispatcherArgument1 = 9;
    const tBufferDescriptionBlock description = common.build();
    tStatus2 pointerStatus;
    // Addresses are stored as integers, so they are turned back into pointers before they are
    // compared with the real objects.
    EXPECT_EQ(tBufferDescriptionBlock::pointerAt<u8>(description.bufferAddress),
              buffer.getBlockPointer(0, pointerStatus));
    EXPECT_EQ(
        tBufferDescriptionBlock::pointerAt<nTARN100::tSharedBusyCell>(description.busyCellBAddress),
        cells.get(1));
    EXPECT_EQ(tBufferDescriptionBlock::pointerAt<tSyncHandle>(description.streamLockHandleAddress),
              &handle);
    EXPECT_EQ(description.dispatcherArgument1, 9u);
    EXPECT_EQ(description.word22, 0u) << "the direction's words are left to the stream";

    nGILL100::tFixedSizeControlParameterBlock block(tBufferDescriptionBlock::kBytes, status);
    description.write(block, status);
    ASSERT_EQ(status.getCode(), 0);
    // Comparing raw memory ties the layout of the struct to that of the block: moving a field in
    // only one of them fails here.
    EXPECT_EQ(std::memcmp(block.getBytes(), &description, sizeof description), 0);
    tBufferDescriptionBlock taken;
    // The caller does not rewind between write and take, and take must still read from the first
    // word.
    EXPECT_TRUE(taken.take(block, 16, status));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(std::memcmp(&taken, &description, sizeof description), 0);
    buffer.free();
}

// recordBytes is the size the dispatcher expects, and spoil changes a copy of the usable
// description. A case can use either one: "another record size" leaves the description at 16 and
// expects 8.
struct tRefusal
{
    const char* name;
    u32 recordBytes;
    std::function<void(tBufferDescriptionBlock&)> spoil;
};

TEST(BufferDescription, ADispatcherRefusesWhatItCannotUse)
{
    // The addresses are mere numbers, so take() has to judge them without following them. 0x200C
    // is a multiple of 4 but not of 8 and must be accepted; the misaligned case adds 2, and 0x200E
    // is refused.
    tBufferDescriptionBlock usable;
    usable.bufferAddress = 0x10000;
    usable.bufferBytes = 160;
    usable.sampleBytes = 16;
    usable.busyCellAAddress = 0x2000;
    usable.busyCellBAddress = 0x200C;
    usable.readPositionAddress = 0x3000;
    usable.writePositionAddress = 0x3100;
    // "no record size" sets both sides to 0, so the sizes agree and the refusal must come from the
    // zero itself. A buffer of 15 bytes is one byte short of a single record.
    const tRefusal refusals[] = {
        {"usable", 16, [](tBufferDescriptionBlock&) {}},
        {"no record size", 0, [](tBufferDescriptionBlock& d) { d.sampleBytes = 0; }},
        {"another record size", 8, [](tBufferDescriptionBlock&) {}},
        {"buffer below one record", 16, [](tBufferDescriptionBlock& d) { d.bufferBytes = 15; }},
        {"no buffer", 16, [](tBufferDescriptionBlock& d) { d.bufferAddress = 0; }},
        {"no busy cell", 16, [](tBufferDescriptionBlock& d) { d.busyCellAAddress = 0; }},
        {"misaligned busy cell", 16, [](tBufferDescriptionBlock& d) { d.busyCellBAddress += 2; }},
        {"no stream position", 16, [](tBufferDescriptionBlock& d) { d.readPositionAddress = 0; }},
        {"no dispatcher position", 16,
         [](tBufferDescriptionBlock& d) { d.writePositionAddress = 0; }},
    };
    for (const tRefusal& refusal : refusals) {
        tBufferDescriptionBlock description = usable;
        refusal.spoil(description);
        tStatus2 status;
        nGILL100::tFixedSizeControlParameterBlock block(tBufferDescriptionBlock::kBytes, status);
        description.write(block, status);
        tBufferDescriptionBlock taken;
        const bool accepted = taken.take(block, refusal.recordBytes, status);
        // The expected result hangs on the row's name, so renaming "usable" would turn its
        // expectation round.
        const bool expected = std::strcmp(refusal.name, "usable") == 0;
        EXPECT_EQ(accepted, expected) << refusal.name;
        EXPECT_EQ(status.getCode(), expected ? 0 : -50001) << refusal.name;
    }
    // A block too short for the description fails with the block's own error.
    tStatus2 status;
    nGILL100::tFixedSizeControlParameterBlock shortBlock(tBufferDescriptionBlock::kBytes - 4,
                                                         status);
    tBufferDescriptionBlock taken;
    EXPECT_FALSE(taken.take(shortBlock, 16, status));
    EXPECT_TRUE(status.isFatal());
}

} // namespace
