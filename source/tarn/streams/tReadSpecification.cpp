// Layout of one channel's items in an input buffer and in the client's output buffer.
#include "tarn/streams/tReadSpecification.h"

namespace nTARN100 {

// Keeps two buffer pointers, a start, stride and item size for each of the two sides, and a
// scaler, for other code to read. The setters do nothing when the status is already fatal and
// raise no error themselves; the getters ignore the status and return the current value. Nothing
// is checked, allocated or freed here, so the values must be made to fit each other by whoever
// sets them.
tReadSpecification::tReadSpecification(tStatus2& /*status*/) noexcept {}

u8* tReadSpecification::getInputBuffer(tStatus2& /*status*/) const noexcept
{
    return _inputBuffer;
}

void tReadSpecification::setInputBuffer(u8* inputBuffer, tStatus2& status) noexcept
{
    // Under a fatal status the previous pointer stays. Only the address is stored, so the buffer
    // must outlive its use through this object.
    if (status.isNotFatal())
        _inputBuffer = inputBuffer;
}

u8* tReadSpecification::getOutputBuffer(tStatus2& /*status*/) const noexcept
{
    return _outputBuffer;
}

void tReadSpecification::setOutputBuffer(u8* outputBuffer, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _outputBuffer = outputBuffer;
}

u32 tReadSpecification::getInputStart(tStatus2& /*status*/) const noexcept
{
    return _inputStart;
}

void tReadSpecification::setInputStart(u32 inputStart, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _inputStart = inputStart;
}

u32 tReadSpecification::getInputStride(tStatus2& /*status*/) const noexcept
{
    return _inputStride;
}

void tReadSpecification::setInputStride(u32 inputStride, tStatus2& status) noexcept
{
    // Stored as given, zero included; it is not compared with the item size.
    if (status.isNotFatal())
        _inputStride = inputStride;
}

u32 tReadSpecification::getInputItemSize(tStatus2& /*status*/) const noexcept
{
    return _inputItemSize;
}

void tReadSpecification::setInputItemSize(u32 inputItemSize, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _inputItemSize = inputItemSize;
}

u32 tReadSpecification::getOutputStart(tStatus2& /*status*/) const noexcept
{
    return _outputStart;
}

void tReadSpecification::setOutputStart(u32 outputStart, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _outputStart = outputStart;
}

u32 tReadSpecification::getOutputStride(tStatus2& /*status*/) const noexcept
{
    return _outputStride;
}

void tReadSpecification::setOutputStride(u32 outputStride, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _outputStride = outputStride;
}

u32 tReadSpecification::getOutputItemSize(tStatus2& /*status*/) const noexcept
{
    return _outputItemSize;
}

void tReadSpecification::setOutputItemSize(u32 outputItemSize, tStatus2& status) noexcept
{
    // Independent of the input item size: setting one does not adjust the other.
    if (status.isNotFatal())
        _outputItemSize = outputItemSize;
}

iScaler* tReadSpecification::getScaler(tStatus2& /*status*/) const noexcept
{
    return _scaler;
}

void tReadSpecification::setScaler(iScaler* scaler, tStatus2& status) noexcept
{
    // Null is accepted, and the scaler replaced is not deleted.
    if (status.isNotFatal())
        _scaler = scaler;
}

} // namespace nTARN100
