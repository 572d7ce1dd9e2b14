/*
 * Holds the broker class definition and out-of-line destructor of iMultiRecordInputStream.
 */
#include "tarn/streams/iMultiRecordInputStream.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iMultiRecordInputStream);

iMultiRecordInputStream::~iMultiRecordInputStream() = default;

} // namespace nTARN100
