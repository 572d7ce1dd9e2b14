// One iSync handed out by syncOpen or syncFromHandle: a client of a shared core (not exported).
#include "wold/sync/tSyncReference.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"

// Passes each call on to the shared core along with this reference's own client record, which the
// core takes in every one of them except getIdentifier. The methods that take a status treat it
// alike: a null pointer is replaced by a local zero, and a code already negative on entry ends the
// call before it reaches the core. Closing also tells the core whether this is the owner
// reference.
tSyncReference::~tSyncReference() = default;

u32 tSyncReference::wait(u32 timeoutMilliseconds, i32* status) noexcept
{
    i32 local = 0;
    i32& code = status != nullptr ? *status : local;
    if (code < 0)
        return 0;
    return _core->wait(_client, timeoutMilliseconds, code);
}

void tSyncReference::signal(i32* status) noexcept
{
    i32 local = 0;
    i32& code = status != nullptr ? *status : local;
    if (code < 0)
        return;
    _core->signal(_client, code);
}

void tSyncReference::reset(i32* status) noexcept
{
    i32 local = 0;
    i32& code = status != nullptr ? *status : local;
    if (code < 0)
        return;
    _core->reset(_client, code);
}

tSyncHandle tSyncReference::getHandle(u32 selector, i32* status) noexcept
{
    i32 local = 0;
    i32& code = status != nullptr ? *status : local;
    tSyncHandle handle;
    // On either failure the caller gets the handle as it was default-constructed, with no
    // identifier written into it.
    if (code < 0 || !_core->checkOpen(_client, code))
        return handle;
    if (selector != 0) {
        code = mergeStatusCodes(code, kStatusInvalidParameter);
        return handle;
    }
    const u64 identifier = _core->getIdentifier();
    // Low word first: identifier 0x100000002 becomes words 2 and 1.
    handle.words[0] = static_cast<u32>(identifier);
    handle.words[1] = static_cast<u32>(identifier >> 32);
    return handle;
}

void tSyncReference::close()
{
    _core->close(_client, _owner);
}
