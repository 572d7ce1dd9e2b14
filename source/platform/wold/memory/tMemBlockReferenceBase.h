// A reference to one memory block: allocated and owned, or external memory described by address.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>

// Not thread-safe: one reference is used by one thread at a time. Operations that take a status
// pointer do nothing when *status already holds an error; a null status pointer is allowed and
// then failures are only visible in the reference's state. An operation refused for a bad
// argument changes nothing.
class TARN_PLATFORM_EXPORT tMemBlockReferenceBase
{
public:
    static constexpr u32 kMaximumAlignment = u32{1} << 20; // bytes

    tMemBlockReferenceBase() noexcept = default;
    ~tMemBlockReferenceBase();
    tMemBlockReferenceBase(const tMemBlockReferenceBase&) = delete;
    tMemBlockReferenceBase& operator=(const tMemBlockReferenceBase&) = delete;
    // The moved-from reference is empty; a page lock moves with the block.
    tMemBlockReferenceBase(tMemBlockReferenceBase&& other) noexcept;
    tMemBlockReferenceBase& operator=(tMemBlockReferenceBase&& other) noexcept;

    // Releases what the reference describes, then allocates `size` bytes aligned to `alignment`
    // (a power of two up to kMaximumAlignment; at least kMemMinimumAlignment is always given)
    // with the flags of tMemAllocationFlags. With kMemAllocationPageLocked the block is locked as
    // by lockBlock. Errors: -50001 unknown flag or bad alignment (the old block is kept), -50352
    // no memory or the pages could not be locked (the reference is then empty).
    void allocate(std::size_t size, i32* status, u32 flags, u32 alignment) noexcept;
    // Unlocks, then frees an owned block or forgets external memory; the reference is empty.
    void free() noexcept;
    // Releases what the reference describes, then describes `size` bytes at `address`, memory the
    // reference does not own. Errors: -50001 a null address with a non-zero size, a range that
    // wraps around the address space, or a non-zero reserved word. A null address with size 0
    // leaves the reference empty. accessFlags are kept for the owner of the memory to read back.
    void assignExternalPointerNonShared(std::size_t size, void* address, i32* status,
                                        u32 accessFlags, u32 reserved) noexcept;

    // Page-locks the described memory (owned or external) until unlockBlock or free; locking
    // twice is one lock. Locks of overlapping references nest. Errors: -50004 an empty
    // reference, -50352 the pages could not be locked (the lock allowance is exhausted).
    void lockBlock(i32* status) noexcept;
    void unlockBlock() noexcept;

    // Start of the described memory, null when empty.
    void* getPointer() const noexcept { return _pointer; }
    // The address used for paging; in this process the same as getPointer.
    void* getPagedPointer() const noexcept { return _pointer; }
    // The address of the locked memory; -50004 and null before lockBlock.
    void* getPageLockedPointer(i32* status) const noexcept;
    std::size_t getBlockSize() const noexcept { return _size; }
    u32 getAccessFlags() const noexcept { return _accessFlags; }
    bool isLocked() const noexcept { return _locked; }
    bool ownsBlock() const noexcept { return _allocation != nullptr; }

private:
    void _takeFrom(tMemBlockReferenceBase& other) noexcept;

    void* _allocation = nullptr; // owned block of _memNewUsingCRT; null for external memory
    void* _pointer = nullptr;    // start of the described memory, inside _allocation when owned
    std::size_t _size = 0;       // bytes described
    u32 _accessFlags = 0;
    bool _locked = false; // holds one tPageLockRegistry lock of [_pointer, _pointer + _size)
};
