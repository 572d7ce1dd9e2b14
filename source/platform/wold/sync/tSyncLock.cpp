// A lock owned by one thread at a time, optionally reentrant (not exported).
#include "wold/sync/tSyncLock.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"

bool tSyncLock::_tryTake(i32& code)
{
    const std::thread::id self = std::this_thread::get_id();
    if (_depth == 0) {
        _holder = self;
        _depth = 1;
        return true;
    }
    if (_holder != self)
        return false;
    // The holder can never get a plain lock again, and the depth must not wrap to "free".
    if (!_reentrant || _depth == ~u32{0}) {
        code = mergeStatusCodes(code, kStatusInvalidParameter);
        return false;
    }
    ++_depth;
    return true;
}

void tSyncLock::_give(i32& code)
{
    if (_depth == 0 || _holder != std::this_thread::get_id()) {
        code = mergeStatusCodes(code, kStatusInvalidParameter);
        return;
    }
    if (--_depth == 0) {
        _holder = std::thread::id();
        _wakeOne();
    }
}

void tSyncLock::_clear(i32& code)
{
    code = mergeStatusCodes(code, kStatusInvalidParameter);
}
