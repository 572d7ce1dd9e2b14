// The primitives within one process: every element type through the pipe, ownership of twin
// positions, the checks of control 256, the edge cases of the lifecycle and teardown in every
// order.
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "shared/tBufferPrimitiveLink.h"
#include "shared/tBufferWriterPrimitiveSupervisor.h"
#include "tPrimitivePipe.h"
#include "tarn/shared/tSharedAddressBlock.h"
#include "wold/memory/memory.h"

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

namespace {

using namespace nTARN100;
using namespace nTARN100::test;

// The fixture is empty because the pipe's own type depends on the element type, so the test body
// builds its pipe from TypeParam. The template exists only so that the typed suite can instantiate
// the test once for each entry of the type list.
template <typename T>
class PrimitivePipe : public ::testing::Test
{
};
using tElementTypes = ::testing::Types<u8, i8, u16, i16, u32, i32, f32, f64>;
TYPED_TEST_SUITE(PrimitivePipe, tElementTypes);

// 10^7 elements of the counter pattern, written in arrays on one thread and read on another.
TYPED_TEST(PrimitivePipe, TheCounterPatternArrivesIntact)
{
    using T = TypeParam;
    constexpr u64 kElements = 10'000'000;
    constexpr u32 kChunk = 4096;
    tStatus2 status;
    // The threshold is given in elements, so the same 1024 means 1024 bytes for u8 and 8192 bytes
    // for f64.
    tPrimitivePipe<T> pipe(65536, 1024, false, status);
    pipe.build(status);
    ASSERT_EQ(status.getCode(), 0) << status.getCode();
    nBRAE100::tBufferWriter<T>* writer = pipe.writer();
    nBRAE100::tBufferReader<T>* reader = pipe.reader();
    ASSERT_NE(writer, nullptr);
    ASSERT_NE(reader, nullptr);
    // The producer has a status of its own because two threads must not write one status object at
    // the same time. The main thread looks at it only after the join.
    tStatus2 writeStatus;
    std::thread producer([&] {
        std::vector<T> chunk(kChunk);
        for (u64 done = 0; done < kElements && writeStatus.isNotFatal();) {
            // 10,000,000 is 2441 full chunks of 4096 and a last one of 1664, so the final round
            // also covers a transfer shorter than the chunk.
            const u32 count = static_cast<u32>(std::min<u64>(kChunk, kElements - done));
            for (u32 i = 0; i < count; ++i)
                chunk[i] = counterValue<T>(done + i);
            u32 written = 0;
            // writeArray may accept fewer elements than it was offered, so the loop resumes behind
            // the part already taken. The status belongs in the condition because a fatal failure
            // would otherwise leave written short of count and the loop would never end.
            while (written < count && writeStatus.isNotFatal())
                written += writer->writeArray(chunk.data() + written, count - written, writeStatus);
            done += count;
        }
        // 10,000,000 leaves 640 elements over a multiple of the 1024-element threshold. Without
        // the explicit flush that tail could stay unpublished, and the reader could wait for
        // elements that are already in the buffer.
        writer->flushPosition(writeStatus);
    });
    std::vector<T> chunk(kChunk);
    u64 mismatches = 0;
    u64 received = 0;
    while (received < kElements && status.isNotFatal()) {
        // The request is capped at what is still missing, so the last read never asks for elements
        // that the producer will not write, and received cannot pass kElements.
        const u32 wanted = static_cast<u32>(std::min<u64>(kChunk, kElements - received));
        const u32 got = reader->readArray(chunk.data(), wanted, status);
        // Each value is compared with the pattern at its absolute index, received + i. A lost or
        // repeated stretch therefore shows up as mismatches, just as damaged data does. Only the
        // got elements are checked, since the rest of the chunk holds old data.
        for (u32 i = 0; i < got; ++i)
            mismatches += chunk[i] != counterValue<T>(received + i) ? 1 : 0;
        received += got;
    }
    // The join must come before writeStatus is read and before teardown, because the producer uses
    // both the status and the writer until it returns.
    producer.join();
    EXPECT_EQ(writeStatus.getCode(), 0);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(received, kElements);
    EXPECT_EQ(mismatches, 0u);
    tStatus2 teardown;
    pipe.task.teardown(teardown);
    EXPECT_EQ(teardown.getCode(), 0);
}

// The threshold is configured in elements but kept in bytes: 4 elements of 8 bytes give 32. The
// test then follows the next publish point while the writes stay below it, cross it and land
// exactly on the one after.
TEST(PrimitivePipeEdges, AnF64WriterWithThreshold4PublishesEvery32Bytes)
{
    tStatus2 status;
    tPrimitivePipe<f64> pipe(4096, 4, false, status);
    pipe.build(status);
    ASSERT_EQ(status.getCode(), 0);
    auto* writer = nBECK100::identityCast<tBufferWriterPrimitiveSupervisor<f64>>(
        pipe.task.getSupervisor(kWriterID));
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->getAccessor()->getSyncThreshold(), 32u);
    EXPECT_EQ(writer->getAccessor()->getSampleBytes(), 8u);
    const f64 values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Three elements are 24 bytes, short of the first publish point at 32, so that point must not
    // move.
    EXPECT_EQ(pipe.writer()->writeArray(values, 3, status), 3u);
    EXPECT_EQ(writer->getAccessor()->getNextPublishPoint(), 32u);
    // Five more elements bring the total to 64 bytes. That passes the point at 32 and reaches the
    // one at 64, so the record must show 64 and the next point must be 64 + 32 = 96, with no flush
    // needed.
    EXPECT_EQ(pipe.writer()->writeArray(values + 3, 5, status), 5u);
    EXPECT_EQ(writer->getAccessor()->getNextPublishPoint(), 96u);
    EXPECT_EQ(pipe.adapter(kWritePositionID)->readRecord(status).position, 64u);
    EXPECT_EQ(status.getCode(), 0);
}

// The product of elements and width must fit in 32 bits. 0x20000000 * 8 is 0x100000000, which
// would wrap to 0, so it is clamped to the maximum; 0x1FFFFFFF * 8 is 0xFFFFFFF8, the largest
// product for width 8 that still fits and is returned unchanged.
TEST(PrimitivePipeEdges, HugeThresholdsSaturate)
{
    EXPECT_EQ(tBufferPrimitiveLink::thresholdBytes(0xFFFFFFFFu, 8), 0xFFFFFFFFu);
    EXPECT_EQ(tBufferPrimitiveLink::thresholdBytes(0x20000000u, 8), 0xFFFFFFFFu);
    EXPECT_EQ(tBufferPrimitiveLink::thresholdBytes(0x1FFFFFFFu, 8), 0xFFFFFFF8u);
    EXPECT_EQ(tBufferPrimitiveLink::thresholdBytes(4, 8), 32u);
}

// Both bad configurations can be described and added without an error; it is build that has to
// refuse them. The task is assembled by hand here so that a case can pair settings with a
// supervisor class of a different element type.
TEST(PrimitivePipeEdges, RefusedConfigurations)
{
    struct tCase
    {
        const char* what;
        u32 memoryBytes;
        const char* writerClass; // null: the name the settings give
        i32 expected;
    };
    const tCase cases[] = {
        {"memory of 0 bytes", 0, nullptr, -50001},
        {"a writer for f64 given u8 settings", 4096,
         "nTARN100::tBufferWriterPrimitiveSupervisor<f64>", -50001},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        nGILL100::tTask task(status);
        const tCompositeMemBlockReferencePrimitiveSettings memory(kMemoryID, c.memoryBytes, status);
        task.addPrimitive(memory, memory.getSupervisorClassName(status).c_str(), status);
        // 0xFFFFFFFF as the last ID means that the position names no twin, so both positions stay
        // local to this task.
        const tSharedBufferPositionPrimitiveSettings read(kReadPositionID, kMemoryID, 0xFFFFFFFFu,
                                                          status);
        const tSharedBufferPositionPrimitiveSettings write(kWritePositionID, kMemoryID, 0xFFFFFFFFu,
                                                           status);
        task.addPrimitive(read, read.getSupervisorClassName(status).c_str(), status);
        task.addPrimitive(write, write.getSupervisorClassName(status).c_str(), status);
        const tBufferWriterPrimitiveSettings writer(kReadPositionID, kWritePositionID, kDataTypeU8,
                                                    status, kWriterID, 1);
        const std::string name =
            c.writerClass != nullptr ? c.writerClass : writer.getSupervisorClassName(status);
        task.addPrimitive(writer, name.c_str(), status);
        // A clean status at this point proves that the code expected below comes from build and
        // not from an earlier step.
        ASSERT_EQ(status.getCode(), 0) << c.what;
        task.build(status);
        EXPECT_EQ(status.getCode(), c.expected) << c.what;
    }
}

TEST(PrimitivePipeEdges,
     ALinkedPositionPrimitiveIsNotLinkedTwiceAndControlsOtherThan256ChangeNothing)
{
    tStatus2 status;
    tPrimitivePipe<u32> pipe(4096, 1, false, status);
    pipe.build(status);
    ASSERT_EQ(status.getCode(), 0);
    // The build has already linked this position, so the linkResource call below is a repeated
    // one. It must succeed without replacing the position, because other primitives may already be
    // using the pointer they got from the adapter.
    auto* supervisor = nBECK100::identityCast<tSharedBufferPositionPrimitiveSupervisor>(
        pipe.task.getSupervisor(kReadPositionID));
    tBufferPositionAdapter* adapter = pipe.adapter(kReadPositionID);
    nBRAE100::tBufferPosition* before = adapter->getPosition();
    supervisor->linkResource(status);
    // 255 and 258 are the direct neighbours of the two codes that do act, 256 and 257. 257 is left
    // out because it unmaps a received position. The null blocks also show that an ignored code
    // does not need its parameters.
    for (const u32 code : {1u, 2u, 3u, 4u, 255u, 258u})
        supervisor->control(code, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(adapter->getPosition(), before);
    EXPECT_TRUE(supervisor->isResourceLinked());
}

// The supervisor with its twin named, both in one task, built in either order: the one that
// names the other owns the position, and both reach one record.
TEST(TwinPositions, TheAnnouncingInstanceOwnsThePositionInEitherOrder)
{
    // The baseline is taken once, outside the loop, so pages left locked by the first order would
    // also fail the check of the second.
    const u64 lockedBefore = memGetLockedPageCount();
    for (const bool ownerFirst : {true, false}) {
        tStatus2 status;
        nGILL100::tTask task(status);
        const tCompositeMemBlockReferencePrimitiveSettings memory(kMemoryID, 4096, status);
        task.addPrimitive(memory, memory.getSupervisorClassName(status).c_str(), status);
        // Primitive 10 names 11 as its twin, while 11 names none. Both use the same supervisor
        // class, so this one setting decides which of them owns the position.
        const tSharedBufferPositionPrimitiveSettings owner(10, kMemoryID, 11, status);
        const tSharedBufferPositionPrimitiveSettings twin(11, kMemoryID, 0xFFFFFFFFu, status);
        const char* name = "nTARN100::tSharedBufferPositionPrimitiveSupervisor";
        if (ownerFirst) {
            task.addPrimitive(owner, name, status);
            task.addPrimitive(twin, name, status);
        } else {
            task.addPrimitive(twin, name, status);
            task.addPrimitive(owner, name, status);
        }
        task.build(status);
        ASSERT_EQ(status.getCode(), 0) << ownerFirst;
        auto* ownerSupervisor = nBECK100::identityCast<tSharedBufferPositionPrimitiveSupervisor>(
            task.getSupervisor(10));
        auto* twinSupervisor = nBECK100::identityCast<tSharedBufferPositionPrimitiveSupervisor>(
            task.getSupervisor(11));
        EXPECT_TRUE(ownerSupervisor->ownsPosition());
        EXPECT_FALSE(twinSupervisor->ownsPosition());
        EXPECT_TRUE(twinSupervisor->holdsReceivedPosition());
        auto* ownerAdapter = nBECK100::identityCast<tBufferPositionAdapter>(
            ownerSupervisor->getBufferPositionPtr(status));
        auto* twinAdapter = nBECK100::identityCast<tBufferPositionAdapter>(
            twinSupervisor->getBufferPositionPtr(status));
        ASSERT_NE(twinAdapter->getPosition(), nullptr);
        // Equal adapters are not required, only equal addresses of the shared part: each
        // supervisor has its own adapter, but both must lead to the same record.
        EXPECT_EQ(&ownerAdapter->getPosition()->getShared(),
                  &twinAdapter->getPosition()->getShared());
        EXPECT_TRUE(twinSupervisor->isResourceLinked());
        // A publication on one side is seen on the other.
        ownerAdapter->writeRecord(128, 128, 0, status, 0);
        EXPECT_EQ(twinAdapter->readRecord(status).position, 128u);
        EXPECT_GT(memGetLockedPageCount(), lockedBefore);
        task.teardown(status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(memGetLockedPageCount(), lockedBefore);
    }
}

// The receiver is initialized without a task and is never reserved, so a position can reach it
// only through control 256. A new receiver is made for each test, which lets every test start with
// no position held.
class ReceivedPosition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const tSharedBufferPositionPrimitiveSettings settings(11, kMemoryID, 0xFFFFFFFFu, status);
        receiver.initialize(settings, nullptr, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    tBufferPositionAdapter* adapter()
    {
        return nBECK100::identityCast<tBufferPositionAdapter>(
            receiver.getBufferPositionPtr(status));
    }
    tStatus2 status;
    tSharedBufferPositionPrimitiveSupervisor receiver;
};

TEST_F(ReceivedPosition, TheBlockIsCheckedBeforeAnythingIsMapped)
{
    // The record is real and aligned, so each case below can spoil exactly one property and leave
    // the others valid. It is static so that its address stays good for as long as the receiver
    // could hold it.
    alignas(64) static nBRAE100::tBufferPositionShared shared;
    const u64 good = reinterpret_cast<std::uintptr_t>(&shared);
    // blockBytes decides how much of the message exists: at 4 not even the address fits, at 8 the
    // size is missing, and at 16 both are present, so that the address or size value itself is
    // what gets refused.
    struct tCase
    {
        const char* what;
        u32 blockBytes; // 0: no block at all
        u64 address;
        u64 size;
    };
    const tCase cases[] = {
        {"no block", 0, good, sizeof shared},
        {"a block of one 32-bit address", 4, good, sizeof shared},
        {"a block without the size", 8, good, sizeof shared},
        {"a null address", 16, 0, sizeof shared},
        {"a size of 0", 16, good, 0},
        {"the size of the record alone", 16, good, 56},
        {"a size larger than a shared part", 16, good, 4096},
        {"a misaligned address", 16, good + 8, sizeof shared},
    };
    const u64 lockedBefore = memGetLockedPageCount();
    for (const tCase& c : cases) {
        tStatus2 local;
        nGILL100::tFixedSizeControlParameterBlock block(c.blockBytes == 0 ? 16 : c.blockBytes,
                                                        local);
        // Only the fields that fit are written, so the code checked below comes from control and
        // not from a write past the end of the block.
        if (c.blockBytes >= 8)
            block.writeU64(c.address, local);
        if (c.blockBytes >= 16)
            block.writeU64(c.size, local);
        receiver.control(256, c.blockBytes == 0 ? nullptr : &block, nullptr, local);
        // One receiver goes through all the cases, so a refusal must leave no trace: no position
        // in the adapter and no claim of holding one. Otherwise a later case would start from the
        // state of an earlier one.
        EXPECT_EQ(local.getCode(), -50001) << c.what;
        EXPECT_EQ(adapter()->getPosition(), nullptr) << c.what;
        EXPECT_FALSE(receiver.holdsReceivedPosition()) << c.what;
    }
    EXPECT_EQ(memGetLockedPageCount(), lockedBefore);
}

// The second 256 arrives with no 257 in between, so the receiver has to let go of the first record
// by itself while it takes the second.
TEST_F(ReceivedPosition, ASecond256ReleasesTheFirstAnd257UnmapsOnce)
{
    alignas(64) static nBRAE100::tBufferPositionShared first;
    alignas(64) static nBRAE100::tBufferPositionShared second;
    const u64 lockedBefore = memGetLockedPageCount();
    for (auto* shared : {&first, &second}) {
        nGILL100::tFixedSizeControlParameterBlock block(16, status);
        tSharedAddressBlock::write(block, shared, sizeof *shared, status);
        receiver.control(256, &block, nullptr, status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(&adapter()->getPosition()->getShared(), shared);
    }
    EXPECT_LE(memGetLockedPageCount(), lockedBefore + 2);
    receiver.control(257, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(adapter()->getPosition(), nullptr);
    // Two records were received but only one 257 was sent, so a return to the exact baseline shows
    // that the second 256 had already released the first record.
    EXPECT_EQ(memGetLockedPageCount(), lockedBefore);
    // With nothing held any more, another 257 reports -88709 instead of unmapping again. This
    // comes last because the fixture's status keeps the failure.
    receiver.control(257, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), -88709);
}

TEST(PositionLifecycle, BeforeReserveTheAdapterPointsAtNothingAndWithoutATwinNothingIsAnnounced)
{
    tStatus2 status;
    tSharedBufferPositionPrimitiveSupervisor supervisor;
    // No twin named: reserve and release announce nothing and crash nowhere.
    const tSharedBufferPositionPrimitiveSettings settings(10, kMemoryID, 0xFFFFFFFFu, status);
    supervisor.initialize(settings, nullptr, status);
    auto* adapter =
        nBECK100::identityCast<tBufferPositionAdapter>(supervisor.getBufferPositionPtr(status));
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->getPosition(), nullptr);
    // The expected failure goes into a separate status, so that reserve and release below start
    // from a clean one and the final check covers only them.
    tStatus2 noPosition;
    adapter->readRecord(noPosition);
    EXPECT_EQ(noPosition.getCode(), -50004);
    supervisor.reserveResource(status);
    EXPECT_NE(adapter->getPosition(), nullptr);
    supervisor.releaseResource(status);
    EXPECT_EQ(adapter->getPosition(), nullptr);
    EXPECT_EQ(status.getCode(), 0);
}

// Teardown runs in the reverse of the build order, so every order of adding the primitives is
// one teardown order; a transfer before each teardown makes every pointer matter (ASan).
TEST(PrimitiveTeardown, EveryOrderLeavesNothingBehind)
{
    const u64 lockedBefore = memGetLockedPageCount();
    // The array must start in ascending order: next_permutation returns false after the last
    // arrangement in sorted order, so any other start would skip the arrangements before it.
    std::array<int, 5> order = {0, 1, 2, 3, 4};
    u32 orders = 0;
    do {
        tStatus2 status;
        nGILL100::tTask task(status);
        const tSharedMemBlockReferencePrimitiveSettings memory(kMemoryID, 0xFFFFFFFFu, 4096,
                                                               status);
        const tSharedBufferPositionPrimitiveSettings read(kReadPositionID, kMemoryID, 0xFFFFFFFFu,
                                                          status);
        const tSharedBufferPositionPrimitiveSettings write(kWritePositionID, kMemoryID, 0xFFFFFFFFu,
                                                           status);
        const tBufferReaderPrimitiveSettings reader(kReadPositionID, kWritePositionID, kDataTypeI16,
                                                    status, kReaderID, 1);
        const tBufferWriterPrimitiveSettings writer(kReadPositionID, kWritePositionID, kDataTypeI16,
                                                    status, kWriterID, 1);
        // The settings and the class names below are parallel arrays, so one index from order
        // picks a matching pair.
        const nGILL100::iPrimitiveSettings* all[5] = {&memory, &read, &write, &reader, &writer};
        const std::string names[5] = {
            memory.getSupervisorClassName(status), read.getSupervisorClassName(status),
            write.getSupervisorClassName(status), reader.getSupervisorClassName(status),
            writer.getSupervisorClassName(status)};
        // In many of these orders the reader or writer is added before the memory and positions it
        // refers to. Adding must therefore not need them yet, and build has to find them by ID.
        for (const int index : order)
            task.addPrimitive(*all[index], names[index].c_str(), status);
        task.build(status);
        ASSERT_EQ(status.getCode(), 0);
        auto* writeView = nBECK100::identityCast<iWriteablePrimitiveSupervisor<i16>>(
                              task.getSupervisor(kWriterID))
                              ->getWriteablePtr(status);
        auto* readView =
            nBECK100::identityCast<iReadablePrimitiveSupervisor<i16>>(task.getSupervisor(kReaderID))
                ->getReadablePtr(status);
        const i16 values[3] = {7, -8, 9};
        i16 back[3] = {};
        // With a threshold of 1 element the three values are published without a flush, so the
        // read on the same thread finds them at once and has nothing to wait for.
        EXPECT_EQ(writeView->writeArray(values, 3, status), 3u);
        EXPECT_EQ(readView->readArray(back, 3, status), 3u);
        EXPECT_EQ(back[1], -8);
        task.teardown(status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(memGetLockedPageCount(), lockedBefore);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    // 5! = 120 confirms that the loop really went through every order.
    EXPECT_EQ(orders, 120u);
}

} // namespace
