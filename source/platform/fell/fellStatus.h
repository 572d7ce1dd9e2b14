// The status codes that the array access raises.
#pragma once

#include "wold/base/tStatusListEntry.h"

#define TARN_FELL_STATUS_LIST(X)                                                                   \
    X(kStatusArrayLimitReached, 88800,                                                             \
      "The caller's array is full, or every element of it was read.")

TARN_FELL_STATUS_LIST(TARN_STATUS_CONSTANT)
