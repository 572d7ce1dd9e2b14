// The status codes that the framework runtime raises.
#pragma once

#include "beck/beckStatus.h"
#include "wold/base/tStatusListEntry.h"
#include "wold/base/woldStatus.h"

// Keeps each code's name, number and text in one list, which is expanded into constants here and
// into message table rows elsewhere, so that the two cannot drift apart.
#define TARN_CAIRN_STATUS_LIST(X)                                                                  \
    X(kStatusRuntimeRefusedEntry, -88702, "The runtime refused entry to its lock.")                \
    X(kStatusControlBlockOverrun, -88703,                                                          \
      "A control parameter block was read or written beyond its end.")                             \
    X(kStatusWrongClass, -89000, "The object is not of the expected class.")

// A row added to the list becomes a constant here without further edits.
TARN_CAIRN_STATUS_LIST(TARN_STATUS_CONSTANT)
