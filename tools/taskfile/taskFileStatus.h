// The status codes that reading and writing task files raise of their own; the codes they share
// with the platform (a missing or damaged file, a class without field table) keep those names.
#pragma once

#include "wold/base/tStatusListEntry.h"

#define TARN_TASKFILE_STATUS_LIST(X)                                                               \
    X(kStatusTaskFileMalformed, -210001,                                                           \
      "The task file does not hold a task: it is not well formed, or not a list of primitives.")   \
    X(kStatusTaskFileUnknownClass, -210002, "The task file names a class that is not registered.") \
    X(kStatusTaskFileNotSettings, -210003,                                                         \
      "The class the task file names is not a settings class of a primitive.")                     \
    X(kStatusTaskFileUnknownField, -210004,                                                        \
      "The task file names a field that its class does not store.")                                \
    X(kStatusTaskFileWrongType, -210005,                                                           \
      "A value in the task file is not of the type its field stores.")                             \
    X(kStatusTaskFileOutOfRange, -210006,                                                          \
      "A value in the task file lies beyond the range its field can store.")                       \
    X(kStatusTaskFileMissingEntry, -210007,                                                        \
      "A primitive in the task file lacks its settings class or its supervisor class.")

TARN_TASKFILE_STATUS_LIST(TARN_STATUS_CONSTANT)
