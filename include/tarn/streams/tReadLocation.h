// Where a read starts: the anchor that a read offset counts from.
#pragma once

#include "wold/base/types.h"

namespace nTARN100 {

class tReadLocation
{
public:
    enum tReference : u32 {
        kReadFromFirstSample = 0,
        kReadFromCurrentReadPosition = 1,
        kReadFromReferenceTrigger = 2,
        kReadFromFirstPretriggerSample = 3,
        kReadFromMostRecentSample = 4,
    };
};

} // namespace nTARN100
