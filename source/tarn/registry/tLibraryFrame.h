// Loading and unloading of the library: entry point, library events, dependency version checks,
// static initialisers and terminators, and the process-wide default record destination.
#pragma once

#include "beck/tLibrary.h"
#include "fell/iWriteable.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

// All state is process-wide and lock-free: the platform loader calls the entry point one call at
// a time, and nothing else in the library runs before the load or after the unload.
// Exported so that tests can drive the load stages one by one.
class TARN_EXPORT tLibraryFrame
{
public:
    // The platform loader's reasons.
    enum tReason : u32 {
        kReasonProcessDetach = 0,
        kReasonProcessAttach = 1,
        kReasonThreadAttach = 2,
        kReasonThreadDetach = 3,
    };
    enum tLibraryEvent : u32 {
        kLibraryLoad = 0,
        kLibraryUnload = 1,
        kProcessAttach = 2,
        kProcessDetach = 3,
        kThreadAttach = 4,
        kThreadDetach = 5,
    };
    using tTerminator = void (*)();

    // Returns 1 when the loader may go on, 0 when the load fails (getFailedLoadStatus says why).
    static int entryPoint(u32 reason) noexcept;
    // The status of the last attach that failed (negative), 0 after one that succeeded.
    static i32 getFailedLoadStatus() noexcept;
    static i32 dispatchLibraryEvent(tLibraryEvent event) noexcept;
    // The streams' hook: creates the default record destination at load, destroys it at unload.
    static i32 onLibraryEvent(tLibraryEvent event) noexcept;
    // Checks the five platform components and the platform layer in order; stops at the first
    // failure with one diagnostic message.
    static void checkDependencyVersions(i32& status) noexcept;

    // Runs the table on the first load. When an entry fails (a class that cannot be registered
    // for want of memory), every registration done so far is taken back and its code returned.
    static i32 runStaticInitializers() noexcept;
    static void runStaticTerminators() noexcept;
    // Returns 0 on success, 1 when no node could be allocated (the terminator then never runs).
    static i32 registerStaticTerminator(tTerminator terminator) noexcept;

    // The sink that accepts and discards every record written to it; null while not loaded.
    static nFELL100::iWriteable<u8>* getDefaultRecordDestination() noexcept;

    // The library that the classes of the table belong to: their class values and instances
    // keep it loaded.
    static ::nBECK100::tLibrary& getLibrary() noexcept;

    static bool isLoaded() noexcept;
    static bool isAttached() noexcept;
    static u32 getLoadCounter() noexcept;
    static u32 getTerminatorCount() noexcept;

private:
    struct tTerminatorNode
    {
        tTerminatorNode* next;
        tTerminator terminator;
    };

    static void incrementLoadCounter() noexcept;
    static void decrementLoadCounter() noexcept;
    // Runs and frees every registered terminator, newest first.
    static void _runTerminatorList() noexcept;
    friend i32 registerLoadCounter() noexcept;

    static u32 _loaded;
    static u32 _attached;
    static u32 _loadCounter;
    static u32 _tableRan;
    static i32 _failedLoadStatus;
    static tTerminatorNode* _terminators; // newest first
    static ::nBECK100::tLibrary _library;
};

} // namespace nTARN100
