// Opening, finding and closing the platform's sync objects.
//
// How the pieces fit: a lock or an event is a tSyncCore (tSyncLock, tSyncEvent) whose state and
// waiters sit behind the core's own mutex. Users never hold a core; they hold tSyncReference
// objects, each a client of one core through a shared pointer: the owner reference from
// syncOpen and any number of partner references from syncFromHandle. tSyncRegistry, behind its
// own mutex, maps the identifiers in handles to open cores and knows every reference not yet
// closed, so that a stale pointer or handle is reported instead of followed. Closing a
// reference marks it closed under the core's mutex, wakes every waiter and waits until the
// waiters concerned have left before the reference is freed; the core itself lives until its
// last reference is gone. The registry's mutex is never taken while a core's mutex is held.
#include "wold/sync/syncObjects.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/sync/tSyncEvent.h"
#include "wold/sync/tSyncLock.h"
#include "wold/sync/tSyncReference.h"
#include "wold/sync/tSyncRegistry.h"

#include <memory>
#include <new>

namespace {

constexpr u32 kKindLock = 1;
constexpr u32 kKindEvent = 2;
constexpr u32 kLockReentrant = 2;

void raise(i32& code, i32 incoming) noexcept
{
    code = mergeStatusCodes(code, incoming);
}

// The core described by the words, or null when they describe none. Throws std::bad_alloc.
std::shared_ptr<tSyncCore> makeCore(const tSyncParameters& parameters)
{
    const u32* words = parameters.words;
    if (words[3] != 0 || words[4] != 0 || words[5] != 0)
        return nullptr;
    if (words[0] == kKindLock && words[1] == 0 && (words[2] == 0 || words[2] == kLockReentrant))
        return std::make_shared<tSyncLock>(words[2] == kLockReentrant);
    if (words[0] == kKindEvent && words[1] <= 1 && words[2] <= 1)
        return std::make_shared<tSyncEvent>(words[1] == 1, words[2] == 1);
    return nullptr;
}

} // namespace

iSync* syncOpen(const tSyncParameters& parameters, i32* status) noexcept
{
    i32 local = 0;
    i32& code = status != nullptr ? *status : local;
    if (code < 0)
        return nullptr;
    try {
        std::shared_ptr<tSyncCore> core = makeCore(parameters);
        if (core == nullptr) {
            raise(code, kStatusInvalidParameter);
            return nullptr;
        }
        auto reference = std::make_unique<tSyncReference>(core, true);
        tSyncRegistry::instance().addObject(core, reference.get());
        return reference.release();
    } catch (const std::bad_alloc&) {
        raise(code, kStatusOutOfMemory);
        return nullptr;
    }
}

void syncClose(iSync* sync, i32* status) noexcept
{
    i32 local = 0;
    i32& code = status != nullptr ? *status : local;
    if (sync == nullptr) {
        raise(code, kStatusInvalidParameter);
        return;
    }
    tSyncRegistry& registry = tSyncRegistry::instance();
    // Removing the pointer first makes a second close of the same pointer fail cleanly.
    if (!registry.removeReference(sync)) {
        raise(code, kStatusInvalidHandle);
        return;
    }
    auto* reference = static_cast<tSyncReference*>(sync);
    if (reference->isOwner())
        registry.removeObject(reference->getCore().getIdentifier());
    reference->close();
    delete reference;
}

iSync* syncFromHandle(const tSyncHandle& handle, i32* status) noexcept
{
    i32 local = 0;
    i32& code = status != nullptr ? *status : local;
    if (code < 0)
        return nullptr;
    const u64 identifier =
        static_cast<u64>(handle.words[0]) | (static_cast<u64>(handle.words[1]) << 32);
    tSyncRegistry& registry = tSyncRegistry::instance();
    try {
        std::shared_ptr<tSyncCore> core = registry.findObject(identifier);
        if (core == nullptr) {
            raise(code, kStatusInvalidHandle);
            return nullptr;
        }
        auto reference = std::make_unique<tSyncReference>(std::move(core), false);
        registry.addReference(reference.get());
        return reference.release();
    } catch (const std::bad_alloc&) {
        raise(code, kStatusOutOfMemory);
        return nullptr;
    }
}

u32 syncGetWaiterCountForTest(const iSync* sync) noexcept
{
    if (sync == nullptr || !tSyncRegistry::instance().isKnownReference(sync))
        return 0;
    return static_cast<const tSyncReference*>(sync)->getCore().getWaiterCount();
}
