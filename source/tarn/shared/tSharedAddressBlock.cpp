// Writing and checking the announcement block of control 256.
#include "tarn/shared/tSharedAddressBlock.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

#include <cstdint>

namespace nTARN100 {

// Carries an address and a size between twins as two u64 values in a control block. write and read
// must keep the same order, address first, and both rewind the block before they start. read
// checks what it gets and answers a failure with an empty result and a fatal status, so callers
// test the status before they use the block.
void tSharedAddressBlock::write(::nGILL100::iControlParameterBlock& block, const void* address,
                                u64 size, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    block.rewind();
    block.writeU64(static_cast<u64>(reinterpret_cast<std::uintptr_t>(address)), status);
    block.writeU64(size, status);
}

tSharedAddressBlock tSharedAddressBlock::read(::nGILL100::iControlParameterBlock* block,
                                              const char* className, tStatus2& status) noexcept
{
    if (status.isFatal())
        return {};
    if (block == nullptr || block->getSize() < kBytes) {
        TARN_RAISE_INVALID(status, className, "control 256 block");
        return {};
    }
    block->rewind();
    tSharedAddressBlock result;
    result.address = block->readU64(status);
    result.size = block->readU64(status);
    if (status.isFatal())
        return {};
    // Where pointers have 32 bits, a larger u64 would lose its upper half on conversion and point
    // elsewhere.
    if (result.address == 0 || result.address > UINTPTR_MAX) {
        TARN_RAISE_INVALID(status, className, "control 256 address");
        return {};
    }
    // Subtracting avoids the overflow that address + size could have. With 32-bit pointers and
    // address 0xFFFFF000, sizes up to 0xFFF pass and 0x1000 is refused.
    if (result.size == 0 || result.size > UINTPTR_MAX - result.address) {
        TARN_RAISE_INVALID(status, className, "control 256 size");
        return {};
    }
    return result;
}

} // namespace nTARN100
