// The process-wide table of open sync objects and of the references handed out (not exported).
#pragma once

#include "wold/base/types.h"
#include "wold/sync/iSync.h"
#include "wold/sync/tSyncCore.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

class tSyncRegistry
{
public:
    static tSyncRegistry& instance() noexcept;

    // Gives the core a new identifier and records it together with its owner reference.
    // Throws std::bad_alloc, leaving the registry unchanged.
    void addObject(const std::shared_ptr<tSyncCore>& core, const iSync* owner);
    // Records a further reference. Throws std::bad_alloc.
    void addReference(const iSync* reference);
    // Forgets a reference; false when it is not (or no longer) known.
    bool removeReference(const iSync* reference);
    void removeObject(u64 identifier);

    // The open object with this identifier, or null.
    std::shared_ptr<tSyncCore> findObject(u64 identifier);
    bool isKnownReference(const iSync* reference);

private:
    tSyncRegistry() = default;

    std::mutex _mutex;
    std::unordered_map<u64, std::shared_ptr<tSyncCore>> _objects; // open objects by identifier
    std::unordered_set<const iSync*> _references;                 // every iSync not yet closed
    u64 _nextIdentifier = 1; // never reused; 0 is never a valid handle
};
