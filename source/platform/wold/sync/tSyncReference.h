// One iSync handed out by syncOpen or syncFromHandle: a client of a shared core (not exported).
#pragma once

#include "wold/sync/iSync.h"
#include "wold/sync/tSyncCore.h"

#include <memory>

class tSyncReference final : public iSync
{
public:
    // The owner reference is the one from syncOpen; closing it closes the object.
    tSyncReference(std::shared_ptr<tSyncCore> core, bool owner) noexcept
        : _core(std::move(core)), _owner(owner)
    {}
    ~tSyncReference() override;

    u32 wait(u32 timeoutMilliseconds, i32* status) noexcept override;
    void signal(i32* status) noexcept override;
    void reset(i32* status) noexcept override;
    tSyncHandle getHandle(u32 selector, i32* status) noexcept override;

    bool isOwner() const noexcept { return _owner; }
    tSyncCore& getCore() const noexcept { return *_core; }
    // Closes this reference (and the object, for the owner) and drains its waiters; the
    // reference may be deleted afterwards.
    void close();

private:
    // Keeps the core alive as long as any reference to it exists.
    std::shared_ptr<tSyncCore> _core;
    tSyncCore::tClient _client; // guarded by the core's mutex
    const bool _owner;
};
