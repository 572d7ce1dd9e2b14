/*
 * Holds the broker class definition and the out-of-line destructor of
 * iCompositeMemBlockReferencePrimitiveSupervisor.
 */
#include "tarn/streams/iCompositeMemBlockReferencePrimitiveSupervisor.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(iCompositeMemBlockReferencePrimitiveSupervisor);

iCompositeMemBlockReferencePrimitiveSupervisor::~iCompositeMemBlockReferencePrimitiveSupervisor() =
    default;

} // namespace nTARN100
