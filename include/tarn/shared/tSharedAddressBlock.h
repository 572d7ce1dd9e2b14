// The block of control 256 that announces shared memory or a shared position to a twin.
#pragma once

#include "cairn/iControlParameterBlock.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

#include <cstddef>
#include <cstdint>

namespace nTARN100 {

// Byte layout (host order): 0 address u64 (at full width), 8 size u64 (the bytes shared at that
// address), 16 end. A memory primitive announces its buffer, a position primitive the shared
// part of its position (tBufferPositionShared). The receiver checks the block before it maps
// anything: present, at least kBytes long, a non-null address and a non-zero size.
struct TARN_EXPORT tSharedAddressBlock
{
    static constexpr u32 kBytes = 16;
    static constexpr u32 kAddressOffset = 0;
    static constexpr u32 kSizeOffset = 8;

    u64 address = 0;
    u64 size = 0;

    void* getPointer() const noexcept
    {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
    }

    // Writes address and size into block from its start (the block's errors when it is too
    // short).
    static void write(::nGILL100::iControlParameterBlock& block, const void* address, u64 size,
                      tStatus2& status) noexcept;
    // Reads the block from its start. -50001 naming className and the field when the block is
    // missing or too short, or the address is null or the size 0; nothing is returned then.
    static tSharedAddressBlock read(::nGILL100::iControlParameterBlock* block,
                                    const char* className, tStatus2& status) noexcept;
};

static_assert(sizeof(u64) * 2 == tSharedAddressBlock::kBytes);
static_assert(sizeof(void*) <= sizeof(u64), "addresses travel at full width");
static_assert(offsetof(tSharedAddressBlock, address) == tSharedAddressBlock::kAddressOffset);
static_assert(offsetof(tSharedAddressBlock, size) == tSharedAddressBlock::kSizeOffset);
static_assert(sizeof(tSharedAddressBlock) == tSharedAddressBlock::kBytes);

} // namespace nTARN100
