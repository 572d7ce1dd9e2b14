// Where diagnostic messages go: standard error by default, or a function installed by a host.
#pragma once

#include "wold/base/export.h"

class TARN_PLATFORM_EXPORT tDiagnosticSink
{
public:
    using tWriteFunction = void (*)(const char* message, void* context);

    // Installs a receiver for every later message; null restores standard error. Returns the
    // previous receiver and its context so that a caller can put them back.
    static void install(tWriteFunction function, void* context, tWriteFunction* previousFunction,
                        void** previousContext) noexcept;
    // Delivers one complete message to the current receiver, under a lock, so messages from
    // several threads never interleave.
    static void deliver(const char* message) noexcept;
};
