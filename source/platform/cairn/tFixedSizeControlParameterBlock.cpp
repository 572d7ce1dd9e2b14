// A control parameter block of a size fixed at construction.
#include "cairn/tFixedSizeControlParameterBlock.h"

#include "cairn/runtimeStatus.h"
#include "wold/memory/memory.h"

#include <cstring>

namespace nGILL100 {

// Keeps a zero-filled buffer with a single cursor that reads and writes share, so a caller writes
// values, rewinds, and reads them back in the same order and widths. Each access checks the
// status, lets _fits compare its width with the bytes left, and moves the cursor only after the
// copy. Values lie in the machine's own byte order.
tFixedSizeControlParameterBlock::tFixedSizeControlParameterBlock(u32 size,
                                                                 tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    i32 code = 0;
    _bytes = static_cast<u8*>(_memNewUsingCRT(size, kMemAllocationZeroFill, &code));
    if (_bytes == nullptr) {
        NGILL_RAISE(status, code < 0 ? code : kStatusOutOfMemory);
        return;
    }
    _size = size;
}

tFixedSizeControlParameterBlock::~tFixedSizeControlParameterBlock()
{
    _memDelete(_bytes);
}

bool tFixedSizeControlParameterBlock::_fits(u32 width, tStatus2& status) noexcept
{
    // The subtraction cannot wrap, as _position never exceeds _size. With _size 8 and _position 4,
    // a u32 fits and a u64 raises the overrun code.
    if (_size - _position >= width)
        return true;
    NGILL_RAISE(status, kStatusControlBlockOverrun);
    return false;
}

u32 tFixedSizeControlParameterBlock::readU32(tStatus2& status)
{
    if (status.isFatal() || !_fits(sizeof(u32), status))
        return 0;
    u32 value = 0;
    std::memcpy(&value, _bytes + _position, sizeof value);
    _position += sizeof value;
    return value;
}

void tFixedSizeControlParameterBlock::writeU32(u32 value, tStatus2& status)
{
    if (status.isFatal() || !_fits(sizeof(u32), status))
        return;
    std::memcpy(_bytes + _position, &value, sizeof value);
    _position += sizeof value;
}

u64 tFixedSizeControlParameterBlock::readU64(tStatus2& status)
{
    if (status.isFatal() || !_fits(sizeof(u64), status))
        return 0;
    u64 value = 0;
    // Copied rather than read through a u64 pointer, since the cursor may be unaligned, for
    // example at 4 after one u32.
    std::memcpy(&value, _bytes + _position, sizeof value);
    _position += sizeof value;
    return value;
}

void tFixedSizeControlParameterBlock::writeU64(u64 value, tStatus2& status)
{
    if (status.isFatal() || !_fits(sizeof(u64), status))
        return;
    std::memcpy(_bytes + _position, &value, sizeof value);
    _position += sizeof value;
}

} // namespace nGILL100
