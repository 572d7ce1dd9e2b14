// Layout, bit mask and scaler of one channel's writes.
#include "tarn/streams/tWriteSpecification.h"

#include "frame/raiseStatus.h"
#include "streams/byteMask.h"

namespace nTARN100 {

// Describes how one channel's samples get from an input to an output buffer: start, stride and
// item size on both sides, a bit mask and a scaler. The mask is the one thing the object owns, so
// copying, assigning and destroying it need care, while buffers and scaler are plain pointers
// shared by all copies. Setters change nothing under a fatal status; getters ignore the status.
tWriteSpecification::tWriteSpecification(tStatus2& /*status*/) noexcept {}

tWriteSpecification::tWriteSpecification(const tWriteSpecification& other) noexcept
    : _inputBuffer(other._inputBuffer), _outputBuffer(other._outputBuffer),
      _inputStart(other._inputStart), _inputStride(other._inputStride),
      _inputItemSize(other._inputItemSize), _outputStart(other._outputStart),
      _outputStride(other._outputStride), _outputItemSize(other._outputItemSize),
      _bitMaskWidth(other._bitMaskWidth), _scaler(other._scaler)
{
    i32 ignored = 0;
    // The mask needs its own copy because each destructor deletes its mask; a shared pointer would
    // be deleted twice. The code is dropped, as a constructor without a status cannot report it.
    _bitMask = newByteMaskCopy(other._bitMask, other._bitMaskWidth, ignored);
}

tWriteSpecification& tWriteSpecification::operator=(const tWriteSpecification& other) noexcept
{
    // Spares a needless copy of the mask, which could also fail.
    if (this == &other)
        return *this;
    i32 ignored = 0;
    u8* mask = newByteMaskCopy(other._bitMask, other._bitMaskWidth, ignored);
    // The old mask goes only after the new copy has been made.
    deleteByteMask(_bitMask);
    _bitMask = mask;
    _bitMaskWidth = other._bitMaskWidth;
    _inputBuffer = other._inputBuffer;
    _outputBuffer = other._outputBuffer;
    _inputStart = other._inputStart;
    _inputStride = other._inputStride;
    _inputItemSize = other._inputItemSize;
    _outputStart = other._outputStart;
    _outputStride = other._outputStride;
    _outputItemSize = other._outputItemSize;
    _scaler = other._scaler;
    return *this;
}

tWriteSpecification::~tWriteSpecification()
{
    // Buffers and scaler are not deleted here; whoever supplied them keeps them alive while they
    // are in use.
    deleteByteMask(_bitMask);
}

u8* tWriteSpecification::getInputBuffer(tStatus2& /*status*/) const noexcept
{
    return _inputBuffer;
}

void tWriteSpecification::setInputBuffer(u8* inputBuffer, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _inputBuffer = inputBuffer;
}

u8* tWriteSpecification::getOutputBuffer(tStatus2& /*status*/) const noexcept
{
    return _outputBuffer;
}

void tWriteSpecification::setOutputBuffer(u8* outputBuffer, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _outputBuffer = outputBuffer;
}

u32 tWriteSpecification::getInputStart(tStatus2& /*status*/) const noexcept
{
    return _inputStart;
}

void tWriteSpecification::setInputStart(u32 inputStart, tStatus2& status) noexcept
{
    // Start, stride and item size are stored without being checked against each other, so they can
    // be set in any order.
    if (status.isNotFatal())
        _inputStart = inputStart;
}

u32 tWriteSpecification::getInputStride(tStatus2& /*status*/) const noexcept
{
    return _inputStride;
}

void tWriteSpecification::setInputStride(u32 inputStride, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _inputStride = inputStride;
}

u32 tWriteSpecification::getInputItemSize(tStatus2& /*status*/) const noexcept
{
    return _inputItemSize;
}

void tWriteSpecification::setInputItemSize(u32 inputItemSize, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _inputItemSize = inputItemSize;
}

u32 tWriteSpecification::getOutputStart(tStatus2& /*status*/) const noexcept
{
    return _outputStart;
}

void tWriteSpecification::setOutputStart(u32 outputStart, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _outputStart = outputStart;
}

u32 tWriteSpecification::getOutputStride(tStatus2& /*status*/) const noexcept
{
    return _outputStride;
}

void tWriteSpecification::setOutputStride(u32 outputStride, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _outputStride = outputStride;
}

u32 tWriteSpecification::getOutputItemSize(tStatus2& /*status*/) const noexcept
{
    return _outputItemSize;
}

void tWriteSpecification::setOutputItemSize(u32 outputItemSize, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _outputItemSize = outputItemSize;
}

const u8* tWriteSpecification::getBitMask(tStatus2& /*status*/) const noexcept
{
    // Valid only until the next setBitMaskAndWidth or assignment, or the end of this object, as
    // each of these deletes the mask.
    return _bitMask;
}

u32 tWriteSpecification::getBitMaskWidth(tStatus2& /*status*/) const noexcept
{
    return _bitMaskWidth;
}

void tWriteSpecification::setBitMaskAndWidth(const u8* mask, u32 width, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    i32 code = 0;
    // Copied before the old mask is deleted, so the caller may pass the pointer from getBitMask,
    // for instance to cut a mask of width 4 down to 2.
    u8* copy = newByteMaskCopy(mask, width, code);
    deleteByteMask(_bitMask);
    _bitMask = copy;
    // Changed together with the mask, because the copy operations use this width as the mask's
    // length.
    _bitMaskWidth = width;
    // Raised after the members were replaced: when this reports an error the previous mask is
    // already gone, so a caller cannot go on with it.
    if (code != 0)
        TARN_RAISE(status, code);
}

iScaler* tWriteSpecification::getScaler(tStatus2& /*status*/) const noexcept
{
    return _scaler;
}

void tWriteSpecification::setScaler(iScaler* scaler, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _scaler = scaler;
}

} // namespace nTARN100
