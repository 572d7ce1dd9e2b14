// Platform allocation: _memNewUsingCRT and _memDelete, and the design of the memory folder.
//
// The pieces of this folder:
// - _memNewUsingCRT / _memDelete: raw blocks. Each block is preceded by a small header that
//   remembers its size and flags, so that _memDelete can undo a page lock without being told.
// - tMemFaultInjector: every allocator asks it once per allocation whether to fail. The test
//   programs route the global operator new through it too, so that library containers fail as
//   well (tests/support/tFaultInjectingNew.cpp).
// - tPageLockRegistry: the single owner of mlock/munlock in the process; it counts locks per
//   page so that overlapping locks nest. Its own mutex guards its map; nothing else is locked.
// - tMemBlockReferenceBase: one reference to one block, owned (allocated here) or external
//   (memory received from elsewhere); it owns at most one page lock on its range.
#include "wold/memory/memory.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/memory/tMemFaultInjector.h"
#include "wold/memory/tPageLockRegistry.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct tBlockHeader
{
    u64 size; // bytes usable by the caller
    u32 flags;
    u32 unused;
};
static_assert(sizeof(tBlockHeader) == kMemMinimumAlignment, "the header keeps the block aligned");

void* fail(i32* status, i32 code) noexcept
{
    if (status != nullptr)
        *status = mergeStatusCodes(*status, code);
    return nullptr;
}

tBlockHeader* headerOf(void* block) noexcept
{
    return reinterpret_cast<tBlockHeader*>(static_cast<unsigned char*>(block) -
                                           sizeof(tBlockHeader));
}

} // namespace

void* _memNewUsingCRT(std::size_t size, u32 flags, i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return nullptr;
    if ((flags & ~static_cast<u32>(kMemAllocationKnownFlags)) != 0)
        return fail(status, kStatusInvalidParameter);
    if (tMemFaultInjector::consumeShouldFail())
        return fail(status, kStatusOutOfMemory);
    if (size > SIZE_MAX - 2 * kMemMinimumAlignment)
        return fail(status, kStatusOutOfMemory);

    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded = (size + kMemMinimumAlignment - 1) & ~(kMemMinimumAlignment - 1);
    void* base = std::aligned_alloc(kMemMinimumAlignment, sizeof(tBlockHeader) + rounded);
    if (base == nullptr)
        return fail(status, kStatusOutOfMemory);
    auto* header = static_cast<tBlockHeader*>(base);
    header->size = size;
    header->flags = flags;
    header->unused = 0;
    void* block = header + 1;

    if ((flags & kMemAllocationZeroFill) != 0)
        std::memset(block, 0, size);
    if ((flags & kMemAllocationPageLocked) != 0) {
        const i32 code = tPageLockRegistry::instance().lock(block, size);
        if (code < 0) {
            std::free(base);
            return fail(status, code);
        }
    }
    return block;
}

void _memDelete(void* block) noexcept
{
    if (block == nullptr)
        return;
    tBlockHeader* header = headerOf(block);
    if ((header->flags & kMemAllocationPageLocked) != 0)
        tPageLockRegistry::instance().unlock(block, static_cast<std::size_t>(header->size));
    std::free(header);
}

u64 memGetLockedPageCount() noexcept
{
    return tPageLockRegistry::instance().getLockedPageCount();
}
