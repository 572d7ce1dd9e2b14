// The base of every analog scaler: supports doubles and the three integer formats.
#pragma once

#include "tarn/scaling/tReferenceCountingScaler.h"

namespace nTARN100 {

class TARN_EXPORT tAnalogScaler : public tReferenceCountingScaler
{
    NBECK_IDENTITY(tAnalogScaler, tReferenceCountingScaler)
    NBECK_BROKER_CLASS(tAnalogScaler)

public:
    ~tAnalogScaler() override;

    // kScaledF64 (8 bytes), kScaledI16 (2), kScaledI32 (4), kScaledU32 (4); nothing else.
    u32 supportsFormat(tScaledDataFormat format, tStatus2& status) const noexcept override;
    u32 getScaledDataWidth(tScaledDataFormat format, tStatus2& status) const noexcept override;

    static constexpr u32 analogWidth(tScaledDataFormat format) noexcept
    {
        switch (format) {
        case kScaledF64:
            return 8;
        case kScaledI16:
            return 2;
        case kScaledI32:
        case kScaledU32:
            return 4;
        default:
            return 0;
        }
    }

protected:
    tAnalogScaler() noexcept = default;
};

} // namespace nTARN100
