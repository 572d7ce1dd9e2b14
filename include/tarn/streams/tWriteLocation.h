// Where a write starts: the anchor that a write offset counts from.
#pragma once

#include "wold/base/types.h"

namespace nTARN100 {

class tWriteLocation
{
public:
    enum tReference : u32 {
        kWriteFromCurrentWritePosition = 0,
        kWriteFromFirstSample = 1,
    };
};

} // namespace nTARN100
