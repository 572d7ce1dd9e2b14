// The numbered entries that status descriptions carry, with the words a rendered status shows for
// them, and the names of the enumerated values some of them hold. One list for every layer, so a
// number means the same everywhere it is attached.
#pragma once

#include "moss/tStatusEntryName.h"
#include "moss/tStatusEntryValueName.h"

// X(kEntryName, number, "label")
#define TARN_STATUS_ENTRY_LIST(X)                                                                  \
    X(kEntryLowLimit, 37, "low limit")                                                             \
    X(kEntryHighLimit, 38, "high limit")                                                           \
    X(kEntryScalerWidth, 50, "scaler width")                                                       \
    X(kEntryChannelCount, 51, "channels")                                                          \
    X(kEntryExpectedChannelCount, 52, "expected channels")                                         \
    X(kEntrySampleNumber, 190, "requested sample")                                                 \
    X(kEntryWritePositionSample, 191, "write position")                                            \
    X(kEntryValue, 195, "value")                                                                   \
    X(kEntryAllowedValues, 197, "allowed values")                                                  \
    X(kEntryPortCount, 198, "ports")                                                               \
    X(kEntryExpectedWidth, 199, "expected width")                                                  \
    X(kEntryBufferSamples, 6253, "buffer size in samples")                                         \
    X(kEntryReadReference, 6410, "read relative to")                                               \
    X(kEntryReadOffset, 6411, "offset")                                                            \
    X(kEntryWriteReference, 6412, "write relative to")                                             \
    X(kEntryWriteOffset, 6413, "offset")                                                           \
    X(kEntryClass, 6420, "class")                                                                  \
    X(kEntryField, 6421, "field")                                                                  \
    X(kEntryRuntimePrimitiveID, 6422, "runtime primitive ID")                                      \
    X(kEntryLibrary, 6423, "library")                                                              \
    X(kEntryMissingPrimitiveID, 6424, "missing primitive ID")                                      \
    X(kEntryLostSamples, 6430, "samples lost")                                                     \
    X(kEntryFirstValidSample, 6431, "first valid sample")                                          \
    X(kEntryLossWritePosition, 6432, "write position at the time")                                 \
    X(kEntryStaleSamples, 6433, "samples generated from stale data")                               \
    X(kEntryOnTimeSample, 6434, "on time again from sample")

// X(kEntryName, value, "name of the value")
#define TARN_STATUS_ENTRY_VALUE_LIST(X)                                                            \
    X(kEntryReadReference, 10424, "the first sample")                                              \
    X(kEntryReadReference, 10425, "the current read position")                                     \
    X(kEntryReadReference, 10426, "the reference trigger")                                         \
    X(kEntryReadReference, 10427, "the first pretrigger sample")                                   \
    X(kEntryReadReference, 10428, "the most recent sample")                                        \
    X(kEntryWriteReference, 10424, "the first sample")                                             \
    X(kEntryWriteReference, 10430, "the current write position")

// Turns one list row into a typed constant: X(kEntrySampleNumber, 190, "requested sample") becomes
// inline constexpr u32 kEntrySampleNumber = 190. The label parameter goes unused here but must
// stay, because the list passes three arguments to whatever macro it is given. With inline, the
// header can be included in several source files and they all share one definition of each
// constant. The helper is undefined right after its use, while the two list macros stay defined
// because statusEntryNames.cpp expands them again to build its tables.
#define TARN_STATUS_ENTRY_CONSTANT(name, number, label) inline constexpr u32 name = number;
// A new row in the list yields both the constant here and the row in the name table, so the two
// cannot drift apart. The compiler rejects a repeated constant name as a redefinition, but it
// accepts a repeated number, and the lookup by number would then find only the earlier row. Labels
// may repeat, as "offset" does for 6411 and 6413. The value list refers to these constants by
// name, so it can be expanded only after this line; a value row for an entry that is not in the
// list above does not compile.
TARN_STATUS_ENTRY_LIST(TARN_STATUS_ENTRY_CONSTANT)
#undef TARN_STATUS_ENTRY_CONSTANT
