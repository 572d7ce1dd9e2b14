// The diagnostic sink: one receiver at a time, messages delivered whole.
#include "wold/diag/tDiagnosticSink.h"

#include <cstdio>
#include <mutex>

namespace {

// Keeps one receiver for the process as a function and context pair; install swaps the pair and
// deliver reads it under the same mutex, so a function is never called with another receiver's
// context.
std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

tDiagnosticSink::tWriteFunction gFunction = nullptr;
void* gContext = nullptr;

} // namespace

void tDiagnosticSink::install(tWriteFunction function, void* context,
                              tWriteFunction* previousFunction, void** previousContext) noexcept
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (previousFunction != nullptr)
        *previousFunction = gFunction;
    if (previousContext != nullptr)
        *previousContext = gContext;
    gFunction = function;
    gContext = function != nullptr ? context : nullptr;
}

void tDiagnosticSink::deliver(const char* message) noexcept
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (gFunction != nullptr) {
        // Runs with the mutex held, and std::mutex is not recursive: a receiver must not call
        // install, deliver or ssprintf.
        gFunction(message, gContext);
        return;
    }
    std::fputs(message, stderr);
    std::fflush(stderr);
}
