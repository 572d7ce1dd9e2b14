/*
 * Holds the identity definition and out-of-line destructor of iStreamAttributes.
 */
#include "tarn/streams/iStreamAttributes.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iStreamAttributes);

iStreamAttributes::~iStreamAttributes() = default;

} // namespace nTARN100
