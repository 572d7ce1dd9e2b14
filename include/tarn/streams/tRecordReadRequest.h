// One request of a multi-record read: which record, from where, how many samples, and where to.
#pragma once

#include "fell/iWriteable.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/tReadLocation.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iStreamAttributes;

// A plain value; attributes and destination are not owned. A new request reads from the current
// read position, offset 0, into the process-wide default record destination, which accepts and
// discards everything (a request made while the library is not loaded has none). Getters ignore
// the status; setters store only when the status holds no error.
class TARN_EXPORT tRecordReadRequest
{
public:
    tRecordReadRequest() noexcept;
    explicit tRecordReadRequest(tStatus2& status) noexcept;
    tRecordReadRequest(const tRecordReadRequest& other) noexcept = default;
    tRecordReadRequest& operator=(const tRecordReadRequest& other) noexcept = default;
    ~tRecordReadRequest() = default;

    u32 getRecordNumber(tStatus2& status) const noexcept;
    void setRecordNumber(u32 recordNumber, tStatus2& status) noexcept;
    tReadLocation::tReference getReadLocation(tStatus2& status) const noexcept;
    void setReadLocation(tReadLocation::tReference readLocation, tStatus2& status) noexcept;
    i32 getReadLocationOffset(tStatus2& status) const noexcept;
    void setReadLocationOffset(i32 readLocationOffset, tStatus2& status) noexcept;
    iStreamAttributes* getAttributes(tStatus2& status) const noexcept;
    void setAttributes(iStreamAttributes* attributes, tStatus2& status) noexcept;
    u32 getAvailable(tStatus2& status) const noexcept;
    void setAvailable(u32 available, tStatus2& status) noexcept;
    u32 getNumberOfSamples(tStatus2& status) const noexcept;
    void setNumberOfSamples(u32 numberOfSamples, tStatus2& status) noexcept;
    // The destination; with an error in the status, or when the request has no destination, a
    // process-wide inert destination that discards everything (and, like every sink, accepts
    // nothing while the status holds an error).
    ::nFELL100::iWriteable<u8>& getDestination(tStatus2& status) const noexcept;
    void setDestination(::nFELL100::iWriteable<u8>* destination, tStatus2& status) noexcept;

private:
    u32 _recordNumber = 0;
    tReadLocation::tReference _readLocation = tReadLocation::kReadFromCurrentReadPosition;
    i32 _readLocationOffset = 0;
    iStreamAttributes* _attributes = nullptr; // not owned
    u32 _available = 0;
    u32 _numberOfSamples = 0;
    ::nFELL100::iWriteable<u8>* _destination = nullptr; // not owned
};

} // namespace nTARN100
