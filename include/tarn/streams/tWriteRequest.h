// One request of a write: which writer, from where, and how many samples were written.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/tWriteLocation.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iStreamAttributes;

// A plain value; the attributes are not owned. Getters ignore the status; setters store only when
// the status holds no error.
class TARN_EXPORT tWriteRequest
{
public:
    tWriteRequest() noexcept = default;
    explicit tWriteRequest(tStatus2& status) noexcept;

    u32 getWriterID(tStatus2& status) const noexcept;
    void setWriterID(u32 writerID, tStatus2& status) noexcept;
    tWriteLocation::tReference getWriteLocation(tStatus2& status) const noexcept;
    void setWriteLocation(tWriteLocation::tReference writeLocation, tStatus2& status) noexcept;
    i32 getWriteLocationOffset(tStatus2& status) const noexcept;
    void setWriteLocationOffset(i32 writeLocationOffset, tStatus2& status) noexcept;
    iStreamAttributes* getAttributes(tStatus2& status) const noexcept;
    void setAttributes(iStreamAttributes* attributes, tStatus2& status) noexcept;
    u32 getNumberOfSamplesWritten(tStatus2& status) const noexcept;
    void setNumberOfSamplesWritten(u32 numberOfSamplesWritten, tStatus2& status) noexcept;

private:
    u32 _writerID = 0;
    tWriteLocation::tReference _writeLocation = tWriteLocation::kWriteFromCurrentWritePosition;
    i32 _writeLocationOffset = 0;
    iStreamAttributes* _attributes = nullptr; // not owned
    u32 _numberOfSamplesWritten = 0;
};

} // namespace nTARN100
