// The libraries a client loads before it builds a task, loaded and unloaded by one object.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"
#include "wold/lib/libraries.h"

#include <initializer_list>

class iLib;

namespace nTARN100 {

// Linking against libtarn makes its code available; loading it through the platform's loader
// runs its entry point, which registers its classes by name, and a task can create settings and
// supervisors only from registered classes. The same holds for every component library a task
// uses, such as the simulator (nTARNSIM100::kLibraryFileName).
//
// The constructor loads libtarn, then each component in the order given. At the first failure
// it unloads again what it loaded, and the status holds the loader's code (kStatusLibraryLoadFailed
// when the file cannot be opened or its entry point refused) with the file name as its "library"
// entry; more than kMaximumComponents components give kStatusInvalidParameter. Nothing is loaded
// when the status holds an error on entry.
//
// unload (and the destructor) unloads in the reverse order, components first, so a component's
// classes are gone before the classes they build on. A library whose objects or tasks are still
// alive refuses (kStatusLibraryInUse, naming it); it and the libraries loaded before it then stay
// loaded, so nothing is unmapped under its users, and a later unload tries again. Tear tasks down
// (destroy them) before this object goes: declare it before them.
//
// One thread uses an object at a time.
class TARN_EXPORT tLibraries
{
public:
    // The soname of libtarn; the number is the library's major version.
    static constexpr const char* kLibraryFileName = "libtarn.so.1";
    static constexpr u32 kMaximumComponents = 7;

    tLibraries(std::initializer_list<const char*> components, tStatus2& status) noexcept;
    // libtarn alone.
    explicit tLibraries(tStatus2& status) noexcept;
    tLibraries(const tLibraries&) = delete;
    tLibraries& operator=(const tLibraries&) = delete;
    ~tLibraries();

    // Does nothing when the status holds an error on entry.
    void unload(tStatus2& status) noexcept;

    // The libraries loaded now, libtarn included.
    u32 getLoadedCount() const noexcept { return _count; }
    bool isLoaded() const noexcept { return _count > 0; }

private:
    void _load(const char* fileName, tStatus2& status) noexcept;
    // Raises code with the file name of the library it concerns.
    static void _raise(tStatus2& status, i32 code, const char* fileName, i32 line) noexcept;

    iLib* _libraries[kMaximumComponents + 1] = {};
    char _fileNames[kMaximumComponents + 1][kLibMaximumLocationBytes + 1] = {};
    u32 _count = 0;
};

} // namespace nTARN100
