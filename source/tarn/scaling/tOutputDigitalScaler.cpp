// Digital output: port bytes or line bytes to raw record bits, setting bits only.
#include "tarn/scaling/tOutputDigitalScaler.h"

#include "frame/raiseStatus.h"
#include "moss/statusEntryNames.h"
#include "scaling/tDigitalScalerSupport.h"
#include "scar/tGenericStatusDescription.h"
#include "tarn/frame/tStatusCode.h"

#include <cstring>

namespace nTARN100 {

// Packs port bytes or line bytes into raw digital records. A call must first pass _mayScale, which
// also supplies the raw stride and the port count, and then takes either a block copy or the loop
// for the requested layout. The loops combine their bits into the record with OR, so several
// scalers can fill different lines of one record, but a bit that is already 1 stays 1. Line bytes
// are the one layout whose values are checked, because a line can be just 0 or 1.
NBECK_DEFINE_BROKER_CLASS(tOutputDigitalScaler);

namespace {

// Asking wouldTake first avoids building a description that the status would not keep.
void raiseInvalidLineValue(tStatus2& status, u8 value) noexcept
{
    // Bad values repeat per sample; only the first one can be recorded.
    if (!tStatus2::wouldTake(status.getCode(), kStatusDigitalLineValueInvalid))
        return;
    static constexpr u32 kAllowed[] = {0, 1};
    tGenericStatusDescription description;
    description.set(kEntryValue, u32{value});
    description.set(kEntryAllowedValues, kAllowed, 2);
    TARN_RAISE_WITH(status, kStatusDigitalLineValueInvalid, &description);
}

} // namespace

tOutputDigitalScaler::~tOutputDigitalScaler() = default;

void tOutputDigitalScaler::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                                 const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                                 tScaledDataFormat format, tStatus2& status) noexcept
{
    u32 rawStride = 0;
    u32 ports = 0;
    if (!_mayScale(format, rawStrides, sampleCount, kStatusDigitalOutputOnePortTooManyPorts,
                   kStatusDigitalOutputFourPortTooManyPorts, rawStride, ports, status))
        return;
    u8* raw = _rawPointer(rawBuffers, rawStrides, firstSample);
    const u8* scaled = static_cast<const u8*>(scaledData);
    if (format != kScaledLineBytes &&
        _isStraightCopy(rawStride, scaledStride, format == kScaledPortU8 ? 1 : 4)) {
        // Unlike the loops, this replaces the raw bytes and skips inversion and mask, so
        // _isStraightCopy must admit just the cases where that gives the same record.
        std::memcpy(raw, scaled, std::size_t{_lineMaskSize} * sampleCount);
        return;
    }
    const u8 inversion = _inversion;
    if (format == kScaledPortU8) {
        const u32 port = _portByteOffsets[0];
        const u8 mask = _lineMask[port];
        // The mask follows the inversion, so lines outside it contribute 0 and the OR leaves their
        // bits alone.
        for (u32 k = 0; k < sampleCount; ++k)
            raw[std::size_t{k} * rawStride + port] |=
                static_cast<u8>((scaled[std::size_t{k} * scaledStride] ^ inversion) & mask);
    } else if (format == kScaledPortsU32) {
        for (u32 k = 0; k < sampleCount; ++k) {
            u8* record = raw + std::size_t{k} * rawStride;
            const u8* value = scaled + std::size_t{k} * scaledStride;
            for (u32 j = 0; j < ports; ++j) {
                const u32 port = _portByteOffsets[j];
                record[port] |= static_cast<u8>((value[j] ^ inversion) & _lineMask[port]);
            }
        }
    } else {
        const std::size_t lineCount = _lineBitOffsets.size();
        const u32* lines = _lineBitOffsets.data();
        // Just bit 0 of the inversion counts here, since each value is a single bit.
        const u8 flip = inversion & 1u;
        for (u32 k = 0; k < sampleCount; ++k) {
            u8* record = raw + std::size_t{k} * rawStride;
            const u8* value = scaled + std::size_t{k} * scaledStride;
            for (std::size_t j = 0; j < lineCount; ++j) {
                const u8 v = value[j];
                if (v > 1) {
                    // The offending line gets no bit, but the remaining lines and samples are
                    // still converted.
                    raiseInvalidLineValue(status, v);
                    continue;
                }
                const u32 line = lines[j];
                record[line / 8] |= static_cast<u8>((flip ^ v) << (line % 8));
            }
        }
    }
}

} // namespace nTARN100
