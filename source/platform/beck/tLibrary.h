// A component library that registered classes with the broker, kept loaded by its classes' users.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <mutex>

struct tLibHold;

namespace nBECK100 {

// Each component library that registers classes owns one static tLibrary and hands it to its
// registrations; every tClass value of such a class carries a reference on it, and every object
// the broker creates records its tClass. While any reference is alive the library holds itself
// with the platform loader, which then refuses its last unload (kStatusLibraryInUse), so objects
// and the threads they run never outlive the code they run. Classes registered without a library
// carry no reference (a null library).
//
// The hold is taken when the first reference appears: a library that libLoad loads while
// references taken before are still alive is not held by them.
class TARN_PLATFORM_EXPORT tLibrary
{
public:
    constexpr tLibrary() noexcept = default;
    tLibrary(const tLibrary&) = delete;
    tLibrary& operator=(const tLibrary&) = delete;
    virtual ~tLibrary();

    void addRef() noexcept;
    // Drops a reference; the last one gives back the hold and calls onLastRelease.
    void release() noexcept;
    u32 getReferenceCount() const noexcept;
    // Whether the references hold the library with the platform loader.
    bool isHeld() const noexcept;

protected:
    virtual void onLastRelease() noexcept {}

private:
    mutable std::mutex _mutex;
    u32 _references = 0;       // guarded by _mutex
    tLibHold* _hold = nullptr; // guarded by _mutex
};

} // namespace nBECK100
