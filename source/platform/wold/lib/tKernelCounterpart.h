// The in-process kernel counterpart: the registry of dispatchers by name behind the transport.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>

class iKernelDispatcher;
class iKernelDispatcherFactory;

// Components that play the kernel side register a factory under each dispatcher name; a client
// reaches it by loading the kernel transport (libLoad kind 1) and opening the name. Thread-safe.
// Every operation does nothing when *status already holds an error; status may be null.
class TARN_PLATFORM_EXPORT tKernelCounterpart
{
public:
    static constexpr std::size_t kMaximumNameBytes = 255;

    // Errors: -50001 a null factory, a null, empty or overlong name, or a name already
    // registered; -50352 no memory. The factory is not owned.
    static void registerDispatcher(const char* name, iKernelDispatcherFactory* factory,
                                   i32* status) noexcept;
    // Channels already open on the name stay open and usable. Errors: -50001 an invalid name,
    // -50002 a name not registered.
    static void unregisterDispatcher(const char* name, i32* status) noexcept;

    // True for a name of 1 to kMaximumNameBytes bytes.
    static bool isValidName(const char* name) noexcept;

private:
    friend class tKernelTransportLib;

    // Asks the factory of `name` for a dispatcher. -50002 when none is registered or the factory
    // returns null without saying why; the factory's own error otherwise.
    static iKernelDispatcher* _openDispatcher(const char* name, i32* status) noexcept;
};
