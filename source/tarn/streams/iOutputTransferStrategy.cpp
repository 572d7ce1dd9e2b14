/*
 * Holds the identity definition and out-of-line destructor of iOutputTransferStrategy.
 */
#include "tarn/streams/iOutputTransferStrategy.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iOutputTransferStrategy);

iOutputTransferStrategy::~iOutputTransferStrategy() = default;

} // namespace nTARN100
