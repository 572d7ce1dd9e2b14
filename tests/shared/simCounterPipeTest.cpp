// The client's reader primitive against the simulated kernel side: the counter writer publishes
// through positions bound to the client's and memory from the shared memory twin. Every element
// type through the pipe, the twin's checks of control 256, and teardown in every order.
#include "brae/tEmbeddedStatusStatusDescription.h"
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "sim/tCounterPattern.h"
#include "sim/tSimulatedCounterWriterSettings.h"
#include "sim/tSimulatedCounterWriterSupervisor.h"
#include "sim/tSimulatedSharedMemoryTwinSettings.h"
#include "sim/tSimulatedSharedMemoryTwinSupervisor.h"
#include "support/tLoadedLibrary.h"
#include "tPrimitivePipe.h"
#include "tarn/shared/tSharedAddressBlock.h"
#include "wold/lib/libraries.h"
#include "wold/memory/memory.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace nTARN100;
using namespace nTARN100::test;
using nTARNSIM100::tCounterPattern;
using nTARNSIM100::tSimulatedCounterWriterSettings;
using nTARNSIM100::tSimulatedCounterWriterSupervisor;
using nTARNSIM100::tSimulatedSharedMemoryTwinSettings;
using nTARNSIM100::tSimulatedSharedMemoryTwinSupervisor;

// Runs a simulated kernel-side counter writer and a client-side buffer reader in one task and
// compares what is read with a known pattern. tTwoSides holds the settings of both halves and adds
// them to a task in six groups, and tClientSide fetches the live objects from the built task. The
// order is settings, groups, build, time-out, control start, reads, teardown. The environment
// loads the simulator library before the first test. Two further sets of tests skip the task and
// drive the memory twin and the counter writer directly, through initialize() and control().
class tSimulatorLibrary : public ::testing::Environment
{
public:
    // A fatal failure here makes GoogleTest skip the tests, so a missing library shows up once,
    // with its code, instead of as a series of failed builds.
    void SetUp() override
    {
        i32 code = 0;
        _library = libLoad(tLibLoadParameters{kLibKindComponent, "libtarn_sim.so", 0}, &code);
        ASSERT_NE(_library, nullptr) << code;
    }
    // The unload code is dropped, so a failed unload does not fail the run.
    void TearDown() override
    {
        i32 code = 0;
        libUnload(_library, &code);
    }

private:
    // Stays null when the load fails.
    iLib* _library = nullptr;
};

// Dynamic initialisation within one source file follows the order of definition, so install() runs
// before the environment below is registered, and both precede the tests.
[[maybe_unused]] const bool kLibraryInstalled = tLoadedLibrary::install();
// GoogleTest takes ownership of the environment and deletes it, so nothing here may do so.
[[maybe_unused]] ::testing::Environment* const kSimulator =
    ::testing::AddGlobalTestEnvironment(new tSimulatorLibrary);

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr u64 kLongRunElements = 1'000'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports sanitizers through __has_feature. The test sits in a nested #if because a compiler
// without that macro could not parse the call on the same line as the defined() check.
constexpr u64 kLongRunElements = 1'000'000;
#else
// Long enough to go round the 65536-byte buffer many times: about 152 rounds for u8 and about 1220
// for f64.
constexpr u64 kLongRunElements = 10'000'000;
#endif
#else
constexpr u64 kLongRunElements = 10'000'000;
#endif

// The client side: shared memory, read and write positions that name their kernel twins, a
// reader. The kernel side: the memory twin, two receiving positions, the counter writer.
enum : u32 {
    kClientMemoryID = 1,
    kClientReadID = 2,
    kClientWriteID = 3,
    kClientReaderID = 4,
    // The kernel side's IDs stay apart from the client's 1 to 4 because both sides live in one
    // task, where getSupervisor() looks a primitive up by its ID alone.
    kTwinMemoryID = 11,
    kKernelReadID = 12,
    kKernelWriteID = 13,
    kCounterWriterID = 15,
};

// The writer's final status. It reaches the reader embedded in the status below, not as the code
// of the read itself.
constexpr i32 kEndOfData = 1;
// The code of the read that ends the stream; the writer's own reason has to be extracted from it.
constexpr i32 kPartnerStopped = 223800;

// The primitives of both sides in groups; a group's primitives are added together.
struct tTwoSides
{
    // One type and one buffer size feed both sides, which have to agree on them. The client's
    // memory and positions name their twins by ID, while the kernel positions carry 0xFFFFFFFF in
    // that place because they name none.
    tTwoSides(u32 type, u32 bufferBytes, u64 elementCount, tStatus2& status)
        : clientMemory(kClientMemoryID, kTwinMemoryID, bufferBytes, status),
          clientRead(kClientReadID, kClientMemoryID, kKernelReadID, status),
          clientWrite(kClientWriteID, kClientMemoryID, kKernelWriteID, status),
          kernelRead(kKernelReadID, kTwinMemoryID, 0xFFFFFFFFu, status),
          kernelWrite(kKernelWriteID, kTwinMemoryID, 0xFFFFFFFFu, status),
          reader(kClientReadID, kClientWriteID, type, status, kClientReaderID, 1024)
    {
        twinMemory.setRuntimePrimitiveID(kTwinMemoryID);
        // Must equal the client's buffer size: the twin refuses an announcement of any other size
        // with -50001.
        twinMemory.size = bufferBytes;
        writer.setRuntimePrimitiveID(kCounterWriterID);
        // The writer works on the kernel positions only; its progress reaches the reader through
        // the client positions bound to them.
        writer.readPositionPrimitiveID = kKernelReadID;
        writer.writePositionPrimitiveID = kKernelWriteID;
        writer.type = type;
        // With 0 the writer runs without end, which the teardown test relies on.
        writer.elementCount = elementCount;
        writer.finalStatus = kEndOfData;
    }

    // Has to match the switch in addGroup(). The default branch adds the writer, so a count raised
    // without a new case would add the writer twice.
    static constexpr u32 kGroups = 6;

    // Eight primitives in six groups keep the permutations affordable: 6! = 720 orders instead of
    // 8! = 40320. It is const, so one set of settings can be added in whatever order a test asks
    // for.
    void addGroup(nGILL100::tTask& task, u32 group, tStatus2& status) const
    {
        const char* position = "nTARN100::tSharedBufferPositionPrimitiveSupervisor";
        switch (group) {
        case 0:
            // The string behind c_str() lives at least to the end of this statement, which covers
            // the call.
            task.addPrimitive(clientMemory, clientMemory.getSupervisorClassName(status).c_str(),
                              status);
            break;
        case 1:
            task.addPrimitive(twinMemory, tSimulatedSharedMemoryTwinSettings::kSupervisorClassName,
                              status);
            break;
        case 2:
            task.addPrimitive(clientRead, position, status);
            task.addPrimitive(clientWrite, position, status);
            break;
        case 3:
            task.addPrimitive(kernelRead, position, status);
            task.addPrimitive(kernelWrite, position, status);
            break;
        case 4:
            task.addPrimitive(reader, reader.getSupervisorClassName(status).c_str(), status);
            break;
        default:
            task.addPrimitive(writer, tSimulatedCounterWriterSettings::kSupervisorClassName,
                              status);
            break;
        }
    }

    // Members are initialised in the order declared here, whatever order the constructor's list
    // has, so keep the two alike.
    tSharedMemBlockReferencePrimitiveSettings clientMemory;
    tSimulatedSharedMemoryTwinSettings twinMemory;
    tSharedBufferPositionPrimitiveSettings clientRead;
    tSharedBufferPositionPrimitiveSettings clientWrite;
    tSharedBufferPositionPrimitiveSettings kernelRead;
    tSharedBufferPositionPrimitiveSettings kernelWrite;
    tBufferReaderPrimitiveSettings reader;
    tSimulatedCounterWriterSettings writer;
};

// The client's view of one built task of both sides.
class tClientSide
{
public:
    // Only a reference is kept, so the task has to outlive this view.
    explicit tClientSide(nGILL100::tTask& task) : _task(task) {}

    // Gives the client's write position (on which the reader waits) a time-out.
    void setTimeout(tTestTimeout& timeout, tStatus2& status)
    {
        // The ASSERT below leaves only this function; the calling test carries on after a failure.
        tBufferPositionAdapter* adapter = positionAdapter(kClientWriteID);
        ASSERT_NE(adapter, nullptr);
        adapter->setTimeout(&timeout, status);
    }
    // Goes from ID to supervisor to adapter with a checked cast at both steps. The local status is
    // dropped, so a failure shows only as a null result.
    tBufferPositionAdapter* positionAdapter(u32 id)
    {
        tStatus2 status;
        auto* supervisor = nBECK100::identityCast<tSharedBufferPositionPrimitiveSupervisor>(
            _task.getSupervisor(id));
        return supervisor == nullptr ? nullptr
                                     : nBECK100::identityCast<tBufferPositionAdapter>(
                                           supervisor->getBufferPositionPtr(status));
    }
    // T must be the type the reader primitive was set up with, because the cast asks for the
    // readable interface of exactly that T.
    template <typename T>
    nBRAE100::tBufferReader<T>* reader()
    {
        tStatus2 status;
        auto* supervisor = nBECK100::identityCast<iReadablePrimitiveSupervisor<T>>(
            _task.getSupervisor(kClientReaderID));
        return supervisor == nullptr ? nullptr : supervisor->getReadablePtr(status);
    }
    // Gives the test the kernel side's own account, its run status and published count, to hold
    // against what the client received.
    tSimulatedCounterWriterSupervisor* counterWriter()
    {
        return nBECK100::identityCast<tSimulatedCounterWriterSupervisor>(
            _task.getSupervisor(kCounterWriterID));
    }

private:
    nGILL100::tTask& _task;
};

template <typename T>
class SimCounterPipe : public ::testing::Test
{
};
using tElementTypes = ::testing::Types<u8, i8, u16, i16, u32, i32, f32, f64>;
TYPED_TEST_SUITE(SimCounterPipe, tElementTypes);

// The counter pattern from the simulated kernel side arrives intact, then the end of the data.
TYPED_TEST(SimCounterPipe, TheCounterPatternFromTheKernelSideArrivesIntact)
{
    using T = TypeParam;
    // Even for f64 a full chunk is 32768 bytes, half of the 65536-byte buffer, so one read never
    // asks for more than the buffer can hold.
    constexpr u32 kChunk = 4096;
    tStatus2 status;
    const tTwoSides sides(tPrimitivePipe<T>::kElementTypeOfPipe(), 65536, kLongRunElements, status);
    nGILL100::tTask task(status);
    for (u32 group = 0; group < tTwoSides::kGroups; ++group)
        sides.addGroup(task, group, status);
    task.build(status);
    ASSERT_EQ(status.getCode(), 0) << status.getCode();
    tClientSide client(task);
    tTestTimeout timeout(120'000); // ends a wait that nothing else ends
    client.setTimeout(timeout, status);
    nBRAE100::tBufferReader<T>* reader = client.reader<T>();
    ASSERT_NE(reader, nullptr);
    // Started last, when the build has been checked, the time-out is in place and the reader is at
    // hand.
    task.controlPrimitive(kCounterWriterID, nGILL100::iPrimitiveSupervisor::kControlStart, nullptr,
                          nullptr, status);
    ASSERT_EQ(status.getCode(), 0);

    std::vector<T> chunk(kChunk);
    u64 received = 0;
    u64 mismatches = 0;
    // The partner's end comes with the reads that still find data; it ends the stream at the
    // first read that finds none.
    tStatus2 end;
    for (;;) {
        // A fresh status for each read, so that the code tested below belongs to this read and not
        // to an earlier one.
        tStatus2 read;
        const u32 got = reader->readArray(chunk.data(), kChunk, read);
        // Elements are compared by their place in the whole stream: after two reads of 4096,
        // chunk[0] must be value(8192). A lost or doubled element therefore shifts everything
        // behind it and shows up as mismatches.
        for (u32 i = 0; i < got; ++i)
            mismatches += chunk[i] != tCounterPattern::value<T>(received + i) ? 1 : 0;
        received += got;
        // Both conditions are needed. A code alone may arrive together with data that still
        // counts, and an empty read without a code is no end.
        if (got == 0 && read.getCode() != 0) {
            end = read;
            break;
        }
    }
    EXPECT_EQ(received, kLongRunElements);
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(end.getCode(), kPartnerStopped);
    tStatus2 partner;
    // The outer code says only that the partner stopped; the embedded one proves that it stopped
    // for its regular end.
    EXPECT_TRUE(nBRAE100::tEmbeddedStatusStatusDescription::extractEmbeddedStatus(end, partner));
    EXPECT_EQ(partner.getCode(), kEndOfData);
    EXPECT_EQ(client.counterWriter()->getRunStatus(), 0);
    EXPECT_EQ(client.counterWriter()->getPublishedElements(), kLongRunElements);
    task.teardown(status);
    EXPECT_EQ(status.getCode(), 0);
}

class SharedMemoryTwin : public ::testing::Test
{
protected:
    // Two pages of 4096 bytes, so one held block adds 2 to the locked page count.
    static constexpr u32 kBytes = 8192;

    void SetUp() override
    {
        tSimulatedSharedMemoryTwinSettings settings;
        settings.size = kBytes;
        twin.initialize(settings, nullptr, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    // Plays the client's part: address and size go into a parameter block, which control 256 hands
    // to the twin.
    void announce(const void* address, u64 size, tStatus2& local)
    {
        nGILL100::tFixedSizeControlParameterBlock block(tSharedAddressBlock::kBytes, local);
        tSharedAddressBlock::write(block, address, size, local);
        twin.control(256, &block, nullptr, local);
    }

    tStatus2 status;
    tSimulatedSharedMemoryTwinSupervisor twin;
    // Page alignment makes a block cover exactly two pages; an unaligned one would touch three and
    // break the page counts. There are two blocks so that a second announcement brings a new
    // address.
    alignas(4096) static inline u8 memory[2][kBytes];
};

TEST_F(SharedMemoryTwin, BadAnnouncementsAreRefusedBeforeAnythingIsMapped)
{
    const u64 good = reinterpret_cast<std::uintptr_t>(&memory[0][0]);
    struct tCase
    {
        const char* what;
        // Decides which fields get written: 4 bytes leave room for neither, 8 for the address, 16
        // for address and size.
        u32 blockBytes; // 0: no block at all
        u64 address;
        u64 size;
    };
    // The last case starts 65 bytes below 2^64, so adding 8192 wraps the end of the range round to
    // 8127.
    const tCase cases[] = {
        {"no block", 0, good, kBytes},
        {"a block of one 32-bit address", 4, good, kBytes},
        {"a block without the size", 8, good, kBytes},
        {"a null address", 16, 0, kBytes},
        {"a size of 0", 16, good, 0},
        {"less than this side expects", 16, good, kBytes - 8},
        {"more than this side expects", 16, good, kBytes + 8},
        {"a range that wraps around", 16, ~u64{0} - 64, kBytes},
    };
    const u64 lockedBefore = memGetLockedPageCount();
    for (const tCase& c : cases) {
        tStatus2 local;
        nGILL100::tFixedSizeControlParameterBlock block(c.blockBytes == 0 ? 16 : c.blockBytes,
                                                        local);
        if (c.blockBytes >= 8)
            block.writeU64(c.address, local);
        if (c.blockBytes >= 16)
            block.writeU64(c.size, local);
        // Makes sure the block itself was built without error, so that the code checked next can
        // only come from control().
        ASSERT_EQ(local.getCode(), 0) << c.what;
        twin.control(256, c.blockBytes == 0 ? nullptr : &block, nullptr, local);
        EXPECT_EQ(local.getCode(), -50001) << c.what;
        // One twin serves the whole table, so a refusal that left something behind would also
        // disturb the cases after it.
        EXPECT_FALSE(twin.holdsMemory()) << c.what;
        EXPECT_TRUE(twin.getCompositeMemBlockReferencePtr(status)->isEmpty()) << c.what;
    }
    EXPECT_EQ(memGetLockedPageCount(), lockedBefore);
}

TEST_F(SharedMemoryTwin, ASecond256ReplacesTheFirstAnd257LeavesNothing)
{
    const u64 lockedBefore = memGetLockedPageCount();
    // The second block is announced with no 257 in between.
    for (const u8* block : {&memory[0][0], &memory[1][0]}) {
        announce(block, kBytes, status);
        ASSERT_EQ(status.getCode(), 0);
        const nBRAE100::tCompositeMemBlockReference* view =
            twin.getCompositeMemBlockReferencePtr(status);
        EXPECT_EQ(view->getTotalSize(), kBytes);
        // The view points at the announced address itself, not at a copy.
        EXPECT_EQ(view->getBlockPointer(0, status), block);
        // Still 2 pages more in the second round, not 4: the first block's pages were unlocked
        // when it was replaced.
        EXPECT_EQ(memGetLockedPageCount(), lockedBefore + kBytes / 4096);
    }
    twin.control(257, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(twin.holdsMemory());
    EXPECT_EQ(memGetLockedPageCount(), lockedBefore);
    // With nothing held any more, a second 257 is an error.
    twin.control(257, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), -88709);
}

TEST(SimCounterWriter, SettingsItCannotServeAreRefused)
{
    struct tCase
    {
        const char* what;
        u32 type;
        u32 chunkElements;
    };
    // Type 6 lies in the gap between 5 (i32) and 8 (f32). The last case uses 9, the valid code of
    // f64, so that only its chunk size can be at fault.
    const tCase cases[] = {
        {"type 6 names no element type", 6, 4096},
        {"the default type, none", 11, 4096},
        {"text elements", 10, 4096},
        {"chunks of 0 elements", 9, 0},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        tSimulatedCounterWriterSettings settings;
        settings.type = c.type;
        settings.chunkElements = c.chunkElements;
        tSimulatedCounterWriterSupervisor writer;
        writer.initialize(settings, nullptr, status);
        EXPECT_EQ(status.getCode(), -50001) << c.what;
    }
}

// Teardown runs in the reverse of the build order, so every order of adding the six groups is
// one teardown order. The writer runs without end and the reader has taken some of its data when
// the teardown comes, so every pointer between the sides matters (ASan).
TEST(SimCounterPipeTeardown, EveryOrderLeavesNothingBehind)
{
    const u64 lockedBefore = memGetLockedPageCount();
    // Must start sorted: next_permutation() returns false after the last order, so a later start
    // would leave out the orders before it.
    std::array<u32, tTwoSides::kGroups> order = {0, 1, 2, 3, 4, 5};
    u32 orders = 0;
    do {
        tStatus2 status;
        const tTwoSides sides(kDataTypeI16, 4096, 0, status);
        nGILL100::tTask task(status);
        for (const u32 group : order)
            sides.addGroup(task, group, status);
        task.build(status);
        ASSERT_EQ(status.getCode(), 0);
        tClientSide client(task);
        tTestTimeout timeout(60'000);
        client.setTimeout(timeout, status);
        task.controlPrimitive(kCounterWriterID, nGILL100::iPrimitiveSupervisor::kControlStart,
                              nullptr, nullptr, status);
        // 3000 elements are 6000 bytes, more than the 4096-byte buffer holds, so the writer has to
        // refill it while the read is under way.
        std::array<i16, 3000> back{};
        EXPECT_EQ(client.reader<i16>()->readArray(back.data(), 3000, status), 3000u);
        EXPECT_EQ(back[2999], tCounterPattern::value<i16>(2999));
        task.teardown(status);
        EXPECT_EQ(status.getCode(), 0);
        // Checked in each round, so that a leaked page is blamed on the order that leaked it.
        EXPECT_EQ(memGetLockedPageCount(), lockedBefore);
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 720u);
}

} // namespace
