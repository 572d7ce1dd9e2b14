// Loading of user-mode component libraries and of the kernel counterpart through its transport.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"
#include "wold/base/woldStatus.h"

#include <cstddef>

class iLib;

enum tLibKind : u32 {
    // A user-mode component library, named by its bare file name ("libtarn.so").
    kLibKindComponent = 0,
    // The kernel counterpart, at a kernel transport location ("woldktp://localhost/tarnk").
    kLibKindKernelTransport = 1,
};

// The reasons a component library's entry point is called with.
enum tLibEntryReason : u32 {
    kLibReasonProcessDetach = 0,
    kLibReasonProcessAttach = 1,
    kLibReasonThreadAttach = 2,
    kLibReasonThreadDetach = 3,
};

// The entry point of a component library. The loader calls it with kLibReasonProcessAttach on
// the first load of the library in the process and with kLibReasonProcessDetach before the last
// unload; it sends no thread reasons. On attach it returns a positive value to accept, 0 to refuse
// (the load fails with -50005) or a negative status code to refuse with that code (the load fails
// with it, e.g. -50352 when the library ran out of memory); on detach the result has no meaning.
// It must not throw; it may load and unload the kernel transport but not component libraries
// (refused with -50001), and the same holds for the library's static constructors and
// destructors.
//
// A component exports its entry point as the C symbol kLibEntrySymbol followed by '_' and the
// stem of its file name ("libtarn_sim.so" -> "woldLibraryEntry_tarn_sim"), or under the plain
// kLibEntrySymbol. The loader looks up the own name first, then the plain one, both on the handle
// it opened and only in the library itself, never in one of its dependencies. Only one library
// of a process should export the plain name: a program linked against two libraries that both
// export it binds every call by name to whichever comes first.
using tLibEntryPoint = int (*)(u32 reason);
inline constexpr const char* kLibEntrySymbol = "woldLibraryEntry";

// A hold on a component library loaded through libLoad: while any hold is alive, the last
// libUnload of that library is refused with kStatusLibraryInUse and the library stays loaded, so
// code and objects of the library that are still in use are never unmapped under their users.
struct tLibHold;

// Takes a hold on the component library whose image contains address (a function or static
// object of the library). Null when no component loaded through libLoad contains it (the main
// program, a library never loaded through libLoad, or a component whose attach is still running).
TARN_PLATFORM_EXPORT tLibHold* libAcquireHold(const void* address) noexcept;
// Gives back a hold of libAcquireHold; null does nothing.
TARN_PLATFORM_EXPORT void libReleaseHold(tLibHold* hold) noexcept;
// The number of holds on the component containing address; 0 when there is none.
TARN_PLATFORM_EXPORT u64 libGetHoldCount(const void* address) noexcept;

// Longest location accepted, in bytes.
inline constexpr std::size_t kLibMaximumLocationBytes = 255;

struct tLibLoadParameters
{
    u32 kind;             // tLibKind
    const char* location; // file name or transport location, zero-terminated
    u32 flags;            // 0
};

// Loads a library and returns its object, or null. Does nothing when *status already holds an
// error; status may be null. Thread-safe.
//
// Kind 1: the location must be exactly "woldktp://HOST/tarnk", HOST being "localhost",
// "127.0.0.1" or this machine's host name (host names compared without regard to case). Each load
// gives a new object; its channels reach the dispatchers of tKernelCounterpart.
// Kind 0: the location is a bare file name (no '/'), resolved by the dynamic loader; a library
// already in the process is found by its soname. Loads of one library are counted: the first
// calls its entry point with kLibReasonProcessAttach, later ones only count.
//
// Errors: -50001 a kind other than 0 or 1, non-zero flags, a null, empty or overlong location,
// a location with bytes outside printable ASCII, a file name with '/', or a component load from
// inside a component's entry point or static initialisation; -50002 a well-formed location that
// names nothing this machine serves (other scheme, host, port, path or trailing text); -50005 a
// component that cannot be opened, lacks its own entry point or whose entry point refused (it is
// then unloaded again); the entry point's own code when it refused with a negative one; -50352
// no memory.
TARN_PLATFORM_EXPORT iLib* libLoad(const tLibLoadParameters& parameters, i32* status) noexcept;

// Gives back a library object of libLoad; channels still open on it are closed. For the last
// load of a component its entry point gets kLibReasonProcessDetach before the library is closed.
// Errors: -50004 null or an object that is not loaded (already unloaded); -50001 a component
// unloaded from inside a component's entry point; kStatusLibraryInUse the last load of a
// component while holds on it are alive (objects created from its classes, tasks that use them):
// the object stays loaded and may be unloaded again once they are gone. Does nothing when *status
// holds an error.
TARN_PLATFORM_EXPORT void libUnload(iLib* library, i32* status) noexcept;

// The location of the local kernel counterpart: "woldktp://localhost/tarnk".
TARN_PLATFORM_EXPORT const char* woldKernelTransportLocation() noexcept;
