// The task's runtime facade over a reentrant platform lock.
#include "cairn/tRuntimeFacade.h"

#include "cairn/runtimeStatus.h"
#include "wold/sync/syncObjects.h"

namespace nGILL100 {

namespace {

// Wraps one platform lock in calls that report through a status. enter and tryEnter differ only in
// the timeout they pass to _enter, which refuses before waiting when the switch is set or no lock
// was opened. Each granted entry has to be matched by one exit.
constexpr u32 kSyncKindLock = 1;
constexpr u32 kSyncLockReentrant = 2;

} // namespace

tRuntimeFacade::tRuntimeFacade(tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    tSyncParameters parameters;
    parameters.words[0] = kSyncKindLock;
    parameters.words[2] = kSyncLockReentrant;
    i32 code = 0;
    _lock = syncOpen(parameters, &code);
    if (_lock == nullptr)
        NGILL_RAISE(status, code < 0 ? code : kStatusOutOfMemory);
}

tRuntimeFacade::~tRuntimeFacade()
{
    if (_lock != nullptr)
        syncClose(_lock, nullptr);
}

u32 tRuntimeFacade::_enter(u32 timeoutMilliseconds, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    // The switch is read once, before the wait, so a thread already waiting when it is set can
    // still be granted the lock.
    if (_refuseEntry.load() || _lock == nullptr) {
        NGILL_RAISE(status, kStatusRuntimeRefusedEntry);
        return 0;
    }
    i32 code = 0;
    const u32 granted = _lock->wait(timeoutMilliseconds, &code);
    if (code < 0) {
        NGILL_RAISE(status, code);
        return 0;
    }
    // 0 without an error means that the timeout ran out.
    return granted;
}

u32 tRuntimeFacade::enter(tStatus2& status)
{
    return _enter(iSync::kWaitForever, status);
}

u32 tRuntimeFacade::tryEnter(u32 timeoutMilliseconds, tStatus2& status) noexcept
{
    return _enter(timeoutMilliseconds, status);
}

void tRuntimeFacade::exit(tStatus2& status)
{
    if (_lock == nullptr) {
        NGILL_RAISE_INVALID(status, "nGILL100::tRuntimeFacade", nullptr);
        return;
    }
    i32 code = 0;
    _lock->signal(&code);
    if (code < 0)
        NGILL_RAISE(status, code);
}

} // namespace nGILL100
