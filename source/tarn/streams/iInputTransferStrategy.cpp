/*
 * Holds the identity definition and out-of-line destructor of iInputTransferStrategy.
 */
#include "tarn/streams/iInputTransferStrategy.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iInputTransferStrategy);

iInputTransferStrategy::~iInputTransferStrategy() = default;

} // namespace nTARN100
