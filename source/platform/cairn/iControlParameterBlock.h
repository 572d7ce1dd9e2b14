// The byte block that carries a control's arguments or results, read and written in sequence.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nGILL100 {

// Values are stored in the host's byte order, one after the other from the start of the block;
// one cursor serves reads and writes. A read or write that does not fit in the rest of the block
// raises an error and leaves block and cursor as they were. Every operation does nothing
// (returning 0) when the status already holds an error. A block is used by one thread at a time.
class TARN_PLATFORM_EXPORT iControlParameterBlock
{
public:
    virtual ~iControlParameterBlock();
    virtual u32 readU32(tStatus2& status) = 0;
    virtual void writeU32(u32 value, tStatus2& status) = 0;
    virtual u64 readU64(tStatus2& status) = 0;
    virtual void writeU64(u64 value, tStatus2& status) = 0;
    // Moves the cursor back to the start of the block.
    virtual void rewind() noexcept = 0;
    // Size in bytes.
    virtual u32 getSize() const noexcept = 0;
    // Offset of the cursor from the start, in bytes.
    virtual u32 getPosition() const noexcept = 0;
    // The block's bytes (getSize of them); null for an empty block.
    virtual const u8* getBytes() const noexcept = 0;
};

} // namespace nGILL100
