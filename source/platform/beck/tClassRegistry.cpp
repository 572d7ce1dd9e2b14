// The registry: a list in registration order behind one lock. Lookups are rare (creation by
// name) and the list is short, so a linear search serves.
#include "beck/tClassRegistry.h"

#include "beck/beckStatus.h"
#include "beck/tClassImplementation.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace nBECK100 {

namespace {

struct tRegistryState
{
    std::mutex mutex;
    std::vector<const tClassImplementation*> classes;
};

// Never destroyed: class implementations are static objects whose destructors may run at exit
// after any function-local static, and they must still find the registry then.
tRegistryState& state()
{
    static tRegistryState* registry = new tRegistryState;
    return *registry;
}

const tClassImplementation* findLocked(const tRegistryState& registry, const char* name)
{
    for (const tClassImplementation* implementation : registry.classes) {
        if (std::strcmp(implementation->getName(), name) == 0)
            return implementation;
    }
    return nullptr;
}

} // namespace

const tClassImplementation* tClassRegistry::find(const char* name) noexcept
{
    if (name == nullptr)
        return nullptr;
    tRegistryState& registry = state();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return findLocked(registry, name);
}

u32 tClassRegistry::getCount() noexcept
{
    tRegistryState& registry = state();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return static_cast<u32>(registry.classes.size());
}

const tClassImplementation* tClassRegistry::getAt(u32 index) noexcept
{
    tRegistryState& registry = state();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return index < registry.classes.size() ? registry.classes[index] : nullptr;
}

i32 tClassRegistry::add(const tClassImplementation* implementation) noexcept
{
    tRegistryState& registry = state();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (findLocked(registry, implementation->getName()) != nullptr)
        return kStatusClassNameInUse;
    try {
        registry.classes.push_back(implementation);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return 0;
}

void tClassRegistry::remove(const tClassImplementation* implementation) noexcept
{
    tRegistryState& registry = state();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (auto it = registry.classes.begin(); it != registry.classes.end(); ++it) {
        if (*it == implementation) {
            registry.classes.erase(it);
            return;
        }
    }
}

} // namespace nBECK100
