// Where a channel lies in the raw buffers.
#include "tarn/scaling/tRawBufferChannel.h"

namespace nTARN100 {

tRawBufferChannel::~tRawBufferChannel() = default;

void tRawBufferChannel::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    // The index goes out before the offset, and readExternal takes them back in that order.
    writer.writeU32(_bufferIndex, status);
    writer.writeU32(_byteOffset, status);
}

void tRawBufferChannel::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    const u32 bufferIndex = reader.readU32(status);
    const u32 byteOffset = reader.readU32(status);
    // Both values wait in locals until the status is checked, so a failed read leaves the
    // channel's old pair intact.
    if (status < 0)
        return;
    _bufferIndex = bufferIndex;
    _byteOffset = byteOffset;
}

} // namespace nTARN100
