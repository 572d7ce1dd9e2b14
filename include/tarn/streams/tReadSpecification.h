// How the items of one channel lie in an input buffer and in the client's output buffer, and
// which scaler converts them.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iScaler;

// A plain value: it owns nothing. Buffers and scaler belong to the client and must outlive every
// use of this object. Getters ignore the status; setters store only when the status holds
// no error. Starts, strides and item sizes are in bytes.
class TARN_EXPORT tReadSpecification
{
public:
    tReadSpecification() noexcept = default;
    explicit tReadSpecification(tStatus2& status) noexcept;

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
    iScaler* _scaler = nullptr; // not owned
};

} // namespace nTARN100
