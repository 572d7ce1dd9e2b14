// The process-wide table of open sync objects and of the references handed out (not exported).
#include "wold/sync/tSyncRegistry.h"

#include <new>

tSyncRegistry& tSyncRegistry::instance() noexcept
{
    // Never destroyed, so objects closed by other static destructors still find it. Built in
    // static storage: an empty registry allocates nothing, so this cannot fail.
    alignas(tSyncRegistry) static unsigned char storage[sizeof(tSyncRegistry)];
    static tSyncRegistry* registry = new (storage) tSyncRegistry;
    return *registry;
}

void tSyncRegistry::addObject(const std::shared_ptr<tSyncCore>& core, const iSync* owner)
{
    std::lock_guard<std::mutex> guard(_mutex);
    const u64 identifier = _nextIdentifier;
    core->setIdentifier(identifier);
    auto inserted = _objects.emplace(identifier, core).first;
    try {
        _references.insert(owner);
    } catch (...) {
        _objects.erase(inserted);
        throw;
    }
    ++_nextIdentifier;
}

void tSyncRegistry::addReference(const iSync* reference)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _references.insert(reference);
}

bool tSyncRegistry::removeReference(const iSync* reference)
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _references.erase(reference) != 0;
}

void tSyncRegistry::removeObject(u64 identifier)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _objects.erase(identifier);
}

std::shared_ptr<tSyncCore> tSyncRegistry::findObject(u64 identifier)
{
    std::lock_guard<std::mutex> guard(_mutex);
    auto found = _objects.find(identifier);
    return found == _objects.end() ? nullptr : found->second;
}

bool tSyncRegistry::isKnownReference(const iSync* reference)
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _references.count(reference) != 0;
}
