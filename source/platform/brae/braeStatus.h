// The status codes that the streaming support raises: buffer positions, accessors and the
// partner statuses they carry.
#pragma once

#include "wold/base/tStatusListEntry.h"
#include "wold/base/woldStatus.h"

// Keeps each code's name, number and text in one row, so that a macro passed as X can generate
// from all three. Negative codes are errors; positive ones are warnings that let a transfer go on.
// The accessor raises 223801 and 223802 without regard to direction, then translates them: lapped
// (223801) becomes 50410 for a reader but 50411 for a writer, and behind (223802) the reverse.
#define TARN_BRAE_STATUS_LIST(X)                                                                   \
    X(kStatusPositionBeforeStart, -50007,                                                          \
      "The position lies before the start of the stream, or the block index is out of range.")     \
    X(kStatusPartnerFailed, -223800,                                                               \
      "The partner side of the buffer failed; its status is embedded.")                            \
    X(kStatusNoDataYet, 50400, "No data is available yet.")                                        \
    X(kStatusDataOverwritten, 50410, "Unread data was overwritten.")                               \
    X(kStatusReaderAhead, 50411, "The reader got ahead of the written data.")                      \
    X(kStatusPartnerFinished, 223800,                                                              \
      "The partner side of the buffer has finished; its status is embedded.")                      \
    X(kStatusPartnerLapped, 223801, "The partner lapped this side of the buffer.")                 \
    X(kStatusPartnerBehind, 223802, "The partner is behind this side of the buffer.")

// Expands the list into the named constants that the accessor raises and compares, so a new row
// needs no second edit here.
TARN_BRAE_STATUS_LIST(TARN_STATUS_CONSTANT)
