// The file name under which a client loads the simulator library, so that its classes register.
#pragma once

namespace nTARNSIM100 {

// The soname of libtarn_sim: the loader finds it beside the platform library, and a client passes
// it to nTARN100::tLibraries. The number is the library's major version.
inline constexpr const char* kLibraryFileName = "libtarn_sim.so.1";

} // namespace nTARNSIM100
