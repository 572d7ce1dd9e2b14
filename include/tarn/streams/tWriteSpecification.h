// How the items of one channel lie in the client's buffer and in an output buffer, which bits of
// them are written, and which scaler converts them.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iScaler;

// Buffers and scaler belong to the client; the bit mask is owned and copied with the object.
// Getters ignore the status; setters store only when the status holds no error. Starts, strides
// and item sizes are in bytes.
class TARN_EXPORT tWriteSpecification
{
public:
    tWriteSpecification() noexcept = default;
    explicit tWriteSpecification(tStatus2& status) noexcept;
    // The copy gets a mask of its own. Without memory for it the copy's mask is null while its
    // width is kept (a copy has no status to report in).
    tWriteSpecification(const tWriteSpecification& other) noexcept;
    tWriteSpecification& operator=(const tWriteSpecification& other) noexcept;
    ~tWriteSpecification();

    u8* getInputBuffer(tStatus2& status) const noexcept;
    void setInputBuffer(u8* inputBuffer, tStatus2& status) noexcept;
    u8* getOutputBuffer(tStatus2& status) const noexcept;
    void setOutputBuffer(u8* outputBuffer, tStatus2& status) noexcept;
    u32 getInputStart(tStatus2& status) const noexcept;
    void setInputStart(u32 inputStart, tStatus2& status) noexcept;
    u32 getInputStride(tStatus2& status) const noexcept;
    void setInputStride(u32 inputStride, tStatus2& status) noexcept;
    u32 getInputItemSize(tStatus2& status) const noexcept;
    void setInputItemSize(u32 inputItemSize, tStatus2& status) noexcept;
    u32 getOutputStart(tStatus2& status) const noexcept;
    void setOutputStart(u32 outputStart, tStatus2& status) noexcept;
    u32 getOutputStride(tStatus2& status) const noexcept;
    void setOutputStride(u32 outputStride, tStatus2& status) noexcept;
    u32 getOutputItemSize(tStatus2& status) const noexcept;
    void setOutputItemSize(u32 outputItemSize, tStatus2& status) noexcept;
    // Null when the width is 0 or the mask could not get its memory.
    const u8* getBitMask(tStatus2& status) const noexcept;
    // Bytes in the mask.
    u32 getBitMaskWidth(tStatus2& status) const noexcept;
    // Copies width bytes of mask (zeros when mask is null) into a new owned array, then frees the
    // old one, so the current mask may be passed in. Without memory the mask is null, the width is
    // still set and the status gets -50352. Width 0 leaves a null mask.
    void setBitMaskAndWidth(const u8* mask, u32 width, tStatus2& status) noexcept;
    // Not owned; no reference is taken.
    iScaler* getScaler(tStatus2& status) const noexcept;
    void setScaler(iScaler* scaler, tStatus2& status) noexcept;

private:
    u8* _inputBuffer = nullptr;  // not owned
    u8* _outputBuffer = nullptr; // not owned
    u32 _inputStart = 0;
    u32 _inputStride = 0;
    u32 _inputItemSize = 0;
    u32 _outputStart = 0;
    u32 _outputStride = 0;
    u32 _outputItemSize = 0;
    u8* _bitMask = nullptr; // owned, platform memory, _bitMaskWidth bytes
    u32 _bitMaskWidth = 0;
    iScaler* _scaler = nullptr; // not owned
};

} // namespace nTARN100
