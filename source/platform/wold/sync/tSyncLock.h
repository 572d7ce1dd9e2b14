// A lock owned by one thread at a time, optionally reentrant (not exported).
#pragma once

#include "wold/sync/tSyncCore.h"

#include <thread>

class tSyncLock final : public tSyncCore
{
public:
    explicit tSyncLock(bool reentrant) noexcept : _reentrant(reentrant) {}

protected:
    bool _tryTake(i32& code) override;
    void _give(i32& code) override;
    void _clear(i32& code) override;

private:
    const bool _reentrant;
    std::thread::id _holder; // meaningful while _depth > 0
    u32 _depth = 0;          // acquisitions by _holder not yet released
};
