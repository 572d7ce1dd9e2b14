// The configuration, masks and stored form shared by the digital scalers.
#include "tarn/scaling/tDigitalRawBufferScaler.h"

#include "frame/raiseStatus.h"
#include "scaling/tDigitalScalerSupport.h"
#include "scaling/tScalerSupport.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/memory/memory.h"

#include <new>

namespace nTARN100 {

// Keeps a digital channel's lines and ports along with what is derived from them: a bit mask over
// the lines, a flag for a mask of nothing but 0xFF bytes, and a flag for strictly ascending ports.
// The setters and readExternal renew the derived values whenever the lists change, and build the
// new mask before giving up the old one. setMask merges the mask into a record mask. scale does
// nothing here; _mayScale and _isStraightCopy answer whether a scaling may start and whether whole
// records can be copied.
NBECK_DEFINE_BROKER_CLASS(tDigitalRawBufferScaler);

tDigitalRawBufferScaler::~tDigitalRawBufferScaler()
{
    _memDelete(_lineMask);
}

u32 tDigitalRawBufferScaler::supportsFormat(tScaledDataFormat format,
                                            tStatus2& /*status*/) const noexcept
{
    return format == kScaledPortU8 || format == kScaledPortsU32 || format == kScaledLineBytes ? 1
                                                                                              : 0;
}

u32 tDigitalRawBufferScaler::getScaledDataWidth(tScaledDataFormat format,
                                                tStatus2& /*status*/) const noexcept
{
    switch (format) {
    case kScaledPortU8:
        return 1;
    case kScaledPortsU32:
        return 4;
    // One byte per line, so this width follows the configured lines and is 0 while there are none.
    case kScaledLineBytes:
        return static_cast<u32>(_lineBitOffsets.size());
    default:
        return 0;
    }
}

void tDigitalRawBufferScaler::scale(void* /*scaledData*/, u32 /*scaledStride*/,
                                    void* /*rawBuffers*/[], const u32 /*rawStrides*/[],
                                    u32 /*firstSample*/, u32 /*sampleCount*/,
                                    tScaledDataFormat /*format*/, tStatus2& /*status*/) noexcept
{}

u32 tDigitalRawBufferScaler::setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                                     tStatus2& status) noexcept
{
    // A channel in another buffer is no error: the call returns 0 and leaves the record mask
    // alone.
    if (status.isFatal() || bufferIndex != _bufferIndex)
        return 0;
    if (!_fitsRecordOf(recordMaskSize, _lineMaskSize, kStatusDigitalChannelOutsideRecord, status))
        return 0;
    u8* target = recordMask + _byteOffset;
    // Bits are ORed in so that those already set for other channels survive: with _byteOffset 2
    // and a mask of 0x0F, a record byte 2 of 0xF0 becomes 0xFF. Without lines the loop does
    // nothing and the result is still 1.
    for (u32 i = 0; i < _lineMaskSize; ++i)
        target[i] |= _lineMask[i];
    return 1;
}

void tDigitalRawBufferScaler::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    // The order has to match readExternal, which expects the buffer index and byte offset before
    // the lines, ports and inversion byte.
    tRawBufferChannel::writeExternal(writer, status);
    tScalerSupport::writeU32Values(writer, _lineBitOffsets, status);
    tScalerSupport::writeU32Values(writer, _portByteOffsets, status);
    writer.writeU8(_inversion, status);
}

void tDigitalRawBufferScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    // Everything is read into locals first, and the members change only after the last read has
    // succeeded, so a failed read leaves the channel as it was.
    const u32 bufferIndex = reader.readU32(status);
    const u32 byteOffset = reader.readU32(status);
    std::vector<u32> lines;
    std::vector<u32> ports;
    tScalerSupport::readU32Values(reader, lines, status);
    tScalerSupport::readU32Values(reader, ports, status);
    if (status < 0)
        return;
    // A stored channel whose mask cannot be built is refused rather than kept without one.
    tStatus2 local;
    u8* mask = nullptr;
    u32 size = 0;
    u32 full = _maskIsFull;
    if (!_buildMask(lines, mask, size, full, local)) {
        status = tStatus2::mergeCodes(status, local.getCode());
        return;
    }
    const u8 inversion = reader.readU8(status);
    if (status < 0) {
        // No member holds the new mask yet, so it has to be freed here.
        _memDelete(mask);
        return;
    }
    _bufferIndex = bufferIndex;
    _byteOffset = byteOffset;
    _lineBitOffsets.swap(lines);
    _portByteOffsets.swap(ports);
    _replaceMask(mask, size, full);
    // Has to follow the swap, because it examines _portByteOffsets.
    _recomputePortsAscending(local);
    // Any other stored value than 0x00 counts as on, as setInversionEnabled has it.
    _inversion = inversion != 0 ? 0xFF : 0x00;
}

void tDigitalRawBufferScaler::setLineBitOffsetVtr(const std::vector<u32>& lineBitOffsets,
                                                  tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    u8* mask = nullptr;
    u32 size = 0;
    u32 full = _maskIsFull;
    // Built before the list is touched, so a refused line leaves both the old lines and the old
    // mask in place.
    if (!_buildMask(lineBitOffsets, mask, size, full, status))
        return;
    // The copy may throw inside a noexcept function, which would end the program if not caught.
    // Swapping only a finished copy keeps the old list on failure.
    try {
        std::vector<u32> copy(lineBitOffsets);
        _lineBitOffsets.swap(copy);
    } catch (const std::bad_alloc&) {
        _memDelete(mask);
        TARN_RAISE(status, kStatusOutOfMemory);
        return;
    }
    _replaceMask(mask, size, full);
}

void tDigitalRawBufferScaler::setPortByteOffsetVtr(const std::vector<u32>& portByteOffsets,
                                                   tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    try {
        std::vector<u32> copy(portByteOffsets);
        _portByteOffsets.swap(copy);
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return;
    }
    _recomputePortsAscending(status);
}

const std::vector<u32>&
tDigitalRawBufferScaler::getLineBitOffsetVtrRef(tStatus2& /*status*/) const noexcept
{
    return _lineBitOffsets;
}

const std::vector<u32>&
tDigitalRawBufferScaler::getPortByteOffsetVtrRef(tStatus2& /*status*/) const noexcept
{
    return _portByteOffsets;
}

void tDigitalRawBufferScaler::setInversionEnabled(u32 enabled, tStatus2& status) noexcept
{
    // Kept as a whole byte: 5 is stored as 0xFF and read back as 1.
    if (status.isNotFatal())
        _inversion = enabled != 0 ? 0xFF : 0x00;
}

u32 tDigitalRawBufferScaler::getInversionEnabled(tStatus2& /*status*/) const noexcept
{
    return _inversion == 0xFF ? 1 : 0;
}

void tDigitalRawBufferScaler::_recomputePortsAscending(tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // Starting at -1 lets a first offset of 0 pass. Equal neighbours fail: 0, 1, 3 gives 1, but 0,
    // 2, 2 gives 0. An empty list counts as ascending.
    i32 previous = -1;
    u32 ascending = 1;
    for (const u32 offset : _portByteOffsets) {
        const i32 current = static_cast<i32>(offset);
        if (current <= previous) {
            ascending = 0;
            break;
        }
        previous = current;
    }
    _portsAscending = ascending;
}

bool tDigitalRawBufferScaler::_fitsRecord(u32 rawStride, u32 ports, tStatus2& status) const noexcept
{
    // Comparing the count first keeps the loop from indexing past the end of the port list.
    bool fits = ports <= _portByteOffsets.size();
    for (u32 j = 0; fits && j < ports; ++j)
        fits = _portByteOffsets[j] < _lineMaskSize;
    // Added in 64 bits because a large byte offset could wrap in 32 and seem to fit. An offset of
    // 4 with 4 mask bytes fits a stride of 8 but not 7.
    fits = fits && u64{_byteOffset} + _lineMaskSize <= rawStride;
    if (!fits)
        TARN_RAISE(status, kStatusDigitalChannelOutsideRecord);
    return fits;
}

bool tDigitalRawBufferScaler::_mayScale(tScaledDataFormat format, const u32 rawStrides[],
                                        u32 sampleCount, i32 onePortCode, i32 fourPortCode,
                                        u32& rawStride, u32& ports, tStatus2& status) const noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return false;
    // An unsupported format ends the call without raising anything.
    if (format != kScaledPortU8 && format != kScaledPortsU32 && format != kScaledLineBytes)
        return false;
    const std::size_t portCount = _portByteOffsets.size();
    if (format == kScaledPortU8 && !tDigitalScalerSupport::checkPortCount(
                                       portCount, 1, onePortCode, status, __FILE__, __LINE__))
        return false;
    if (format == kScaledPortsU32 && !tDigitalScalerSupport::checkPortCount(
                                         portCount, 4, fourPortCode, status, __FILE__, __LINE__))
        return false;
    rawStride = rawStrides[_bufferIndex];
    // kScaledPortU8 asks for one port even if none is configured, so _fitsRecord then refuses the
    // call. For line bytes, 0 ports leaves only the mask's extent to check.
    ports = format == kScaledPortU8     ? 1
            : format == kScaledPortsU32 ? static_cast<u32>(portCount)
                                        : 0;
    return _fitsRecord(rawStride, ports, status);
}

bool tDigitalRawBufferScaler::_isStraightCopy(u32 rawStride, u32 scaledStride,
                                              u32 formatPorts) const noexcept
{
    // With the ports strictly ascending, inside the mask and as many as the mask has bytes, they
    // are exactly 0, 1, ...: the records hold nothing but this channel's ports, so copying them
    // whole gives what the per-port loop gives.
    return rawStride == scaledStride && _lineMaskSize == rawStride && _maskIsFull != 0 &&
           _portsAscending != 0 && _inversion == 0x00 && _portByteOffsets.size() == _lineMaskSize &&
           _lineMaskSize <= formatPorts;
}

bool tDigitalRawBufferScaler::_buildMask(const std::vector<u32>& lines, u8*& mask, u32& size,
                                         u32& full, tStatus2& status) noexcept
{
    mask = nullptr;
    size = 0;
    // Without lines the mask stays absent and the full flag keeps its value.
    if (lines.empty())
        return true;
    u32 highest = 0;
    for (const u32 line : lines)
        highest = line > highest ? line : highest;
    const u32 bytes = highest / 8 + 1;
    // The highest line alone sets the size, so the limit is checked before allocating.
    if (bytes > kMaximumLineMaskSize) {
        TARN_RAISE(status, kStatusDigitalChannelOutsideRecord);
        return false;
    }
    i32 code = 0;
    // The zero fill matters because the loop below only adds bits; a repeated line sets the same
    // bit again.
    mask = static_cast<u8*>(_memNewUsingCRT(bytes, kMemAllocationZeroFill, &code));
    if (mask == nullptr) {
        TARN_RAISE(status, code < 0 ? code : kStatusOutOfMemory);
        return false;
    }
    for (const u32 line : lines)
        mask[line / 8] = static_cast<u8>(mask[line / 8] | (1u << (line % 8)));
    full = 1;
    for (u32 i = 0; i < bytes; ++i)
        full = mask[i] == 0xFF ? full : 0;
    size = bytes;
    return true;
}

void tDigitalRawBufferScaler::_replaceMask(u8* mask, u32 size, u32 full) noexcept
{
    // Takes ownership of the new mask, which must not be the one already held, as that is deleted
    // first.
    _memDelete(_lineMask);
    _lineMask = mask;
    _lineMaskSize = size;
    _maskIsFull = full;
}

} // namespace nTARN100
