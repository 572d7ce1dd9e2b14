// Registered under a dispatcher name; creates the kernel-side end of each channel opened on it.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

class iKernelDispatcher;

// Owned by whoever registers it with tKernelCounterpart; it may be destroyed once
// unregisterDispatcher has returned, since the registry never uses it after that. Channels it
// opened stay open.
class TARN_PLATFORM_EXPORT iKernelDispatcherFactory
{
public:
    virtual ~iKernelDispatcherFactory();

    // Creates the dispatcher of one new channel on `name`, or returns null with an error in
    // *status (never null, 0 on entry). Called with the registry locked: it must not register or
    // unregister dispatchers, nor load or unload component libraries.
    virtual iKernelDispatcher* open(const char* name, i32* status) noexcept = 0;

protected:
    iKernelDispatcherFactory() = default;
    iKernelDispatcherFactory(const iKernelDispatcherFactory&) = default;
    iKernelDispatcherFactory& operator=(const iKernelDispatcherFactory&) = default;
};
