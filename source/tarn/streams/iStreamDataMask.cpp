/*
 * Holds the out-of-line destructor of iStreamDataMask.
 */
#include "tarn/streams/iStreamDataMask.h"

namespace nTARN100 {

iStreamDataMask::~iStreamDataMask() = default;

} // namespace nTARN100
