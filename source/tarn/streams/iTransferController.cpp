/*
 * Holds the identity definition and out-of-line destructor of iTransferController.
 */
#include "tarn/streams/iTransferController.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(iTransferController);

iTransferController::~iTransferController() = default;

} // namespace nTARN100
