// An event that is signalled and waited for, with automatic or manual reset (not exported).
#pragma once

#include "wold/sync/tSyncCore.h"

class tSyncEvent final : public tSyncCore
{
public:
    tSyncEvent(bool signalled, bool manualReset) noexcept
        : _manualReset(manualReset), _signalled(signalled)
    {}

protected:
    bool _tryTake(i32& code) override;
    void _give(i32& code) override;
    void _clear(i32& code) override;

private:
    const bool _manualReset;
    bool _signalled;
};
