// A generic status description that also carries double values, such as scaled limits.
#pragma once

#include "scar/tGenericStatusDescription.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

class TARN_PLATFORM_EXPORT tGenericStatusDescriptionWithF64 : public tGenericStatusDescription
{
public:
    tGenericStatusDescriptionWithF64() noexcept;
    ~tGenericStatusDescriptionWithF64() override;

    using tGenericStatusDescription::set;
    void set(u32 usage, f64 value) noexcept;

    iStatusDescription* cloneDescription() const noexcept override;
};
