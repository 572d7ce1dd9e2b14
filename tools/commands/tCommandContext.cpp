/*
 * Loads the two component libraries on demand, turns failures into a message on standard error
 * plus an exit code, and unloads on destruction what was loaded. A null pointer means not loaded,
 * and both loading and unloading go by it. A later failure overwrites the exit code of an earlier
 * one.
 */
#include "commands/tCommandContext.h"

#include "moss/tStatus2.h"
#include "wold/lib/libraries.h"

#include <cstdio>

namespace {

constexpr const char* kLibraryName = "libtarn.so";
constexpr const char* kSimulatorName = "libtarn_sim.so";

} // namespace

tCommandContext::~tCommandContext()
{
    // The simulator depends on the library: it goes first.
    for (iLib** library : {&_simulator, &_library}) {
        if (*library != nullptr) {
            tStatus2 status;
            libUnload(*library, &status.codeRef());
            *library = nullptr;
        }
    }
}

bool tCommandContext::loadLibrary()
{
    return _load(_library, kLibraryName);
}

bool tCommandContext::loadSimulator()
{
    // The simulator depends on the library, so it is tried only once that has loaded.
    return loadLibrary() && _load(_simulator, kSimulatorName);
}

void tCommandContext::fail(const std::string& what, i32 status)
{
    tStatus2 rendered;
    rendered.setCode(status);
    std::fprintf(stderr, "tarn: %s: %s\n", what.c_str(), rendered.toString().c_str());
    exitCode = kExitFailure;
}

void tCommandContext::fail(const std::string& message)
{
    std::fprintf(stderr, "tarn: %s\n", message.c_str());
    exitCode = kExitFailure;
}

void tCommandContext::usageError(const std::string& message)
{
    std::fprintf(stderr, "tarn: %s\n", message.c_str());
    exitCode = kExitUsage;
}

bool tCommandContext::_load(iLib*& library, const char* name)
{
    if (library != nullptr)
        return true;
    tStatus2 status;
    library = libLoad(tLibLoadParameters{kLibKindComponent, name, 0}, &status.codeRef());
    if (library == nullptr || status.isFatal()) {
        fail(std::string("the library ") + name + " could not be loaded", status.getCode());
        // Null marks it as not loaded, so a later call tries again.
        library = nullptr;
        return false;
    }
    return true;
}
