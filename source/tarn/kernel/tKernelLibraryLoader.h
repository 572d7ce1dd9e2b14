// How a proxy supervisor loads and unloads the kernel counterpart.
#pragma once

#include "wold/base/types.h"
#include "wold/lib/libraries.h"

class iLib;

namespace nTARN100 {

// The platform's libLoad and libUnload by default. A test hands a supervisor other functions to
// see what the supervisor does with a library whose operations fail in ways the transport does
// not produce.
struct tKernelLibraryLoader
{
    iLib* (*load)(const tLibLoadParameters& parameters, i32* status) noexcept = &libLoad;
    void (*unload)(iLib* library, i32* status) noexcept = &libUnload;
};

} // namespace nTARN100
