// Opening, freeing and the timer and cancel helpers of a buffered stream's resources.
#include "streams/tBufferStreamResources.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"
#include "wold/memory/platformNew.h"
#include "wold/sync/syncObjects.h"

#include <new>

namespace nTARN100 {

namespace {

constexpr const char* kKernelLocation = "woldktp://localhost/tarnk";

} // namespace

// Frees what open made and nothing else: positions, buffer and busy cells belong to the caller,
// who hands them to freeReservation.
tBufferStreamResources::~tBufferStreamResources()
{
    platformDelete(_accessor);
    platformDelete(_timeout);
    platformDelete(_timer);
    if (_kernelLibrary != nullptr) {
        // A destructor has no status to report to, so errors of unloading and closing end in a
        // local code.
        i32 code = 0;
        libUnload(_kernelLibrary, &code);
        _kernelLibrary = nullptr;
    }
    if (_streamLock != nullptr) {
        i32 code = 0;
        syncClose(_streamLock, &code);
        _streamLock = nullptr;
    }
}

bool tBufferStreamResources::open(::nGILL100::iRuntimeFacade* facade,
                                  tBufferStreamSynchronizer& synchronizer,
                                  tStatus2& status) noexcept
{
    if (_streamLock == nullptr) {
        tSyncParameters parameters;
        parameters.words[0] = 1;
        parameters.words[2] = 2; // reentrant
        _streamLock = syncOpen(parameters, &status.codeRef());
        if (status.isFatal())
            return false;
    }
    // Done as soon as the lock exists, so the synchronizer has it even if a later step fails; a
    // repeated open also passes on the new facade.
    synchronizer.setStreamLock(_streamLock);
    synchronizer.setRuntimeFacade(facade);
    synchronizer.setUseStreamLock(1);

    if (_kernelLibrary == nullptr) {
        _kernelLibrary = libLoad(tLibLoadParameters{kLibKindKernelTransport, kKernelLocation, 0},
                                 &status.codeRef());
        if (status.isFatal())
            return false;
    }
    if (_timer == nullptr)
        _timer = platformNew<tTimeoutTimer>(&status.codeRef());
    // The adapter is built on the timer, so it is skipped when the timer could not be made.
    if (_timeout == nullptr && _timer != nullptr)
        _timeout = platformNew<tTimeoutTimerAdapter>(&status.codeRef(), _timer);
    if (_accessor == nullptr)
        _accessor = platformNew<::nBRAE100::tBufferAccessor>(&status.codeRef());
    return status.isNotFatal();
}

void tBufferStreamResources::attachPositions(const ::nBRAE100::tCompositeMemBlockReference& buffer,
                                             ::nBRAE100::tBufferPosition* ownPosition,
                                             ::nBRAE100::tBufferPosition* dispatcherPosition,
                                             const tAccessorOptions& options,
                                             tStatus2& status) noexcept
{
    using ::nBRAE100::tBufferPosition;
    // The positions get their memory before the accessor is attached to them. Neither they nor the
    // accessor are tested for null, so open must have succeeded. The calls share status, which the
    // caller checks once at the end.
    ownPosition->attachMemory(buffer, status);
    dispatcherPosition->attachMemory(buffer, status);
    ownPosition->setKind(tBufferPosition::kKindPolled, status);
    dispatcherPosition->setKind(tBufferPosition::kKindPolled, status);
    _accessor->attachOwnPosition(ownPosition, status);
    _accessor->attachOtherPosition(dispatcherPosition, options.otherPositionOffset, status);
    _accessor->setStopOnPartnerStatus(options.stopOnPartnerStatus, status);
    _accessor->setBoundedByPartner(1, status);
    _accessor->setProtectUnread(options.protectUnread, status);
    _accessor->setIgnoreHighWaterMark(0, status);
    _accessor->setAllowAheadOfPartner(1, status);
    _accessor->setReserveWindow(0, status);
    _accessor->setWakeOnFlush(0, status);
    _accessor->setLappedIsFatal(options.lappedIsFatal, status);
    _accessor->setKeepLappedReferences(options.lappedIsFatal, status);
    _accessor->setSyncThreshold(options.syncThreshold, status);
    _accessor->setSampleBytes(options.sampleBytes, status);
}

void tBufferStreamResources::resetAccessor() noexcept
{
    if (_accessor == nullptr)
        return;
    // A fresh accessor is the detached, reset one.
    _accessor->~tBufferAccessor();
    // Rebuilt in the same storage: pointers handed out by accessor() stay good, and no allocation
    // can fail here.
    new (_accessor)::nBRAE100::tBufferAccessor();
}

void tBufferStreamResources::freeReservation(::nBRAE100::tCompositeMemBlockReference& buffer,
                                             ::nBRAE100::tBufferPosition*& ownPosition,
                                             ::nBRAE100::tBufferPosition*& dispatcherPosition,
                                             tSupervisorBusyCells& busyCells) noexcept
{
    // Users go before what they use: the accessor refers to the positions, and the positions are
    // attached to the buffer's memory.
    busyCells.free();
    resetAccessor();
    platformDelete(ownPosition);
    platformDelete(dispatcherPosition);
    // The pages are unlocked while the memory is still there.
    buffer._pageUnlock();
    buffer.free();
}

// For a running stream, 500 sets 500 ms and starts the timer, 0 sets a bound of 0 without a start,
// and kInfiniteTimeout sets the unlimited value without a start. When not running, 500 is ignored
// and the bound is 0. The timer must exist.
void tBufferStreamResources::armTimer(u32 timeoutMs, bool running, tStatus2& status) noexcept
{
    _timer->reset();
    i32 code = 0;
    if (!running)
        _timer->setTimeout(0, tTimerTimeUnit::kMilliseconds, &code);
    else if (timeoutMs == kInfiniteTimeout)
        _timer->setTimeout(::nBRAE100::iTimerTimeout::kUnlimitedValue,
                           ::nBRAE100::iTimerTimeout::kUnlimitedUnit, &code);
    else
        _timer->setTimeout(timeoutMs, tTimerTimeUnit::kMilliseconds, &code);
    if (running && timeoutMs != kInfiniteTimeout && timeoutMs != 0)
        _timer->start(&code);
    // One code gathers the errors of setting and starting, and is raised once.
    if (code != 0)
        TARN_RAISE(status, code);
}

void tBufferStreamResources::stopTimer(tStatus2& status) noexcept
{
    i32 code = 0;
    // armTimer leaves the timer unstarted for a bound of 0 or none, so there may be nothing to
    // stop.
    if (_timer->isRunning() != 0)
        _timer->stop(&code);
    if (code != 0)
        TARN_RAISE(status, code);
}

void tBufferStreamResources::waitForStreamOperations() const noexcept
{
    // Taking the stream lock once means that no stream operation holds it any more.
    if (_streamLock == nullptr)
        return;
    i32 code = 0;
    // The lock is given back only if the wait obtained it. Being reentrant, it does not make a
    // thread wait for its own hold.
    if (_streamLock->wait(iSync::kWaitForever, &code) != 0)
        _streamLock->signal(&code);
}

void tBufferStreamResources::cancelPosition(::nBRAE100::tBufferPosition* position,
                                            std::atomic<u32>& cancelled, tStatus2& status) noexcept
{
    if (position == nullptr)
        return;
    // Read before the cancel is stored, so that an earlier error is still reported; a cancel
    // already held is not raised, which keeps a second cancel quiet.
    const i32 held = position->getStoredStatus();
    if (held != 0 && held != kStatusCancelled)
        TARN_RAISE(status, held);
    const tStatus2 cancel(kStatusCancelled);
    // Starts clean, so an error just raised in status does not get in the way of storing the
    // cancel.
    tStatus2 local;
    position->setStatus(cancel, local);
    // Follows setStatus, so a thread that reads 1 with default ordering also sees what that call
    // wrote. It is set even when the call failed.
    cancelled.store(1);
    status.merge(local);
}

void tBufferStreamResources::deleteBufferUpdater(
    ::nBRAE100::tBufferUpdaterProxy*& updater, ::nBRAE100::tBufferPosition* ownPosition,
    ::nBRAE100::tBufferPosition* dispatcherPosition) noexcept
{
    if (updater == nullptr)
        return;
    // The positions must not keep calling a proxy that is gone.
    if (ownPosition != nullptr && ownPosition->getNotifyHook() == updater)
        ownPosition->setNotifyHook(nullptr);
    if (dispatcherPosition != nullptr && dispatcherPosition->getRefreshHook() == updater)
        dispatcherPosition->setRefreshHook(nullptr);
    platformDelete(updater);
}

} // namespace nTARN100
