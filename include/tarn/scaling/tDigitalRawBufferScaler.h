// The common base of the digital scalers: which bits of the raw sample record are the channel's
// lines, how they group into port bytes, the inversion, and the masks derived from them. Its own
// scale converts nothing.
#pragma once

#include "tarn/scaling/tRawBufferChannel.h"
#include "tarn/scaling/tReferenceCountingScaler.h"

#include <vector>

namespace nTARN100 {

// Line bit offsets count from bit 0 of the byte at byteOffset (bit b lies in byte b / 8, bit
// b mod 8); port byte offsets count from byteOffset. bufferIndex and byteOffset are set by the
// scaler factory and by readExternal.
//
// A channel's lines span at most kMaximumLineMaskSize bytes: a line beyond that is refused with
// -200568 when set. When scaling, every port that a port format reads or writes must lie inside
// the line mask, and the whole line mask inside the sample record (byteOffset + line mask size
// at most the record size); otherwise scale raises -200568 and touches nothing.
class TARN_EXPORT tDigitalRawBufferScaler : public tRawBufferChannel,
                                            public tReferenceCountingScaler
{
    NBECK_IDENTITY(tDigitalRawBufferScaler, tReferenceCountingScaler)
    NBECK_CONCRETE_BROKER_CLASS(tDigitalRawBufferScaler)

public:
    static constexpr u32 kMaximumLineMaskSize = 65536;

    tDigitalRawBufferScaler() noexcept = default;
    ~tDigitalRawBufferScaler() override;

    // kScaledPortU8 (1 byte), kScaledPortsU32 (4), kScaledLineBytes (one byte per line) only.
    u32 supportsFormat(tScaledDataFormat format, tStatus2& status) const noexcept override;
    u32 getScaledDataWidth(tScaledDataFormat format, tStatus2& status) const noexcept override;

    // An accepted call that leaves both arrays untouched.
    void scale(void* scaledData, u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
               u32 firstSample, u32 sampleCount, tScaledDataFormat format,
               tStatus2& status) noexcept override;
    // ORs the line mask into recordMask from byte byteOffset on and returns 1 when bufferIndex
    // is this channel's buffer (also without lines); otherwise 0, touching nothing. A line mask
    // that does not fit in the recordMaskSize bytes of the mask raises -200568 and touches
    // nothing.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override;

    // U32 bufferIndex, U32 byteOffset, U32 n, n line bit offsets, U32 m, m port byte offsets,
    // U8 inversion (0x00 or 0xFF). Reading rebuilds the port order and the line mask; a line
    // beyond kMaximumLineMaskSize, or no memory for the mask, fails the read.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // Copies the offsets and rebuilds the line mask. -50352 when memory is missing, -200568 for
    // a line beyond kMaximumLineMaskSize bytes; the old lines and mask then stay.
    void setLineBitOffsetVtr(const std::vector<u32>& lineBitOffsets, tStatus2& status) noexcept;
    // Copies the offsets and recomputes whether they ascend; -50352 when memory is missing.
    void setPortByteOffsetVtr(const std::vector<u32>& portByteOffsets, tStatus2& status) noexcept;
    const std::vector<u32>& getLineBitOffsetVtrRef(tStatus2& status) const noexcept;
    const std::vector<u32>& getPortByteOffsetVtrRef(tStatus2& status) const noexcept;
    // Nonzero turns inversion on: every line is flipped on the way in and out.
    void setInversionEnabled(u32 enabled, tStatus2& status) noexcept;
    u32 getInversionEnabled(tStatus2& status) const noexcept;

    // The derived state: one bit per line, its size in bytes (0 without lines), whether every
    // bit of it is set, and whether the port offsets strictly ascend.
    const u8* getLineMask() const noexcept { return _lineMask; }
    u32 getLineMaskSize() const noexcept { return _lineMaskSize; }
    u32 isMaskFull() const noexcept { return _maskIsFull; }
    u32 arePortsAscending() const noexcept { return _portsAscending; }

protected:
    // Recomputes _portsAscending: each offset, as a signed 32-bit value, above the one before,
    // starting from -1.
    virtual void _recomputePortsAscending(tStatus2& status) noexcept;

    // Whether format may be scaled with records of rawStride bytes; raises -200568 when not.
    // ports is the number of ports the format uses.
    bool _fitsRecord(u32 rawStride, u32 ports, tStatus2& status) const noexcept;
    // Whether a scale call is to go on: not after an error, for no samples or for a format that
    // is not digital; not with more ports than kScaledPortU8 (onePortCode) or kScaledPortsU32
    // (fourPortCode) holds (usage 198: the ports); not when _fitsRecord refuses. Gives the raw
    // stride of the channel's buffer and the number of ports the format uses.
    bool _mayScale(tScaledDataFormat format, const u32 rawStrides[], u32 sampleCount,
                   i32 onePortCode, i32 fourPortCode, u32& rawStride, u32& ports,
                   tStatus2& status) const noexcept;
    // Whether whole records can be copied: they consist of this channel's ports 0, 1, ... alone,
    // as many as the format holds at most, every bit is a line, nothing is inverted, and the
    // scaled values are as far apart as the records.
    bool _isStraightCopy(u32 rawStride, u32 scaledStride, u32 formatPorts) const noexcept;

    std::vector<u32> _lineBitOffsets;
    std::vector<u32> _portByteOffsets;
    u8 _inversion = 0x00;    // 0x00 off, 0xFF on
    u32 _maskIsFull = 0;     // every bit of every byte of _lineMask is set
    u32 _portsAscending = 0; // _portByteOffsets strictly ascend
    u8* _lineMask = nullptr; // owned, platform memory; null without lines
    u32 _lineMaskSize = 0;   // highest line bit offset / 8 + 1, or 0 without lines

private:
    // Builds the mask of lines into a new block; false with the status raised when a line lies
    // too far or memory is missing.
    static bool _buildMask(const std::vector<u32>& lines, u8*& mask, u32& size, u32& full,
                           tStatus2& status) noexcept;
    void _replaceMask(u8* mask, u32 size, u32 full) noexcept;
};

} // namespace nTARN100
