// Brackets every stream operation with the runtime's lock and then the stream's own lock.
#pragma once

#include "cairn/iRuntimeFacade.h"
#include "moss/tStatus2.h"
#include "wold/base/types.h"
#include "wold/sync/iSync.h"

namespace nTARN100 {

// The runtime's lock keeps stream operations out of the framework's lifecycle transitions; the
// stream lock serialises the operations of one stream against each other and against the cancel
// that waits for an operation in progress. The order is always the runtime's lock first, then the
// stream lock; leave gives them back in reverse. enter may block without bound on the stream lock
// while another operation of the stream runs.
//
// Caller pattern:
//   if (sync.enter(1, status)) {
//       ... the operation ...
//       tStatus2 leaveStatus;
//       sync.leave(1, leaveStatus);
//       status.merge(leaveStatus);
//   }
class tBufferStreamSynchronizer
{
public:
    tBufferStreamSynchronizer() noexcept = default;
    tBufferStreamSynchronizer(const tBufferStreamSynchronizer&) = delete;
    tBufferStreamSynchronizer& operator=(const tBufferStreamSynchronizer&) = delete;

    // Non-zero when the caller may run its operation and must call leave once. 0 with -88702
    // when the runtime refused entry (also when no facade was given), or with the wait's error.
    u32 enter(u32 takeStreamLock, tStatus2& status) noexcept;
    // Gives back the stream lock (when taken) and then the runtime's lock.
    void leave(u32 giveStreamLock, tStatus2& status) noexcept;

    // The supervisor sets these in initialize; neither object is owned.
    void setUseStreamLock(u32 use) noexcept { _useStreamLock = use; }
    void setRuntimeFacade(::nGILL100::iRuntimeFacade* facade) noexcept { _runtimeFacade = facade; }
    void setStreamLock(iSync* streamLock) noexcept { _streamLock = streamLock; }
    u32 getUseStreamLock() const noexcept { return _useStreamLock; }
    ::nGILL100::iRuntimeFacade* getRuntimeFacade() const noexcept { return _runtimeFacade; }
    iSync* getStreamLock() const noexcept { return _streamLock; }

private:
    u32 _useStreamLock = 0;
    ::nGILL100::iRuntimeFacade* _runtimeFacade = nullptr;
    iSync* _streamLock = nullptr;
};

} // namespace nTARN100
