// A reference to one memory block: allocation with alignment, external memory, page locking.
#include "wold/memory/tMemBlockReferenceBase.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/memory/memory.h"
#include "wold/memory/tPageLockRegistry.h"

#include <cstdint>

namespace {

void raise(i32* status, i32 code) noexcept
{
    if (status != nullptr)
        *status = mergeStatusCodes(*status, code);
}

// A null status counts as no earlier error, so the operation goes ahead.
bool failed(const i32* status) noexcept
{
    return status != nullptr && *status < 0;
}

} // namespace

tMemBlockReferenceBase::~tMemBlockReferenceBase()
{
    free();
}

// The members' default initializers have already made this reference empty, so there is nothing to
// release first.
tMemBlockReferenceBase::tMemBlockReferenceBase(tMemBlockReferenceBase&& other) noexcept
{
    _takeFrom(other);
}

tMemBlockReferenceBase& tMemBlockReferenceBase::operator=(tMemBlockReferenceBase&& other) noexcept
{
    // Without this check a self-move would free the block before taking it over.
    if (this != &other) {
        free();
        _takeFrom(other);
    }
    return *this;
}

// Overwrites the members without releasing them, so this reference must be empty on entry. The
// page lock moves as a mere flag, because the locked range stays the same; clearing other keeps
// its destructor from unlocking or freeing the block a second time.
void tMemBlockReferenceBase::_takeFrom(tMemBlockReferenceBase& other) noexcept
{
    _allocation = other._allocation;
    _pointer = other._pointer;
    _size = other._size;
    _accessFlags = other._accessFlags;
    _locked = other._locked;
    other._allocation = nullptr;
    other._pointer = nullptr;
    other._size = 0;
    other._accessFlags = 0;
    other._locked = false;
}

void tMemBlockReferenceBase::allocate(std::size_t size, i32* status, u32 flags,
                                      u32 alignment) noexcept
{
    if (failed(status))
        return;
    // A power of two has a single bit set, so clearing its lowest bit gives 0: 64 & 63 is 0, but
    // 48 & 47 is 32.
    const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
    if ((flags & ~static_cast<u32>(kMemAllocationKnownFlags)) != 0 || !powerOfTwo ||
        alignment > kMaximumAlignment) {
        raise(status, kStatusInvalidParameter);
        return;
    }
    // Only after the argument checks, so a refused call keeps the old block; from here on a
    // failure leaves the reference empty.
    free();

    // The platform block is aligned to kMemMinimumAlignment, so a stricter alignment is reached
    // by at most alignment - kMemMinimumAlignment bytes of padding.
    const std::size_t padding =
        alignment > kMemMinimumAlignment ? alignment - kMemMinimumAlignment : 0;
    // Keeps size + padding from wrapping around to a small allocation.
    if (size > SIZE_MAX - padding) {
        raise(status, kStatusOutOfMemory);
        return;
    }
    // A local code, so that a failure is noticed below even when the caller passed a null status.
    i32 code = 0;
    // The page-lock flag is held back: lockBlock locks just the described range, without the
    // padding, and records it in _locked. Otherwise _memDelete would manage a second lock of its
    // own.
    void* allocation =
        _memNewUsingCRT(size + padding, flags & ~static_cast<u32>(kMemAllocationPageLocked), &code);
    if (allocation == nullptr) {
        raise(status, code);
        return;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(allocation);
    // Rounds up to the next multiple of alignment. With alignment 64 and start 0x1010 the result
    // is 0x1040, which uses all 48 bytes of padding.
    const std::uintptr_t aligned = (start + (alignment - 1)) & ~std::uintptr_t{alignment - 1};
    _allocation = allocation;
    _pointer = reinterpret_cast<void*>(aligned);
    _size = size;
    _accessFlags = 0;

    if ((flags & kMemAllocationPageLocked) != 0) {
        lockBlock(&code);
        // lockBlock has left _locked false, so free only returns the memory.
        if (code < 0) {
            free();
            raise(status, code);
        }
    }
}

void tMemBlockReferenceBase::free() noexcept
{
    // Must come first: the unlock needs _pointer and _size, and the pages must still belong to the
    // block. For external memory _allocation is null and _memDelete does nothing, so calling free
    // on an empty reference is harmless.
    unlockBlock();
    _memDelete(_allocation);
    _allocation = nullptr;
    _pointer = nullptr;
    _size = 0;
    _accessFlags = 0;
}

void tMemBlockReferenceBase::assignExternalPointerNonShared(std::size_t size, void* address,
                                                            i32* status, u32 accessFlags,
                                                            u32 reserved) noexcept
{
    if (failed(status))
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    // The subtraction tests for wrap-around without itself overflowing. These checks precede free,
    // so a refused call keeps the current block.
    if ((address == nullptr && size != 0) || size > UINTPTR_MAX - start || reserved != 0) {
        raise(status, kStatusInvalidParameter);
        return;
    }
    free();
    if (address == nullptr)
        return;
    // _allocation stays null after free, which marks the memory as not owned.
    _pointer = address;
    _size = size;
    _accessFlags = accessFlags;
}

void tMemBlockReferenceBase::lockBlock(i32* status) noexcept
{
    // Already locked is a success without a second registry lock, so a single unlockBlock always
    // undoes it.
    if (failed(status) || _locked)
        return;
    if (_pointer == nullptr) {
        raise(status, kStatusInvalidHandle);
        return;
    }
    const i32 code = tPageLockRegistry::instance().lock(_pointer, _size);
    if (code < 0) {
        raise(status, code);
        return;
    }
    _locked = true;
}

void tMemBlockReferenceBase::unlockBlock() noexcept
{
    if (!_locked)
        return;
    // Has to pass the same range that was locked, so _pointer and _size must not change while
    // _locked is set.
    tPageLockRegistry::instance().unlock(_pointer, _size);
    _locked = false;
}

void* tMemBlockReferenceBase::getPageLockedPointer(i32* status) const noexcept
{
    if (failed(status))
        return nullptr;
    if (!_locked) {
        raise(status, kStatusInvalidHandle);
        return nullptr;
    }
    return _pointer;
}
