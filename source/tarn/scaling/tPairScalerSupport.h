// What the adding and subtracting scalers share: scaling through two children, their masks and
// their stored form.
#pragma once

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "moss/tStatus2.h"
#include "tarn/scaling/iScaler.h"

namespace nTARN100 {

class tPairScalerSupport
{
public:
    enum tCombination {
        kAdd,      // first + second
        kSubtract, // first - second
    };

    // kScaledF64: in chunks of iScaler::kChunkSize, the first child fills the caller's values,
    // the second a stack array, and the two are combined in place. Other formats: the first child
    // alone. -89000 when a child that the call needs is missing.
    static void scale(iScaler* first, iScaler* second, tCombination combination, void* scaledData,
                      u32 scaledStride, void* rawBuffers[], const u32 rawStrides[], u32 firstSample,
                      u32 sampleCount, iScaler::tScaledDataFormat format,
                      tStatus2& status) noexcept;
    // Both children's masks, first then second; -89000 when one is missing.
    static u32 setMask(iScaler* first, iScaler* second, u32 bufferIndex, u8* recordMask,
                       u32 recordMaskSize, tStatus2& status) noexcept;
    static void write(const iScaler* first, const iScaler* second,
                      ::nBECK100::iObjectWriter& writer, i32& status) noexcept;
    // Reads both children with error. What was read replaces both children, also when reading
    // failed (a child is then null); the replaced children are deleted.
    static void read(iScaler*& first, iScaler*& second, ::nBECK100::iObjectReader& reader,
                     i32& status) noexcept;
};

} // namespace nTARN100
