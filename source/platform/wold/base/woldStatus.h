// The status codes that the lowest platform layer raises (versions, memory, time, sync,
// libraries). Higher layers raise them too and use these names for them.
#pragma once

#include "wold/base/tStatusListEntry.h"

// Keeps code, constant name and message together in one row, so constants and message table rows
// can be expanded from the same list. The sign carries meaning: under the merge rule in
// statusMerge.h a negative code is an error and stays, so a status holding -50001 does not take
// -50352. Every row but the last needs its trailing backslash, or the list ends early.
#define TARN_WOLD_STATUS_LIST(X)                                                                   \
    X(kStatusSuccess, 0, "Success.")                                                               \
    X(kStatusVersionRangeEmpty, -50000,                                                            \
      "The version range is empty: its upper bound lies below its lower bound.")                   \
    X(kStatusInvalidParameter, -50001, "A parameter is not valid.")                                \
    X(kStatusUnknownName, -50002, "No library, dispatcher or object is known under that name.")    \
    X(kStatusLibraryInUse, -50003,                                                                 \
      "The library is in use: objects or tasks created from its classes are still alive.")         \
    X(kStatusInvalidHandle, -50004, "The object was already closed or the handle is not valid.")   \
    X(kStatusLibraryLoadFailed, -50005,                                                            \
      "The library could not be loaded, or its entry point refused the load.")                     \
    X(kStatusTimerState, -50006,                                                                   \
      "The timer was started while running, stopped while stopped, given a time-out while "        \
      "running, or could not sleep.")                                                              \
    X(kStatusVersionNeedsNewer, -50252,                                                            \
      "The caller needs a newer version than the installed one.")                                  \
    X(kStatusVersionNeedsOlder, -50253,                                                            \
      "The caller accepts only versions older than the oldest compatible version.")                \
    X(kStatusOutOfMemory, -50352, "Memory for a string, list or copy could not be obtained.")

// Produces one constant per row, such as kStatusInvalidParameter = -50001, and ignores the
// message. No semicolon follows because each expanded row brings its own.
TARN_WOLD_STATUS_LIST(TARN_STATUS_CONSTANT)
