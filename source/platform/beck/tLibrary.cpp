// Reference counting of broker libraries, and their holds with the platform loader.
#include "beck/tLibrary.h"

#include "wold/lib/libraries.h"

namespace nBECK100 {

tLibrary::~tLibrary() = default;

void tLibrary::addRef() noexcept
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_references++ == 0)
        _hold = libAcquireHold(this);
}

void tLibrary::release() noexcept
{
    tLibHold* hold = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_references == 0 || --_references != 0)
            return;
        hold = _hold;
        _hold = nullptr;
    }
    onLastRelease();
    // Last: once the hold is given back the library may be unloaded, this object with it.
    libReleaseHold(hold);
}

u32 tLibrary::getReferenceCount() const noexcept
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _references;
}

bool tLibrary::isHeld() const noexcept
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _hold != nullptr;
}

} // namespace nBECK100
