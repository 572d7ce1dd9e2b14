// The reference count shared by every scaler.
#include "tarn/scaling/tReferenceCountingScaler.h"

#include "scaling/tScalerSupport.h"

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tReferenceCountingScaler);

tReferenceCountingScaler::~tReferenceCountingScaler() = default;

void tReferenceCountingScaler::addReference() noexcept
{
    ++_referenceCount;
}

void tReferenceCountingScaler::removeReference() noexcept
{
    // Dropping the last reference destroys this object, so neither this method nor its caller may
    // touch the scaler afterwards unless the caller holds another reference.
    if (--_referenceCount == 0)
        tScalerSupport::deleteScaler(this);
}

} // namespace nTARN100
