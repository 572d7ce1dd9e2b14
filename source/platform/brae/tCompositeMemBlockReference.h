// The memory of a circular buffer: one or more memory blocks that together form the buffer.
#pragma once

#include "brae/braeStatus.h"
#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/memory/tMemBlockReferenceBase.h"

#include <cstddef>

namespace nBRAE100 {

// The blocks lie one after the other in buffer offsets: block 0 covers [0, size0), block 1
// [size0, size0 + size1) and so on. A reference either owns its blocks (allocate) or describes
// the blocks of another reference (assignView), which must then outlive it.
//
// A cursor walks the buffer: it names the current block, the buffer offset at which that block
// starts, and the start, current and end address within it. Moving it forward or back crosses
// block boundaries; setCursor walks the block sizes from block 0. A cursor never rests on the end
// of a block when a following block exists: it then stands at the start of that block.
//
// Not thread-safe: one thread configures the reference; afterwards its blocks are only read, so
// any number of cursors on any threads may walk it. Operations do nothing when the status holds
// an error.
class TARN_PLATFORM_EXPORT tCompositeMemBlockReference
{
public:
    struct tCursor
    {
        u32 blockIndex = 0;
        u64 blockBufferOffset = 0; // buffer offset of the current block's first byte
        u8* start = nullptr;       // the current block's first byte
        u8* current = nullptr;     // the byte the cursor stands on
        u8* end = nullptr;         // one past the current block's last byte

        u64 getBufferOffset() const noexcept
        {
            return blockBufferOffset + static_cast<u64>(current - start);
        }
        u64 getBytesLeftInBlock() const noexcept { return static_cast<u64>(end - current); }
    };

    // Empty: no blocks. Nothing can fail; status is only tested.
    explicit tCompositeMemBlockReference(tStatus2& status) noexcept;
    ~tCompositeMemBlockReference();
    tCompositeMemBlockReference(const tCompositeMemBlockReference&) = delete;
    tCompositeMemBlockReference& operator=(const tCompositeMemBlockReference&) = delete;

    // Frees what is held, then allocates one block of size bytes. With the page-lock flag (4) the
    // block is allocated without it and then page-locked. Errors of the platform's memory block.
    void allocate(std::size_t size, tStatus2& status, u32 flags, u32 alignment) noexcept;
    // Frees what is held, then allocates count blocks of the given sizes, in order (a buffer made
    // of several pieces). -50001 for no blocks or a block of 0 bytes; on any error nothing is held.
    void allocateBlocks(const std::size_t* sizes, u32 count, tStatus2& status, u32 flags,
                        u32 alignment) noexcept;
    // Frees what is held, then describes the same blocks as source without owning them. -50352
    // when the list of blocks cannot be copied; nothing is held then.
    void assignView(const tCompositeMemBlockReference& source, tStatus2& status) noexcept;
    // Frees what is held, then describes size bytes at address (memory mapped or owned by
    // somebody else, which must outlive the reference) as one block it does not own. -50001 for
    // a null address or size 0, -50352 without memory for the block list; nothing is held then.
    void assignExternal(void* address, std::size_t size, tStatus2& status) noexcept;
    // Unlocks and frees owned blocks, forgets described ones; the reference is empty.
    void free() noexcept;

    // Page-locks every block (until _pageUnlock or free); on an error none stays locked.
    void _pageLock(tStatus2& status) noexcept;
    void _pageUnlock() noexcept;

    u32 getBlockCount() const noexcept { return _blockCount; }
    bool isEmpty() const noexcept { return _blockCount == 0; }
    // Bytes of all blocks together.
    u64 getTotalSize() const noexcept { return _totalSize; }
    // -50007 and null / 0 for an index beyond the last block.
    u8* getBlockPointer(u32 index, tStatus2& status) const noexcept;
    std::size_t getBlockSize(u32 index, tStatus2& status) const noexcept;

    // Places the cursor at bufferOffset (0 up to the total size). -50007 beyond the buffer or
    // on an empty reference; the cursor is unchanged then.
    void setCursor(tCursor& cursor, u64 bufferOffset, tStatus2& status) const noexcept;
    // Moves the cursor by delta bytes, crossing blocks; -50007 (cursor unchanged) when that
    // would leave [0, total size].
    void moveCursor(tCursor& cursor, i64 delta, tStatus2& status) const noexcept;
    // Places the cursor at the start of block index; -50007 beyond the last block.
    void setCursorToBlock(tCursor& cursor, u32 index, tStatus2& status) const noexcept;

private:
    bool _reserveBlocks(u32 count) noexcept;
    void _loadBlock(tCursor& cursor, u32 index, u64 blockBufferOffset) const noexcept;

    tMemBlockReferenceBase* _blocks = nullptr; // _blockCount references, platform-allocated
    u64* _blockOffsets = nullptr;              // buffer offset of each block, same allocation
    u32 _blockCount = 0;
    u64 _totalSize = 0;
};

} // namespace nBRAE100
