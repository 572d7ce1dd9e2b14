/*
 * Holds the out-of-line destructor of iMultiRecordInputStreamTransferController.
 */
#include "tarn/streams/iMultiRecordInputStreamTransferController.h"

namespace nTARN100 {

iMultiRecordInputStreamTransferController::~iMultiRecordInputStreamTransferController() = default;

} // namespace nTARN100
