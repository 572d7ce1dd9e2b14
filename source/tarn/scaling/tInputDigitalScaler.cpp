// Digital input: raw record bits to port bytes or line bytes.
#include "tarn/scaling/tInputDigitalScaler.h"

#include "scaling/tDigitalScalerSupport.h"
#include "tarn/frame/tStatusCode.h"

#include <cstring>

namespace nTARN100 {

// Turns raw digital records into port bytes or into one byte per line. A call must first pass
// _mayScale, which also supplies the raw stride and the port count. It then finds its first raw
// record and either copies the whole block or runs the loop for the requested layout. The loops
// work record by record, apply the inversion with XOR and keep just the bits that belong to this
// scaler's lines.
NBECK_DEFINE_BROKER_CLASS(tInputDigitalScaler);

tInputDigitalScaler::~tInputDigitalScaler() = default;

void tInputDigitalScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                                const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                                tScaledDataFormat format, tStatus2& status) noexcept
{
    u32 rawStride = 0;
    u32 ports = 0;
    if (!_mayScale(format, rawStrides, sampleCount, kStatusDigitalInputOnePortTooManyPorts,
                   kStatusDigitalInputFourPortTooManyPorts, rawStride, ports, status))
        return;
    const u8* raw = _rawPointer(rawBuffers, rawStrides, firstSample);
    u8* scaled = static_cast<u8*>(scaledData);
    if (format != kScaledLineBytes &&
        _isStraightCopy(rawStride, scaledStride, format == kScaledPortU8 ? 1 : 4)) {
        // The copy applies neither _inversion nor _lineMask, so it relies on _isStraightCopy to
        // admit just the cases where both would change nothing.
        std::memcpy(scaled, raw, std::size_t{_lineMaskSize} * sampleCount);
        return;
    }
    const u8 inversion = _inversion;
    if (format == kScaledPortU8) {
        const u32 port = _portByteOffsets[0];
        const u8 mask = _lineMask[port];
        // Inverting before masking keeps foreign bits at 0: raw 0x05, inversion 0xFF and mask 0x0F
        // give 0xFA & 0x0F = 0x0A.
        for (u32 k = 0; k < sampleCount; ++k)
            scaled[std::size_t{k} * scaledStride] =
                static_cast<u8>((raw[std::size_t{k} * rawStride + port] ^ inversion) & mask);
    } else if (format == kScaledPortsU32) {
        for (u32 k = 0; k < sampleCount; ++k) {
            const u8* record = raw + std::size_t{k} * rawStride;
            u8* value = scaled + std::size_t{k} * scaledStride;
            for (u32 j = 0; j < ports; ++j) {
                const u32 port = _portByteOffsets[j];
                value[j] = static_cast<u8>((record[port] ^ inversion) & _lineMask[port]);
            }
        }
    } else {
        const std::size_t lineCount = _lineBitOffsets.size();
        const u32* lines = _lineBitOffsets.data();
        for (u32 k = 0; k < sampleCount; ++k) {
            const u8* record = raw + std::size_t{k} * rawStride;
            u8* value = scaled + std::size_t{k} * scaledStride;
            for (std::size_t j = 0; j < lineCount; ++j) {
                const u32 line = lines[j];
                value[j] = static_cast<u8>(((record[line / 8] >> (line % 8)) ^ inversion) & 1u);
            }
        }
    }
}

} // namespace nTARN100
