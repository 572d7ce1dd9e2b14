// One request of a multi-record read.
#include "tarn/streams/tRecordReadRequest.h"

#include "streams/tDefaultRecordDestination.h"

namespace nTARN100 {

// Starts a request with the process-wide default destination; setters then fill in the position,
// sample count, attributes and destination, and are ignored under a fatal status. The default is
// looked up once, at construction: a request built before createDefault holds null and does not
// pick up the default later. getDestination covers that case with the inert sink, so its result
// can always be used as a reference.
tRecordReadRequest::tRecordReadRequest() noexcept
    : _destination(tDefaultRecordDestination::getDefault())
{}

// The status is not looked at, so the request is fully set up even when it already holds an error.
tRecordReadRequest::tRecordReadRequest(tStatus2& /*status*/) noexcept : tRecordReadRequest() {}

u32 tRecordReadRequest::getRecordNumber(tStatus2& /*status*/) const noexcept
{
    return _recordNumber;
}

void tRecordReadRequest::setRecordNumber(u32 recordNumber, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _recordNumber = recordNumber;
}

tReadLocation::tReference tRecordReadRequest::getReadLocation(tStatus2& /*status*/) const noexcept
{
    return _readLocation;
}

void tRecordReadRequest::setReadLocation(tReadLocation::tReference readLocation,
                                         tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _readLocation = readLocation;
}

i32 tRecordReadRequest::getReadLocationOffset(tStatus2& /*status*/) const noexcept
{
    return _readLocationOffset;
}

void tRecordReadRequest::setReadLocationOffset(i32 readLocationOffset, tStatus2& status) noexcept
{
    // The offset is signed, so a negative value is stored as it is, with no range check.
    if (status.isNotFatal())
        _readLocationOffset = readLocationOffset;
}

iStreamAttributes* tRecordReadRequest::getAttributes(tStatus2& /*status*/) const noexcept
{
    return _attributes;
}

void tRecordReadRequest::setAttributes(iStreamAttributes* attributes, tStatus2& status) noexcept
{
    // Only the pointer is kept: the attributes object must outlive its use through the request,
    // and the one replaced is not deleted.
    if (status.isNotFatal())
        _attributes = attributes;
}

u32 tRecordReadRequest::getAvailable(tStatus2& /*status*/) const noexcept
{
    return _available;
}

void tRecordReadRequest::setAvailable(u32 available, tStatus2& status) noexcept
{
    // Not checked against _numberOfSamples; the two are set independently.
    if (status.isNotFatal())
        _available = available;
}

u32 tRecordReadRequest::getNumberOfSamples(tStatus2& /*status*/) const noexcept
{
    return _numberOfSamples;
}

void tRecordReadRequest::setNumberOfSamples(u32 numberOfSamples, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _numberOfSamples = numberOfSamples;
}

::nFELL100::iWriteable<u8>& tRecordReadRequest::getDestination(tStatus2& status) const noexcept
{
    // A reference must always name an object: a request made outside the load interval (or set
    // to null) gets the inert sink rather than a null reference.
    if (status.isFatal() || _destination == nullptr)
        return tDefaultRecordDestination::getInertDestination();
    // Reached only with a non-null pointer and a status that is not fatal.
    return *_destination;
}

void tRecordReadRequest::setDestination(::nFELL100::iWriteable<u8>* destination,
                                        tStatus2& status) noexcept
{
    // Null is allowed and makes getDestination fall back to the inert sink, not to the default
    // destination.
    if (status.isNotFatal())
        _destination = destination;
}

} // namespace nTARN100
