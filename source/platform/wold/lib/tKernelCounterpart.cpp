// The in-process kernel counterpart: registering, unregistering and opening dispatchers by name.
#include "wold/lib/tKernelCounterpart.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/lib/iKernelDispatcher.h"
#include "wold/lib/iKernelDispatcherFactory.h"

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

namespace {

// Keeps a process-wide map from dispatcher names to factories and asks the matching factory for a
// dispatcher when a name is opened. Registering, unregistering and opening check the incoming
// status and the arguments first, then work under the registry's one mutex. Opening keeps that
// mutex through the factory's call, so a factory must not register, unregister or open a name from
// inside its own open: the same thread would lock a non-recursive mutex twice.
struct tRegistry
{
    // Held while a factory opens a dispatcher, so that a factory is never used after
    // unregisterDispatcher returned.
    std::mutex mutex;
    std::map<std::string, iKernelDispatcherFactory*, std::less<>> factories; // not owned
};

tRegistry& registry() noexcept
{
    // Never destroyed: components may unregister from static destructors that run after ours.
    alignas(tRegistry) static unsigned char storage[sizeof(tRegistry)];
    // The first caller constructs the registry, and C++ makes concurrent first callers wait for
    // it. The static itself is only a pointer, so no destructor of the registry is queued for
    // exit.
    static tRegistry* instance = new (storage) tRegistry();
    return *instance;
}

void raise(i32* status, i32 code) noexcept
{
    if (status != nullptr)
        *status = mergeStatusCodes(*status, code);
}

bool failed(const i32* status) noexcept
{
    return status != nullptr && *status < 0;
}

} // namespace

bool tKernelCounterpart::isValidName(const char* name) noexcept
{
    if (name == nullptr)
        return false;
    // The scan stops after 256 bytes: a 255-byte name gives 255 and passes, a longer one gives 256
    // and fails.
    const std::size_t length = ::strnlen(name, kMaximumNameBytes + 1);
    return length != 0 && length <= kMaximumNameBytes;
}

void tKernelCounterpart::registerDispatcher(const char* name, iKernelDispatcherFactory* factory,
                                            i32* status) noexcept
{
    if (failed(status))
        return;
    if (factory == nullptr || !isValidName(name)) {
        raise(status, kStatusInvalidParameter);
        return;
    }
    tRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    try {
        // For a name already present, emplace changes nothing and returns false in second, so the
        // first factory stays registered.
        if (!r.factories.emplace(name, factory).second)
            raise(status, kStatusInvalidParameter);
    } catch (const std::bad_alloc&) {
        raise(status, kStatusOutOfMemory);
    }
}

void tKernelCounterpart::unregisterDispatcher(const char* name, i32* status) noexcept
{
    if (failed(status))
        return;
    if (!isValidName(name)) {
        raise(status, kStatusInvalidParameter);
        return;
    }
    tRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    // std::less<> lets find compare a string_view directly, so the lookup allocates no std::string
    // and cannot run out of memory.
    const auto it = r.factories.find(std::string_view(name));
    if (it == r.factories.end()) {
        raise(status, kStatusUnknownName);
        return;
    }
    r.factories.erase(it);
}

iKernelDispatcher* tKernelCounterpart::_openDispatcher(const char* name, i32* status) noexcept
{
    if (failed(status))
        return nullptr;
    if (!isValidName(name)) {
        raise(status, kStatusInvalidParameter);
        return nullptr;
    }
    tRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    const auto it = r.factories.find(std::string_view(name));
    if (it == r.factories.end()) {
        raise(status, kStatusUnknownName);
        return nullptr;
    }
    i32 code = 0;
    iKernelDispatcher* dispatcher = it->second->open(name, &code);
    if (code < 0) {
        // An error code outranks a returned object, which is owned here by now; deleting null does
        // nothing.
        delete dispatcher;
        raise(status, code);
        return nullptr;
    }
    if (dispatcher == nullptr) {
        raise(status, kStatusUnknownName);
        return nullptr;
    }
    // A warning from the factory is passed on with the channel.
    raise(status, code);
    return dispatcher;
}
