// An event that is signalled and waited for, with automatic or manual reset (not exported).
#include "wold/sync/tSyncEvent.h"

bool tSyncEvent::_tryTake(i32&)
{
    if (!_signalled)
        return false;
    if (!_manualReset)
        _signalled = false;
    return true;
}

void tSyncEvent::_give(i32&)
{
    _signalled = true;
    // An auto-reset signal is for one waiter only; waking the others would just make them
    // wait again.
    if (_manualReset)
        _wakeAll();
    else
        _wakeOne();
}

void tSyncEvent::_clear(i32&)
{
    _signalled = false;
}
