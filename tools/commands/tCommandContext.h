// What the subcommands of the tarn program share: the exit code the program ends with, and the
// component libraries, loaded once on first need and unloaded when the context goes.
#pragma once

#include "wold/base/types.h"

#include <string>

class iLib;

class tCommandContext
{
public:
    // The program's exit codes: success, an operation that failed (its status printed), and a
    // command line that could not be used.
    static constexpr int kExitSuccess = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    tCommandContext() = default;
    tCommandContext(const tCommandContext&) = delete;
    tCommandContext& operator=(const tCommandContext&) = delete;
    ~tCommandContext();

    // Loads the library (and, for simulator, the simulated partners as well) unless already
    // loaded. On failure prints what could not be loaded and why, sets the exit code to
    // kExitFailure and returns false.
    bool loadLibrary();
    bool loadSimulator();

    // Prints "tarn: <what>: <status text>" on standard error and sets the exit code to
    // kExitFailure.
    void fail(const std::string& what, i32 status);
    // Prints "tarn: <message>" (a failure without a status, such as a file the system refused)
    // and sets the exit code to kExitFailure.
    void fail(const std::string& message);
    // Prints "tarn: <message>" on standard error and sets the exit code to kExitUsage.
    void usageError(const std::string& message);

    int exitCode = kExitSuccess;

private:
    bool _load(iLib*& library, const char* name);

    iLib* _library = nullptr;
    iLib* _simulator = nullptr;
};
