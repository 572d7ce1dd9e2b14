// Loading of user-mode component libraries and of the kernel counterpart through its transport.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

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

// The entry point that every component library exports as the C symbol "woldLibraryEntry":
// returns non-zero to accept, 0 to refuse. The loader calls it with kLibReasonProcessAttach on
// the first load of the library in the process and with kLibReasonProcessDetach before the last
// unload; it sends no thread reasons. It must not throw; it may load and unload the kernel
// transport but not component libraries (refused with -50001), and the same holds for the
// library's static constructors and destructors.
using tLibEntryPoint = int (*)(u32 reason);
inline constexpr const char* kLibEntrySymbol = "woldLibraryEntry";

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
// then unloaded again); -50352 no memory.
TARN_PLATFORM_EXPORT iLib* libLoad(const tLibLoadParameters& parameters, i32* status) noexcept;

// Gives back a library object of libLoad; channels still open on it are closed. For the last
// load of a component its entry point gets kLibReasonProcessDetach before the library is closed.
// Errors: -50004 null or an object that is not loaded (already unloaded); -50001 a component
// unloaded from inside a component's entry point. Does nothing when *status holds an error.
TARN_PLATFORM_EXPORT void libUnload(iLib* library, i32* status) noexcept;

// The location of the local kernel counterpart: "woldktp://localhost/tarnk".
TARN_PLATFORM_EXPORT const char* woldKernelTransportLocation() noexcept;
