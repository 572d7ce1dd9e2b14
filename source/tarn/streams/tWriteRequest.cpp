// One request of a write.
#include "tarn/streams/tWriteRequest.h"

namespace nTARN100 {

// Carries the parameters of one write (writer, location with offset, attributes) and the number of
// samples written as plain values. Setters keep the old value under a fatal status; getters ignore
// the status.
tWriteRequest::tWriteRequest(tStatus2& /*status*/) noexcept {}

u32 tWriteRequest::getWriterID(tStatus2& /*status*/) const noexcept
{
    return _writerID;
}

void tWriteRequest::setWriterID(u32 writerID, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _writerID = writerID;
}

tWriteLocation::tReference tWriteRequest::getWriteLocation(tStatus2& /*status*/) const noexcept
{
    return _writeLocation;
}

void tWriteRequest::setWriteLocation(tWriteLocation::tReference writeLocation,
                                     tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _writeLocation = writeLocation;
}

// Signed, so an offset can also be negative; it is stored without a check against the location.
i32 tWriteRequest::getWriteLocationOffset(tStatus2& /*status*/) const noexcept
{
    return _writeLocationOffset;
}

void tWriteRequest::setWriteLocationOffset(i32 writeLocationOffset, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _writeLocationOffset = writeLocationOffset;
}

iStreamAttributes* tWriteRequest::getAttributes(tStatus2& /*status*/) const noexcept
{
    // A const request still hands out a pointer through which the attributes can be changed.
    return _attributes;
}

void tWriteRequest::setAttributes(iStreamAttributes* attributes, tStatus2& status) noexcept
{
    // Replaces the pointer only; the attributes set before are not released here.
    if (status.isNotFatal())
        _attributes = attributes;
}

u32 tWriteRequest::getNumberOfSamplesWritten(tStatus2& /*status*/) const noexcept
{
    return _numberOfSamplesWritten;
}

void tWriteRequest::setNumberOfSamplesWritten(u32 numberOfSamplesWritten, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _numberOfSamplesWritten = numberOfSamplesWritten;
}

} // namespace nTARN100
