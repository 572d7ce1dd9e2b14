/*
 * Gives Python one process-wide session and answers its questions about versions, registered
 * classes and live references. The first successful get() loads the simulator library; the session
 * object itself holds no data. The queries read the library's version functions and the class
 * registry afresh at each call, so their answers follow what is registered at that moment.
 */
#include "tLibrarySession.h"

#include "tStatusError.h"

#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"
#include "beck/tLibrary.h"
#include "sim/simLibraryName.h"
#include "tarn/client/tLibraries.h"
#include "tarn/frame/libraryVersion.h"

#include <algorithm>

tLibrarySession& tLibrarySession::get()
{
    // Loaded once and kept for the life of the process (see the header); a failed load is
    // retried at the next call.
    static nTARN100::tLibraries* libraries = nullptr;
    static tLibrarySession session;
    if (libraries == nullptr) {
        tStatus2 status;
        // The constructor reports failure through status and still leaves an object behind, so
        // that object is deleted before the throw. The static pointer is set only after success,
        // which is what lets a later call try again.
        auto* loaded = new nTARN100::tLibraries({nTARNSIM100::kLibraryFileName}, status);
        if (status.isFatal()) {
            delete loaded;
            throw tStatusError(status);
        }
        libraries = loaded;
    }
    return session;
}

std::string tLibrarySession::getVersion() const
{
    i32 code = 0;
    char text[tSSVersion::kTextCapacity];
    nTARN100::getCurrentVersion(code).toStringInterface(text);
    return text;
}

std::string tLibrarySession::getOldestCompatibleVersion() const
{
    i32 code = 0;
    char text[tSSVersion::kTextCapacity];
    nTARN100::getOldestCompatibleVersion(code).toStringInterface(text);
    return text;
}

std::vector<tLibrarySession::tClassEntry> tLibrarySession::getClasses() const
{
    std::vector<tClassEntry> classes;
    const u32 count = nBECK100::tClassRegistry::getCount();
    for (u32 i = 0; i < count; ++i) {
        const nBECK100::tClassImplementation* implementation = nBECK100::tClassRegistry::getAt(i);
        // Null at an index below the count ends the walk; the entries gathered so far are still
        // returned.
        if (implementation == nullptr)
            break;
        classes.push_back({implementation->getName(), implementation->isCreatable()});
    }
    return classes;
}

u64 tLibrarySession::getLiveReferenceCount() const
{
    // Every registered class names the library it belongs to; each library counts once.
    std::vector<const nBECK100::tLibrary*> libraries;
    const u32 count = nBECK100::tClassRegistry::getCount();
    for (u32 i = 0; i < count; ++i) {
        const nBECK100::tClassImplementation* implementation = nBECK100::tClassRegistry::getAt(i);
        if (implementation == nullptr)
            break;
        const nBECK100::tLibrary* library = implementation->getLibrary();
        if (library != nullptr &&
            std::find(libraries.begin(), libraries.end(), library) == libraries.end())
            libraries.push_back(library);
    }
    // Summing per library keeps the result independent of how many classes a library registers:
    // one with three classes and 5 references adds 5, not 15.
    u64 references = 0;
    for (const nBECK100::tLibrary* library : libraries)
        references += library->getReferenceCount();
    return references;
}
