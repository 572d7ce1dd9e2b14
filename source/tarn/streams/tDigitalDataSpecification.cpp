// The storable description of a primitive's digital data.
#include "tarn/streams/tDigitalDataSpecification.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/raiseStatus.h"
#include "streams/byteMask.h"
#include "tarn/frame/tStatusCode.h"

namespace nTARN100 {

// Holds a primitive's ID, an offset and a bit mask of which each object owns its own copy, made by
// newByteMaskCopy and released by deleteByteMask. Copies, assignments and setBitMaskAndWidth
// replace the mask as a whole. The width can be non-zero while the mask pointer is null, after a
// mask copy that failed, so code that walks the mask must test the pointer too.
tDigitalDataSpecification::tDigitalDataSpecification(tStatus2& /*status*/) noexcept {}

tDigitalDataSpecification::tDigitalDataSpecification(const u32& primitiveID, u32 offset,
                                                     const u8* mask, const u32& width,
                                                     tStatus2& status) noexcept
    : _primitiveID(primitiveID), _offset(offset), _bitMaskWidth(width)
{
    i32 code = 0;
    _bitMask = newByteMaskCopy(mask, width, code);
    if (code != 0)
        TARN_RAISE(status, code);
}

// The copy gets a mask of its own, since a shared pointer would be deleted by both destructors. A
// failed copy is not reported: the width is kept and the mask is null.
tDigitalDataSpecification::tDigitalDataSpecification(
    const tDigitalDataSpecification& other) noexcept
    : _primitiveID(other._primitiveID), _offset(other._offset), _bitMaskWidth(other._bitMaskWidth)
{
    i32 ignored = 0;
    _bitMask = newByteMaskCopy(other._bitMask, other._bitMaskWidth, ignored);
}

tDigitalDataSpecification&
tDigitalDataSpecification::operator=(const tDigitalDataSpecification& other) noexcept
{
    if (this == &other)
        return *this;
    i32 ignored = 0;
    // The new mask is made before the old one is deleted.
    u8* mask = newByteMaskCopy(other._bitMask, other._bitMaskWidth, ignored);
    deleteByteMask(_bitMask);
    _bitMask = mask;
    _bitMaskWidth = other._bitMaskWidth;
    _primitiveID = other._primitiveID;
    _offset = other._offset;
    return *this;
}

tDigitalDataSpecification::~tDigitalDataSpecification()
{
    deleteByteMask(_bitMask);
}

// Stores the ID, the width and then one byte for each unit of width. _offset is not part of the
// stored form.
void tDigitalDataSpecification::writeExternal(::nBECK100::iObjectWriter& writer,
                                              i32& status) const noexcept
{
    if (status < 0)
        return;
    writer.writeU32(_primitiveID, status);
    writer.writeU32(_bitMaskWidth, status);
    for (u32 i = 0; i < _bitMaskWidth && status >= 0; ++i)
        writer.writeU8(_bitMask != nullptr ? _bitMask[i] : u8{0}, status);
}

// Reads into locals and changes the object only after the last byte has arrived, so a failed read
// leaves the old ID and mask in place. _offset keeps its value in either case.
void tDigitalDataSpecification::readExternal(::nBECK100::iObjectReader& reader,
                                             i32& status) noexcept
{
    if (status < 0)
        return;
    const u32 primitiveID = reader.readU32(status);
    const u32 width = reader.readU32(status);
    if (status < 0)
        return;
    // Every stored byte takes at least one byte of the stream: a longer mask cannot be there.
    if (width > reader.getRemainingBytes()) {
        // A width of 40 with 12 bytes left is refused here, before memory is requested for a
        // length taken from the stream.
        status = tStatus2::mergeCodes(status, kStatusStreamLengthBeyondEnd);
        return;
    }
    u8* mask = newByteMaskCopy(nullptr, width, status);
    // A null mask is a failure only for a non-zero width; with width 0 the loop below does not
    // run.
    if (width != 0 && mask == nullptr)
        return;
    for (u32 i = 0; i < width && status >= 0; ++i)
        mask[i] = reader.readU8(status);
    if (status < 0) {
        // The partly filled mask is still owned by this method, so it must be freed before
        // returning.
        deleteByteMask(mask);
        return;
    }
    deleteByteMask(_bitMask);
    _bitMask = mask;
    _bitMaskWidth = width;
    _primitiveID = primitiveID;
}

u32 tDigitalDataSpecification::getPrimitiveID(tStatus2& /*status*/) const noexcept
{
    return _primitiveID;
}

void tDigitalDataSpecification::setPrimitiveID(u32 primitiveID, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _primitiveID = primitiveID;
}

u32 tDigitalDataSpecification::getOffset(tStatus2& /*status*/) const noexcept
{
    return _offset;
}

void tDigitalDataSpecification::setOffset(u32 offset, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _offset = offset;
}

const u8* tDigitalDataSpecification::getBitMask(tStatus2& /*status*/) const noexcept
{
    return _bitMask;
}

u32 tDigitalDataSpecification::getBitMaskWidth(tStatus2& /*status*/) const noexcept
{
    return _bitMaskWidth;
}

void tDigitalDataSpecification::setBitMaskAndWidth(const u8* mask, u32 width,
                                                   tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    i32 code = 0;
    // Copying before deleting lets the caller pass the pointer it got from getBitMask.
    u8* copy = newByteMaskCopy(mask, width, code);
    deleteByteMask(_bitMask);
    _bitMask = copy;
    // The width is set even when the copy failed; the error is raised afterwards.
    _bitMaskWidth = width;
    if (code != 0)
        TARN_RAISE(status, code);
}

} // namespace nTARN100
