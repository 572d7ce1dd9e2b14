// Taking and giving back the runtime's lock and the stream lock in their fixed order.
#include "streams/tBufferStreamSynchronizer.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

namespace nTARN100 {

// Takes the runtime's lock through the facade, then waits on the stream lock if both the caller
// and _useStreamLock ask for it. On a zero result nothing is held, because a failed wait hands the
// runtime's lock back first. Pass leave a fresh status: a fatal one makes it return before either
// lock is given back.
u32 tBufferStreamSynchronizer::enter(u32 takeStreamLock, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    u32 granted = _runtimeFacade != nullptr ? _runtimeFacade->enter(status) : 0;
    if (granted == 0 && status.isNotFatal())
        TARN_RAISE(status, kStatusRuntimeRefusedEntry);
    if (takeStreamLock != 0 && _useStreamLock != 0) {
        // The wait does nothing when the status already holds an error.
        i32 code = status.isFatal() ? status.getCode() : 0;
        if (_streamLock != nullptr)
            _streamLock->wait(iSync::kWaitForever, &code);
        else if (code == 0)
            code = kStatusInvalidHandle;
        if (code < 0 && status.isNotFatal())
            TARN_RAISE(status, code);
    }
    if (status.isFatal() && granted != 0) {
        // The exit gets its own status because status already carries the error that led here.
        tStatus2 exitStatus;
        _runtimeFacade->exit(exitStatus);
        status.merge(exitStatus);
        granted = 0;
    }
    return granted;
}

void tBufferStreamSynchronizer::leave(u32 giveStreamLock, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // A failed signal is kept apart until the end, so exit still runs with a status free of it.
    tStatus2 signalStatus;
    if (giveStreamLock != 0 && _useStreamLock != 0 && _streamLock != nullptr) {
        i32 code = 0;
        _streamLock->signal(&code);
        if (code < 0)
            TARN_RAISE(signalStatus, code);
    }
    if (_runtimeFacade != nullptr)
        _runtimeFacade->exit(status);
    status.merge(signalStatus);
}

} // namespace nTARN100
