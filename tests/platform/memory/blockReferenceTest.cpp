// Memory block references: allocation and alignment, external memory, page locks and their nesting.
#include "wold/memory/memory.h"
#include "wold/memory/tMemBlockReferenceBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <linux/capability.h>
#include <ostream>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace {

// Checks tMemBlockReferenceBase, which either owns an allocated block or describes external
// memory, and can lock its pages in both cases. The first part covers alignment, refused
// arguments, replacement, moving and the locked pointer. The page lock tests compare the process's
// locked memory in /proc/self/status before and after each step, since only the kernel's total
// shows whether pages shared by two blocks are still held. They skip where that total cannot be
// seen, and the last one where locking cannot be made to fail.
std::size_t pageSize()
{
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Locked memory of the whole process in kB, or -1 when the kernel does not tell.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARN_MLOCK_IS_NOOP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARN_MLOCK_IS_NOOP 1
#endif
#endif

// -1 when locked memory cannot be observed: the kernel does not report it, or a sanitizer's
// runtime turns mlock into a no-op.
long lockedKilobytes()
{
#ifdef TARN_MLOCK_IS_NOOP
    return -1;
#else
    // Reads line by line until the one with the number is found. Other lines leave the value at
    // -1, so a file without that line gives the same answer as a file that cannot be opened.
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (file == nullptr)
        return -1;
    long kilobytes = -1;
    char line[256];
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        if (std::sscanf(line, "VmLck: %ld kB", &kilobytes) == 1)
            break;
    }
    std::fclose(file);
    return kilobytes;
#endif
}

// The kernel reports kB, so expected changes are converted: with pages of 4096 bytes, 2 pages are
// 8.
long pagesInKilobytes(long pages)
{
    return pages * static_cast<long>(pageSize() / 1024);
}

bool isAligned(const void* pointer, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % alignment == 0;
}

struct tAlignmentCase
{
    std::size_t size;
    u32 alignment;
};

void PrintTo(const tAlignmentCase& c, std::ostream* os)
{
    *os << "size " << c.size << ", alignment " << c.alignment;
}

class tAlignmentTable : public ::testing::TestWithParam<tAlignmentCase>
{
};

TEST_P(tAlignmentTable, BlockHasTheAlignmentAndSizeAsked)
{
    const tAlignmentCase c = GetParam();
    i32 status = 0;
    tMemBlockReferenceBase block;
    block.allocate(c.size, &status, kMemAllocationPlain, c.alignment);
    ASSERT_EQ(status, 0);
    ASSERT_NE(block.getPointer(), nullptr);
    EXPECT_TRUE(isAligned(block.getPointer(), c.alignment));
    // Holds for small requests as well: asking for 1 or 8 still gives the platform's minimum.
    EXPECT_TRUE(isAligned(block.getPointer(), kMemMinimumAlignment));
    EXPECT_EQ(block.getBlockSize(), c.size);
    EXPECT_EQ(block.getPagedPointer(), block.getPointer());
    EXPECT_TRUE(block.ownsBlock());
    EXPECT_FALSE(block.isLocked());
    std::memset(block.getPointer(), 0x5A, c.size); // ASan reports a short block
}

// Size 0 must give a real block with a pointer. The last row is the largest alignment accepted;
// twice that is refused in the next table.
INSTANTIATE_TEST_SUITE_P(
    Alignments, tAlignmentTable,
    ::testing::Values(tAlignmentCase{100, 1}, tAlignmentCase{100, 8}, tAlignmentCase{0, 8},
                      tAlignmentCase{1, 16}, tAlignmentCase{33, 32}, tAlignmentCase{1000, 64},
                      tAlignmentCase{5000, 4096}, tAlignmentCase{1, 4096},
                      tAlignmentCase{10, tMemBlockReferenceBase::kMaximumAlignment}));

struct tBadAllocationCase
{
    u32 flags;
    u32 alignment;
};

void PrintTo(const tBadAllocationCase& c, std::ostream* os)
{
    *os << "flags 0x" << std::hex << c.flags << std::dec << ", alignment " << c.alignment;
}

class tBadAllocationTable : public ::testing::TestWithParam<tBadAllocationCase>
{
};

TEST_P(tBadAllocationTable, IsRefusedAndKeepsTheBlock)
{
    const tBadAllocationCase c = GetParam();
    i32 status = 0;
    tMemBlockReferenceBase block;
    block.allocate(64, &status, 0, 8);
    ASSERT_EQ(status, 0);
    void* before = block.getPointer();
    // The arguments must be judged before the old block is given up, hence the old pointer and the
    // old size of 64 afterwards.
    block.allocate(128, &status, c.flags, c.alignment);
    EXPECT_EQ(status, -50001);
    EXPECT_EQ(block.getPointer(), before);
    EXPECT_EQ(block.getBlockSize(), 64u);
}

// Alignment 0 and the values 3, 12 and 24 are no powers of two; the two large ones are, but lie
// beyond the limit. The last three rows have a good alignment and an unknown flag.
INSTANTIATE_TEST_SUITE_P(
    FlagsAndAlignments, tBadAllocationTable,
    ::testing::Values(tBadAllocationCase{0, 0}, tBadAllocationCase{0, 3}, tBadAllocationCase{0, 12},
                      tBadAllocationCase{0, 24},
                      tBadAllocationCase{0, tMemBlockReferenceBase::kMaximumAlignment * 2},
                      tBadAllocationCase{0, 0x80000000u}, tBadAllocationCase{0x1, 8},
                      tBadAllocationCase{0x8, 8}, tBadAllocationCase{0x40000000u, 8}));

TEST(BlockReference, AllocatingAgainReplacesTheBlock)
{
    i32 status = 0;
    tMemBlockReferenceBase block;
    block.allocate(64, &status, kMemAllocationPlain, 8);
    block.allocate(256, &status, kMemAllocationZeroFill, 8);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(block.getBlockSize(), 256u);
    const auto* bytes = static_cast<const unsigned char*>(block.getPointer());
    for (std::size_t i = 0; i < 256; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    // The first block is freed: LeakSanitizer reports it otherwise.
}

TEST(BlockReference, ImpossibleSizeLeavesItEmpty)
{
    i32 status = 0;
    tMemBlockReferenceBase block;
    block.allocate(64, &status, 0, 8);
    // A failed allocation costs the old block, unlike a refused argument, which keeps it. Room for
    // the alignment would wrap the size: SIZE_MAX - 16 + 4096 is 4079.
    block.allocate(SIZE_MAX - 16, &status, 0, 4096);
    EXPECT_EQ(status, -50352);
    EXPECT_EQ(block.getPointer(), nullptr);
    EXPECT_EQ(block.getBlockSize(), 0u);
}

TEST(BlockReference, ExistingErrorDoesNothing)
{
    unsigned char memory[32] = {};
    tMemBlockReferenceBase block;
    i32 status = -50004;
    // All four calls get the same failed status, and afterwards the reference must look as if none
    // of them had been made.
    block.allocate(64, &status, 0, 8);
    block.assignExternalPointerNonShared(sizeof(memory), memory, &status, 0, 0);
    block.lockBlock(&status);
    EXPECT_EQ(block.getPageLockedPointer(&status), nullptr);
    EXPECT_EQ(status, -50004);
    EXPECT_EQ(block.getPointer(), nullptr);
    EXPECT_FALSE(block.isLocked());
}

TEST(BlockReference, ExternalMemoryIsDescribedNotOwned)
{
    unsigned char memory[64] = {};
    i32 status = 0;
    tMemBlockReferenceBase block;
    block.allocate(32, &status, 0, 8); // freed by the assignment (LeakSanitizer checks)
    block.assignExternalPointerNonShared(sizeof(memory), memory, &status, 0x3, 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(block.getPointer(), memory);
    EXPECT_EQ(block.getPagedPointer(), memory);
    EXPECT_EQ(block.getBlockSize(), sizeof(memory));
    EXPECT_EQ(block.getAccessFlags(), 0x3u);
    EXPECT_FALSE(block.ownsBlock());
    block.free(); // only forgets it: freeing stack memory would be reported by ASan
    EXPECT_EQ(block.getPointer(), nullptr);
    EXPECT_EQ(block.getBlockSize(), 0u);
}

struct tBadExternalCase
{
    std::size_t size;
    // Held as a number, since some rows need addresses where no object lies; the test turns it
    // into a pointer only for the call.
    std::uintptr_t address;
    u32 reserved;
};

void PrintTo(const tBadExternalCase& c, std::ostream* os)
{
    *os << "size " << c.size << ", address 0x" << std::hex << c.address << std::dec << ", reserved "
        << c.reserved;
}

class tBadExternalTable : public ::testing::TestWithParam<tBadExternalCase>
{
};

TEST_P(tBadExternalTable, IsRefusedAndKeepsTheBlock)
{
    const tBadExternalCase c = GetParam();
    i32 status = 0;
    tMemBlockReferenceBase block;
    block.allocate(16, &status, 0, 8);
    void* before = block.getPointer();
    block.assignExternalPointerNonShared(c.size, reinterpret_cast<void*>(c.address), &status, 0,
                                         c.reserved);
    EXPECT_EQ(status, -50001);
    EXPECT_EQ(block.getPointer(), before);
}

// The first two rows are null with a size. In the next two the end of the range wraps: UINTPTR_MAX
// - 0x10 + 0x100 is 0xEF, and 0x1000 + SIZE_MAX is 0xFFF. The last row fails only for its reserved
// argument.
INSTANTIATE_TEST_SUITE_P(NullWrappingReserved, tBadExternalTable,
                         ::testing::Values(tBadExternalCase{1, 0, 0}, tBadExternalCase{4096, 0, 0},
                                           tBadExternalCase{0x100, UINTPTR_MAX - 0x10, 0},
                                           tBadExternalCase{SIZE_MAX, 0x1000, 0},
                                           tBadExternalCase{16, 0x1000, 1}));

TEST(BlockReference, NullExternalOfSizeZeroLeavesItEmpty)
{
    i32 status = 0;
    tMemBlockReferenceBase block;
    block.allocate(16, &status, 0, 8);
    // Null is refused only with a size above 0. With size 0 the call succeeds and still replaces
    // the block held before.
    block.assignExternalPointerNonShared(0, nullptr, &status, 0, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(block.getPointer(), nullptr);
    EXPECT_EQ(block.getBlockSize(), 0u);
}

TEST(BlockReference, PageLockedPointerExistsOnlyWhileLocked)
{
    i32 status = 0;
    tMemBlockReferenceBase block;
    block.lockBlock(&status);
    EXPECT_EQ(status, -50004) << "an empty reference has nothing to lock";

    status = 0;
    block.allocate(100, &status, 0, 8);
    // The block exists but is not locked, so the plain pointer is there and the locked one is
    // refused.
    EXPECT_EQ(block.getPageLockedPointer(&status), nullptr);
    EXPECT_EQ(status, -50004);

    status = 0;
    block.lockBlock(&status);
    block.lockBlock(&status); // a second lock is the same lock
    ASSERT_EQ(status, 0);
    EXPECT_EQ(block.getPageLockedPointer(&status), block.getPointer());
    // One unlock undoes both calls above: locks on one reference are not counted, only those of
    // different references on the same page.
    block.unlockBlock();
    EXPECT_EQ(block.getPageLockedPointer(&status), nullptr);
    EXPECT_EQ(status, -50004);

    status = 0;
    block.allocate(100, &status, kMemAllocationPageLocked, 8);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(block.getPageLockedPointer(&status), block.getPointer());
    // Gives up the lock together with the block, without an unlock first.
    block.free();
    EXPECT_FALSE(block.isLocked());
    EXPECT_EQ(block.getPageLockedPointer(&status), nullptr);
}

TEST(BlockReference, MovingTakesTheBlockAndItsLock)
{
    i32 status = 0;
    tMemBlockReferenceBase first;
    first.allocate(100, &status, kMemAllocationPageLocked, 8);
    ASSERT_EQ(status, 0);
    void* pointer = first.getPointer();

    tMemBlockReferenceBase second(std::move(first));
    // The source must end up empty, or both destructors would free the same block.
    EXPECT_EQ(first.getPointer(), nullptr);
    EXPECT_FALSE(first.isLocked());
    EXPECT_EQ(second.getPointer(), pointer);
    EXPECT_TRUE(second.isLocked());

    tMemBlockReferenceBase third;
    third.allocate(10, &status, 0, 8); // freed by the assignment
    third = std::move(second);
    EXPECT_EQ(third.getPointer(), pointer);
    // The lock has travelled through both moves without being taken again.
    EXPECT_EQ(third.getPageLockedPointer(&status), pointer);
    EXPECT_EQ(status, 0);
}

// mlock does not nest; freeing one locked reference must not unlock a neighbour on its pages.
TEST(PageLock, LocksOfSharedPagesNest)
{
    // Other pages of the process may be locked already, so the checks look at differences from
    // this value.
    const long baseline = lockedKilobytes();
    if (baseline < 0)
        GTEST_SKIP() << "locked memory cannot be observed here";
    const std::size_t page = pageSize();
    i32 status = 0;
    // Declared before the two references into it, so it is destroyed after them and their pages
    // still exist when they let go.
    tMemBlockReferenceBase buffer;
    // Starting on a page boundary makes the offsets below fall on known pages.
    buffer.allocate(4 * page, &status, 0, static_cast<u32>(page));
    ASSERT_EQ(status, 0);
    auto* start = static_cast<unsigned char*>(buffer.getPointer());

    tMemBlockReferenceBase small; // inside page 0
    tMemBlockReferenceBase large; // pages 0 and 1
    // Covers bytes 100 to 299, all in page 0. With pages of 4096 bytes the large one covers 1000
    // to 5095, so it shares page 0 and reaches into page 1.
    small.assignExternalPointerNonShared(200, start + 100, &status, 0, 0);
    large.assignExternalPointerNonShared(page, start + 1000, &status, 0, 0);
    small.lockBlock(&status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(lockedKilobytes(), baseline + pagesInKilobytes(1));
    // Page 0 is locked already, so only page 1 adds to the total.
    large.lockBlock(&status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(lockedKilobytes(), baseline + pagesInKilobytes(2));

    // A bare munlock here would release page 0 although the large block still lies on it.
    small.free();
    EXPECT_EQ(lockedKilobytes(), baseline + pagesInKilobytes(2)) << "page 0 is still held";
    small.assignExternalPointerNonShared(200, start + 100, &status, 0, 0);
    small.lockBlock(&status);
    // The same the other way round: page 1 loses its only holder and drops out, while page 0 stays
    // for the small block.
    large.unlockBlock();
    EXPECT_EQ(lockedKilobytes(), baseline + pagesInKilobytes(1)) << "page 0 is still held";
    small.unlockBlock();
    EXPECT_EQ(lockedKilobytes(), baseline);
}

TEST(PageLock, FreeingALockedAllocationKeepsItsNeighbourLocked)
{
    const long baseline = lockedKilobytes();
    if (baseline < 0)
        GTEST_SKIP() << "locked memory cannot be observed here";
    // Small blocks share pages; with and without the bookkeeping the totals differ.
    i32 status = 0;
    // The heap decides where the blocks lie and how many pages they share, so the totals in
    // between are checked against bounds, and only the end against an exact value.
    void* blocks[8] = {};
    for (void*& block : blocks)
        block = _memNewUsingCRT(64, kMemAllocationPageLocked, &status);
    ASSERT_EQ(status, 0);
    const long allLocked = lockedKilobytes();
    EXPECT_GT(allLocked, baseline);
    for (int i = 0; i < 7; ++i)
        _memDelete(blocks[i]);
    // Every byte of the last block must still be locked: its pages are at least one page.
    EXPECT_GE(lockedKilobytes(), baseline + pagesInKilobytes(1));
    _memDelete(blocks[7]);
    EXPECT_EQ(lockedKilobytes(), baseline);
}

// Takes the process's lock allowance away (soft limit 0, and the capability that bypasses it
// dropped from this thread's effective set) and gives it back afterwards.
class tNoLockAllowance
{
public:
    // Each step can be refused by the system. The flags record what was really changed, so the
    // destructor restores just that, and a real lock attempt decides whether the object is
    // effective.
    tNoLockAllowance()
    {
        if (::getrlimit(RLIMIT_MEMLOCK, &_limit) != 0)
            return;
        rlimit none = _limit;
        // Only the soft limit goes down. The hard limit stays, so that a process without
        // privileges may raise the soft one again afterwards.
        none.rlim_cur = 0;
        if (::setrlimit(RLIMIT_MEMLOCK, &none) != 0)
            return;
        _limitChanged = true;
        _header.version = _LINUX_CAPABILITY_VERSION_3;
        // Zero means the calling thread.
        _header.pid = 0;
        if (::syscall(SYS_capget, &_header, _capabilities) == 0) {
            __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
            // The change is made to a copy; the original set is kept for the destructor to write
            // back.
            std::memcpy(reduced, _capabilities, sizeof(reduced));
            // Capabilities are spread over 32-bit words, so one macro picks the word and the other
            // the bit. The permitted set is left alone: without that bit the thread could not take
            // the capability back.
            reduced[CAP_TO_INDEX(CAP_IPC_LOCK)].effective &= ~CAP_TO_MASK(CAP_IPC_LOCK);
            _capabilitiesChanged = ::syscall(SYS_capset, &_header, reduced) == 0;
        }
        // Only a lock that really fails proves anything.
        static unsigned char probe[1];
        _effective = ::mlock(probe, 1) != 0;
        // The attempt succeeded, so its page has to be released again or it would count as locked
        // from now on.
        if (!_effective)
            ::munlock(probe, 1);
    }
    ~tNoLockAllowance()
    {
        if (_capabilitiesChanged)
            ::syscall(SYS_capset, &_header, _capabilities);
        if (_limitChanged)
            ::setrlimit(RLIMIT_MEMLOCK, &_limit);
    }
    // A copy would restore the limit and the capabilities a second time.
    tNoLockAllowance(const tNoLockAllowance&) = delete;
    tNoLockAllowance& operator=(const tNoLockAllowance&) = delete;

    bool effective() const { return _effective; }

private:
    rlimit _limit{};
    __user_cap_header_struct _header{};
    __user_cap_data_struct _capabilities[_LINUX_CAPABILITY_U32S_3]{};
    bool _limitChanged = false;
    bool _capabilitiesChanged = false;
    bool _effective = false;
};

TEST(PageLock, ExhaustedAllowanceIsReportedAndNothingStays)
{
    const long baseline = lockedKilobytes();
    i32 lockStatus = 0;
    i32 allocateStatus = 0;
    i32 rawStatus = 0;
    // Neither null nor a real block, so the null expected below must come from the call.
    void* raw = reinterpret_cast<void*>(1);
    tMemBlockReferenceBase locked;
    tMemBlockReferenceBase allocated;
    {
        // The results are gathered in this block and checked after it, once the destructor has
        // restored the allowance. Skipping returns from the function and restores it as well.
        tNoLockAllowance noAllowance;
        if (!noAllowance.effective())
            GTEST_SKIP() << "page locks cannot be made to fail here";
        locked.allocate(100, &lockStatus, 0, 8);
        // The allocation before this needs no lock and succeeds, so the error in this status comes
        // from the lock alone.
        locked.lockBlock(&lockStatus);
        allocated.allocate(100, &allocateStatus, kMemAllocationPageLocked, 8);
        raw = _memNewUsingCRT(100, kMemAllocationPageLocked, &rawStatus);
    }
    EXPECT_EQ(lockStatus, -50352);
    EXPECT_FALSE(locked.isLocked());
    EXPECT_NE(locked.getPointer(), nullptr) << "a failed lock keeps the block";
    EXPECT_EQ(allocateStatus, -50352);
    EXPECT_EQ(allocated.getPointer(), nullptr) << "a page-locked allocation is all or nothing";
    EXPECT_EQ(rawStatus, -50352);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(lockedKilobytes(), baseline);

    i32 status = 0;
    // Uses the block that survived the failed lock, so the failure must not have left it marked as
    // locked.
    locked.lockBlock(&status);
    EXPECT_EQ(status, 0) << "locking works again once the allowance is back";
}

} // namespace
