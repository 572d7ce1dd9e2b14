// A control parameter block of a size fixed at construction, in platform memory.
#pragma once

#include "cairn/iControlParameterBlock.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nGILL100 {

class TARN_PLATFORM_EXPORT tFixedSizeControlParameterBlock final : public iControlParameterBlock
{
public:
    // size zero-filled bytes. When the memory cannot be had (-50352), or status already held an
    // error, the block is empty: every read and write of it fails.
    tFixedSizeControlParameterBlock(u32 size, tStatus2& status) noexcept;
    tFixedSizeControlParameterBlock(const tFixedSizeControlParameterBlock&) = delete;
    tFixedSizeControlParameterBlock& operator=(const tFixedSizeControlParameterBlock&) = delete;
    ~tFixedSizeControlParameterBlock() override;

    u32 readU32(tStatus2& status) override;
    void writeU32(u32 value, tStatus2& status) override;
    u64 readU64(tStatus2& status) override;
    void writeU64(u64 value, tStatus2& status) override;
    void rewind() noexcept override { _position = 0; }
    u32 getSize() const noexcept override { return _size; }
    u32 getPosition() const noexcept override { return _position; }
    const u8* getBytes() const noexcept override { return _size != 0 ? _bytes : nullptr; }

private:
    // Whether width more bytes fit after the cursor; raises the overrun code when not.
    bool _fits(u32 width, tStatus2& status) noexcept;

    u8* _bytes = nullptr; // owned, _size bytes
    u32 _size = 0;
    u32 _position = 0; // bytes from the start, never beyond _size
};

} // namespace nGILL100
