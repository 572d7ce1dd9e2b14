// The platform resources a user-mode buffered stream supervisor opens once and keeps until it is
// destroyed: stream lock, kernel transport library, time-out timer and its adapter, accessor.
#pragma once

#include "brae/tBufferAccessor.h"
#include "brae/tBufferPosition.h"
#include "brae/tBufferUpdaterProxy.h"
#include "brae/tCompositeMemBlockReference.h"
#include "moss/tStatus2.h"
#include "streams/tBufferStreamSynchronizer.h"
#include "streams/tSupervisorBusyCells.h"
#include "streams/tTimeoutTimer.h"
#include "streams/tTimeoutTimerAdapter.h"
#include "wold/base/types.h"

#include <atomic>

class iLib;
class iSync;

namespace nGILL100 {
class iRuntimeFacade;
}

namespace nTARN100 {

// Both stream directions open the same resources in initialize and free them in the destructor;
// this class owns them. open may be called again after a failure: what is already open stays,
// what is missing is opened. The destructor frees in the order accessor, adapter, timer,
// library, lock, so the adapter never outlives its timer.
class tBufferStreamResources
{
public:
    // A time-out without limit, in milliseconds.
    static constexpr u32 kInfiniteTimeout = 0xFFFFFFFFu;

    // What the two directions set differently on the accessor when a buffer is attached.
    struct tAccessorOptions
    {
        u32 otherPositionOffset = 0; // where the dispatcher's position is seen from
        u32 stopOnPartnerStatus = 0;
        u32 protectUnread = 1;
        u32 lappedIsFatal = 1; // also whether lapped references are kept
        u32 syncThreshold = 1;
        u32 sampleBytes = 1;
    };

    tBufferStreamResources() noexcept = default;
    ~tBufferStreamResources();
    tBufferStreamResources(const tBufferStreamResources&) = delete;
    tBufferStreamResources& operator=(const tBufferStreamResources&) = delete;

    // Opens what is not open yet (a reentrant stream lock, the kernel transport library, the
    // timer, its adapter, the accessor) and points the synchronizer at the lock and facade,
    // with the stream lock in use. Stops at the first fatal error; true when all is open.
    bool open(::nGILL100::iRuntimeFacade* facade, tBufferStreamSynchronizer& synchronizer,
              tStatus2& status) noexcept;
    // All of open's resources are there (the precondition of reserving a buffer).
    bool isOpen() const noexcept
    {
        return _accessor != nullptr && _timeout != nullptr && _streamLock != nullptr;
    }

    ::nBRAE100::tBufferAccessor* accessor() const noexcept { return _accessor; }
    tTimeoutTimerAdapter* timeout() const noexcept { return _timeout; }
    iSync* streamLock() const noexcept { return _streamLock; }
    iLib* kernelLibrary() const noexcept { return _kernelLibrary; }

    // Attaches both positions to buffer as polled positions and the accessor to them: the
    // stream's own position and the dispatcher's, bounded by the dispatcher, allowed ahead of
    // it, without reserve window or wake on flush.
    void attachPositions(const ::nBRAE100::tCompositeMemBlockReference& buffer,
                         ::nBRAE100::tBufferPosition* ownPosition,
                         ::nBRAE100::tBufferPosition* dispatcherPosition,
                         const tAccessorOptions& options, tStatus2& status) noexcept;
    // Replaces the accessor by a fresh one: detached from every position and reset.
    void resetAccessor() noexcept;
    // Frees what reserveResource made, in the order busy cells, accessor (reset), the stream's
    // own position, the dispatcher's position, buffer; the dispatcher must have let go.
    void freeReservation(::nBRAE100::tCompositeMemBlockReference& buffer,
                         ::nBRAE100::tBufferPosition*& ownPosition,
                         ::nBRAE100::tBufferPosition*& dispatcherPosition,
                         tSupervisorBusyCells& busyCells) noexcept;
    // Restarts the timer for one stream operation: expired at once when the stream is not
    // running, without limit for kInfiniteTimeout, else timeoutMs milliseconds. Only a bound of
    // some milliseconds depends on the time that passes: the timer runs (and reads the clock when
    // it starts and stops) only then; a reset timer with a bound of 0 or none already answers
    // every question of the waits (expired, remaining) as a running one would.
    void armTimer(u32 timeoutMs, bool running, tStatus2& status) noexcept;
    void stopTimer(tStatus2& status) noexcept;
    // Returns once no stream operation holds the stream lock any more.
    void waitForStreamOperations() const noexcept;

    // Stores the cancel status in position (when there is one) and marks it cancelled; a
    // status other than cancel that the position already held is raised first.
    static void cancelPosition(::nBRAE100::tBufferPosition* position, std::atomic<u32>& cancelled,
                               tStatus2& status) noexcept;
    // Deletes updater, first unhooking it from the stream's own position (notify hook) and the
    // dispatcher's position (refresh hook) where they still call it.
    static void deleteBufferUpdater(::nBRAE100::tBufferUpdaterProxy*& updater,
                                    ::nBRAE100::tBufferPosition* ownPosition,
                                    ::nBRAE100::tBufferPosition* dispatcherPosition) noexcept;

private:
    iSync* _streamLock = nullptr;
    iLib* _kernelLibrary = nullptr;
    tTimeoutTimer* _timer = nullptr;
    tTimeoutTimerAdapter* _timeout = nullptr; // the timer's iTimerTimeout
    ::nBRAE100::tBufferAccessor* _accessor = nullptr;
};

} // namespace nTARN100
