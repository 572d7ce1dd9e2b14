/*
 * Holds the identity definition and the out-of-line destructor of
 * iBufferInputStreamTransferController.
 */
#include "tarn/streams/iBufferInputStreamTransferController.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iBufferInputStreamTransferController);

iBufferInputStreamTransferController::~iBufferInputStreamTransferController() = default;

} // namespace nTARN100
