/*
 * Holds the identity definition and the out-of-line destructor of
 * iBufferOutputStreamTransferController.
 */
#include "tarn/streams/iBufferOutputStreamTransferController.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iBufferOutputStreamTransferController);

iBufferOutputStreamTransferController::~iBufferOutputStreamTransferController() = default;

} // namespace nTARN100
