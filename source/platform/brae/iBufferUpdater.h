// The hook through which a buffer position has its partner bring the shared records up to date.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nBRAE100 {

// A position calls its refresh hook before it reads its record, so that a producer that does not
// publish by itself can publish first, and its notify hook after each publication of its own, so
// that the partner learns that room or data became available. Both hooks are this interface; the
// reason tells them apart. Called on the thread of the stream operation that reads or publishes.
class TARN_PLATFORM_EXPORT iBufferUpdater
{
public:
    enum tReason : u32 {
        // This side has just published its position (the notify hook).
        kPublished = 0,
        // The partner's record is about to be read (the refresh hook).
        kRefreshBeforeRead = 1,
    };

    virtual ~iBufferUpdater();
    // Has the partner update the buffer's records. Does nothing when status holds an error;
    // failures are merged into status.
    virtual void refresh(u32 reason, tStatus2& status) noexcept = 0;

protected:
    iBufferUpdater() = default;
    iBufferUpdater(const iBufferUpdater&) = default;
    iBufferUpdater& operator=(const iBufferUpdater&) = default;
};

} // namespace nBRAE100
