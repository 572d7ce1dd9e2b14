// The reference count shared by every scaler: the last release deletes the scaler.
#pragma once

#include "tarn/scaling/iScaler.h"

namespace nTARN100 {

class TARN_EXPORT tReferenceCountingScaler : public iScaler
{
    NBECK_IDENTITY(tReferenceCountingScaler, iScaler)
    NBECK_BROKER_CLASS(tReferenceCountingScaler)

public:
    ~tReferenceCountingScaler() override;
    tReferenceCountingScaler(const tReferenceCountingScaler&) = delete;
    tReferenceCountingScaler& operator=(const tReferenceCountingScaler&) = delete;

    void addReference() noexcept override;
    // Decrements first; at 0 the scaler is deleted through its broker class.
    void removeReference() noexcept override;

    u32 getReferenceCount() const noexcept { return _referenceCount; }

protected:
    tReferenceCountingScaler() noexcept = default;

private:
    u32 _referenceCount = 0; // not atomic: see iScaler
};

} // namespace nTARN100
