// Base of every library object that libLoad hands out: the process-wide list of loaded ones.
#pragma once

#include "wold/base/types.h"
#include "wold/lib/iLib.h"

// The list lets libUnload tell a loaded object from a stale or foreign pointer without touching
// the pointed-to memory, and it needs no allocation, so linking cannot fail.
class tLoadedLib : public iLib
{
public:
    u32 getKind() const noexcept { return _kind; }

    // Adds the object to the list of loaded libraries.
    void link() noexcept;
    // Finds `library` in the list and removes it; -50004 when it is not there, -50001 for a
    // component while the calling thread is inside the component loader.
    static tLoadedLib* takeLoaded(iLib* library, i32& code) noexcept;

protected:
    explicit tLoadedLib(u32 kind) noexcept : _kind(kind) {}

private:
    tLoadedLib* _previous = nullptr; // guarded by the list's mutex
    tLoadedLib* _next = nullptr;     // guarded by the list's mutex
    const u32 _kind;                 // tLibKind
};
