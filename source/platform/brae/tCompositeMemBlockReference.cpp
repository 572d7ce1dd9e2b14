// The blocks of a circular buffer's memory and the cursor that walks them.
#include "brae/tCompositeMemBlockReference.h"

#include "brae/braeStatus.h"
#include "wold/memory/memory.h"

#include <new>

namespace nBRAE100 {

namespace {

// Manages an array of memory block references together with each block's starting offset, and
// turns buffer offsets into addresses for cursors. The ways of filling it, allocateBlocks,
// assignExternal and assignView, drop the old contents with free, get the array from
// _reserveBlocks, fill the blocks and set _totalSize last. The cursor methods only read that
// array: setCursor and moveCursor find a block's start by adding up sizes, while setCursorToBlock
// takes it from _blockOffsets. Cursors hold raw addresses, so refilling or freeing the reference
// leaves earlier cursors stale.
constexpr const char* kComponent = "tarnu";

// The line comes from the caller because __LINE__ written in here would name this helper for every
// error.
void raise(tStatus2& status, i32 code, i32 line) noexcept
{
    status.raise(code, kComponent, __FILE__, line);
}

} // namespace

tCompositeMemBlockReference::tCompositeMemBlockReference(tStatus2& /*status*/) noexcept {}

tCompositeMemBlockReference::~tCompositeMemBlockReference()
{
    free();
}

// Callers run free first, since the old array pointer is simply overwritten. On failure no member
// changes and the allocator's own code is dropped; the callers raise kStatusOutOfMemory instead.
bool tCompositeMemBlockReference::_reserveBlocks(u32 count) noexcept
{
    // One allocation holds the references and, behind them, their buffer offsets.
    const std::size_t referenceBytes = sizeof(tMemBlockReferenceBase) * count;
    const std::size_t offsetBytes = sizeof(u64) * count;
    i32 code = 0;
    void* memory = _memNewUsingCRT(referenceBytes + offsetBytes, kMemAllocationPlain, &code);
    if (memory == nullptr)
        return false;
    _blocks = static_cast<tMemBlockReferenceBase*>(memory);
    // The memory is raw, so each reference is constructed in place; free runs the matching
    // destructors.
    for (u32 i = 0; i < count; ++i)
        new (&_blocks[i]) tMemBlockReferenceBase();
    _blockOffsets = reinterpret_cast<u64*>(static_cast<u8*>(memory) + referenceBytes);
    for (u32 i = 0; i < count; ++i)
        _blockOffsets[i] = 0;
    _blockCount = count;
    _totalSize = 0;
    return true;
}

void tCompositeMemBlockReference::free() noexcept
{
    // The destructors must run before the array that holds the references is released. The offsets
    // sit in the same allocation and need no delete of their own.
    for (u32 i = 0; i < _blockCount; ++i)
        _blocks[i].~tMemBlockReferenceBase();
    _memDelete(_blocks);
    _blocks = nullptr;
    _blockOffsets = nullptr;
    _blockCount = 0;
    _totalSize = 0;
}

void tCompositeMemBlockReference::allocate(std::size_t size, tStatus2& status, u32 flags,
                                           u32 alignment) noexcept
{
    allocateBlocks(&size, 1, status, flags, alignment);
}

void tCompositeMemBlockReference::allocateBlocks(const std::size_t* sizes, u32 count,
                                                 tStatus2& status, u32 flags,
                                                 u32 alignment) noexcept
{
    if (status.isFatal())
        return;
    // The old contents go even when the arguments turn out to be invalid, so an error leaves the
    // reference empty, not unchanged.
    free();
    if (sizes == nullptr || count == 0) {
        raise(status, kStatusInvalidParameter, __LINE__);
        return;
    }
    // All sizes are checked before the first allocation, so a zero in the last place leaves
    // nothing to undo.
    for (u32 i = 0; i < count; ++i) {
        if (sizes[i] == 0) {
            raise(status, kStatusInvalidParameter, __LINE__);
            return;
        }
    }
    if (!_reserveBlocks(count)) {
        raise(status, kStatusOutOfMemory, __LINE__);
        return;
    }
    // The page lock is applied after allocation, to all blocks at once, so that a failing lock
    // leaves nothing locked behind.
    const bool pageLock = (flags & kMemAllocationPageLocked) != 0;
    const u32 plainFlags = flags & ~static_cast<u32>(kMemAllocationPageLocked);
    u64 offset = 0;
    for (u32 i = 0; i < count; ++i) {
        i32 code = 0;
        _blocks[i].allocate(sizes[i], &code, plainFlags, alignment);
        // Only a negative code stops the loop. free then destroys all count references, including
        // those after i, which were constructed but never allocated.
        if (code < 0) {
            free();
            status.raise(code, kComponent, __FILE__, __LINE__);
            return;
        }
        // Sizes 100, 50 and 200 give the offsets 0, 100 and 150 and a total of 350.
        _blockOffsets[i] = offset;
        offset += sizes[i];
    }
    _totalSize = offset;
    if (pageLock) {
        _pageLock(status);
        // The status was not fatal on entry, so a fatal one here comes from the lock; the blocks
        // are given up with it.
        if (status.isFatal())
            free();
    }
}

void tCompositeMemBlockReference::assignExternal(void* address, std::size_t size,
                                                 tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    free();
    if (address == nullptr || size == 0) {
        raise(status, kStatusInvalidParameter, __LINE__);
        return;
    }
    if (!_reserveBlocks(1)) {
        raise(status, kStatusOutOfMemory, __LINE__);
        return;
    }
    i32 code = 0;
    // The offset of block 0 needs no assignment, as _reserveBlocks has already set it to 0.
    _blocks[0].assignExternalPointerNonShared(size, address, &code, 0, 0);
    if (code < 0) {
        free();
        status.raise(code, kComponent, __FILE__, __LINE__);
        return;
    }
    _totalSize = size;
}

void tCompositeMemBlockReference::assignView(const tCompositeMemBlockReference& source,
                                             tStatus2& status) noexcept
{
    // Self-assignment has to stop here: free would destroy the very blocks that are about to be
    // copied.
    if (status.isFatal() || &source == this)
        return;
    free();
    // Viewing an empty reference is no error and gives an empty view.
    if (source._blockCount == 0)
        return;
    if (!_reserveBlocks(source._blockCount)) {
        raise(status, kStatusOutOfMemory, __LINE__);
        return;
    }
    for (u32 i = 0; i < source._blockCount; ++i) {
        i32 code = 0;
        // Address, size and access flags are taken as they are now; refilling source later does
        // not update this view.
        _blocks[i].assignExternalPointerNonShared(source._blocks[i].getBlockSize(),
                                                  source._blocks[i].getPointer(), &code,
                                                  source._blocks[i].getAccessFlags(), 0);
        if (code < 0) {
            free();
            status.raise(code, kComponent, __FILE__, __LINE__);
            return;
        }
        _blockOffsets[i] = source._blockOffsets[i];
    }
    _totalSize = source._totalSize;
}

void tCompositeMemBlockReference::_pageLock(tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    for (u32 i = 0; i < _blockCount; ++i) {
        i32 code = 0;
        _blocks[i].lockBlock(&code);
        if (code < 0) {
            // Block i itself was not locked, so only those before it are undone: a failure at
            // block 2 unlocks blocks 0 and 1.
            for (u32 j = 0; j < i; ++j)
                _blocks[j].unlockBlock();
            status.raise(code, kComponent, __FILE__, __LINE__);
            return;
        }
    }
}

void tCompositeMemBlockReference::_pageUnlock() noexcept
{
    for (u32 i = 0; i < _blockCount; ++i)
        _blocks[i].unlockBlock();
}

u8* tCompositeMemBlockReference::getBlockPointer(u32 index, tStatus2& status) const noexcept
{
    if (status.isFatal())
        return nullptr;
    if (index >= _blockCount) {
        raise(status, kStatusPositionBeforeStart, __LINE__);
        return nullptr;
    }
    return static_cast<u8*>(_blocks[index].getPointer());
}

std::size_t tCompositeMemBlockReference::getBlockSize(u32 index, tStatus2& status) const noexcept
{
    if (status.isFatal())
        return 0;
    if (index >= _blockCount) {
        raise(status, kStatusPositionBeforeStart, __LINE__);
        return 0;
    }
    return _blocks[index].getBlockSize();
}

// Does no range check: callers make sure that index is below _blockCount. The cursor lands on the
// block's first byte, and setCursor and moveCursor then advance current from there.
void tCompositeMemBlockReference::_loadBlock(tCursor& cursor, u32 index,
                                             u64 blockBufferOffset) const noexcept
{
    u8* start = static_cast<u8*>(_blocks[index].getPointer());
    cursor.blockIndex = index;
    cursor.blockBufferOffset = blockBufferOffset;
    cursor.start = start;
    cursor.current = start;
    cursor.end = start + _blocks[index].getBlockSize();
}

void tCompositeMemBlockReference::setCursorToBlock(tCursor& cursor, u32 index,
                                                   tStatus2& status) const noexcept
{
    if (status.isFatal())
        return;
    if (index >= _blockCount) {
        raise(status, kStatusPositionBeforeStart, __LINE__);
        return;
    }
    _loadBlock(cursor, index, _blockOffsets[index]);
}

void tCompositeMemBlockReference::setCursor(tCursor& cursor, u64 bufferOffset,
                                            tStatus2& status) const noexcept
{
    if (status.isFatal())
        return;
    // The block count needs its own test: offset 0 on an empty reference passes the size test, and
    // a block that does not exist would be loaded.
    if (_blockCount == 0 || bufferOffset > _totalSize) {
        raise(status, kStatusPositionBeforeStart, __LINE__);
        return;
    }
    // Walk the block sizes from block 0; an offset on a boundary belongs to the following block,
    // the end of the buffer to the end of the last one.
    u32 index = 0;
    u64 blockStart = 0;
    // With sizes 100, 50 and 200, offset 100 steps on to the first byte of block 1. Offset 350
    // stops in block 2 because no block follows, and lands 200 bytes in, on its end.
    while (index + 1 < _blockCount && bufferOffset >= blockStart + _blocks[index].getBlockSize()) {
        blockStart += _blocks[index].getBlockSize();
        ++index;
    }
    _loadBlock(cursor, index, blockStart);
    cursor.current = cursor.start + (bufferOffset - blockStart);
}

void tCompositeMemBlockReference::moveCursor(tCursor& cursor, i64 delta,
                                             tStatus2& status) const noexcept
{
    if (status.isFatal())
        return;
    // The cursor must have been placed by this reference in its present state; the subtraction
    // below relies on an offset no larger than _totalSize.
    const u64 offset = cursor.getBufferOffset();
    if (delta >= 0) {
        const u64 forward = static_cast<u64>(delta);
        if (forward > _totalSize - offset) {
            raise(status, kStatusPositionBeforeStart, __LINE__);
            return;
        }
        // The common case stays inside the block and touches nothing else.
        if (forward < cursor.getBytesLeftInBlock()) {
            cursor.current += forward;
            return;
        }
        // With sizes 100, 50 and 200, moving from 90 by 70 uses up 10 bytes here and leaves 60.
        // Block 1 takes 50 of them, and the last 10 lead into block 2, which starts at 150, so the
        // cursor stands at 160.
        u64 left = forward - cursor.getBytesLeftInBlock();
        u32 index = cursor.blockIndex;
        u64 blockStart = cursor.blockBufferOffset + static_cast<u64>(cursor.end - cursor.start);
        while (index + 1 < _blockCount) {
            ++index;
            const u64 size = _blocks[index].getBlockSize();
            // The last block also accepts left equal to its size, which is the end of the buffer;
            // in an earlier block that case carries over to the next block with left at 0.
            if (left < size || index + 1 == _blockCount) {
                _loadBlock(cursor, index, blockStart);
                cursor.current = cursor.start + left;
                return;
            }
            left -= size;
            blockStart += size;
        }
        // The last block: the cursor rests on the end of the buffer.
        cursor.current = cursor.end;
        return;
    }
    // Adding 1 before negating keeps the smallest i64 from overflowing: -5 becomes 4 and then 5,
    // and the minimum becomes 2^63 in unsigned arithmetic.
    const u64 back = static_cast<u64>(-(delta + 1)) + 1;
    if (back > offset) {
        raise(status, kStatusPositionBeforeStart, __LINE__);
        return;
    }
    const u64 inBlock = static_cast<u64>(cursor.current - cursor.start);
    // Equality is allowed here, as it puts the cursor on the block's first byte.
    if (back <= inBlock) {
        cursor.current -= back;
        return;
    }
    // Going back past the block's start walks again from block 0. From 160 by -70, only 10 bytes
    // lie behind the cursor in block 2, so setCursor gets 90 and finds block 0.
    setCursor(cursor, offset - back, status);
}

} // namespace nBRAE100
