// Walks a scaler tree of this library's classes to its leaves, to check where they lie in the raw
// records before anything is scaled with them.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/scaling/iScaler.h"

#include <vector>

namespace nTARN100 {

class tScalerTreeWalk
{
public:
    // Whether every leaf below scaler (itself included) names a buffer below recordSizes.size()
    // and has its raw bytes (an analog sample, a digital line mask) inside recordSizes[its
    // buffer]; -50001 for the first one that does not. Missing children, and scalers of classes
    // this library does not define, pass: the first refuse themselves, the others are their
    // authors' to keep inside.
    static bool fitsRecords(iScaler* scaler, const std::vector<u32>& recordSizes,
                            tStatus2& status) noexcept;
};

} // namespace nTARN100
