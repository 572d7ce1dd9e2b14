// Where a channel lies in the raw buffers: which buffer, and the byte offset in every record.
#pragma once

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

#include <cstddef>

namespace nTARN100 {

class tAnalogLeafSupport;
class tScalerConfiguration;
class tScalerFactory;

// The first base of the leaf scalers; not a broker class. The derived scalers' persistence
// overrides both operations below and also serves as the broker's.
class TARN_EXPORT tRawBufferChannel
{
public:
    tRawBufferChannel() noexcept = default;
    virtual ~tRawBufferChannel();

    // U32 bufferIndex, U32 byteOffset.
    virtual void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const;
    // Both values, or nothing when the status is negative on entry or a read fails.
    virtual void readExternal(::nBECK100::iObjectReader& reader, i32& status);

    u32 getBufferIndex() const noexcept { return _bufferIndex; }
    u32 getByteOffset() const noexcept { return _byteOffset; }

protected:
    // The first raw byte of sample firstSample of this channel.
    u8* _rawPointer(void* const rawBuffers[], const u32 rawStrides[],
                    u32 firstSample) const noexcept
    {
        return static_cast<u8*>(rawBuffers[_bufferIndex]) +
               static_cast<std::size_t>(rawStrides[_bufferIndex]) * firstSample + _byteOffset;
    }

    // Whether width bytes from the channel's byte offset on lie inside records of recordSize
    // bytes; raises code when they do not.
    bool _fitsRecordOf(u32 recordSize, u32 width, i32 code, tStatus2& status) const noexcept
    {
        if (u64{_byteOffset} + width <= recordSize)
            return true;
        status.raiseCode(code);
        return false;
    }

    u32 _bufferIndex = 0; // index into rawBuffers and rawStrides
    u32 _byteOffset = 0;  // of the channel's sample within each record

    friend class tAnalogLeafSupport;
    friend class tScalerConfiguration;
    friend class tScalerFactory;
};

} // namespace nTARN100
