/*
 * Holds the broker class definition and out-of-line destructor of iBufferInputStream.
 */
#include "tarn/streams/iBufferInputStream.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iBufferInputStream);

iBufferInputStream::~iBufferInputStream() = default;

} // namespace nTARN100
