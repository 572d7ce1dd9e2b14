// The plain holder of the timing of delivered samples.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iStreamAttributes.h"
#include "wold/time/tSSTimeAbsolute.h"
#include "wold/time/tSSTimeValue.h"

namespace nTARN100 {

// Both values are 0 until a stream stamps them.
class TARN_EXPORT tStreamAttributes : public iStreamAttributes
{
    NBECK_IDENTITY(tStreamAttributes, iStreamAttributes)

public:
    tStreamAttributes() noexcept = default;
    explicit tStreamAttributes(tStatus2& status) noexcept;
    tStreamAttributes(const tStreamAttributes& other) noexcept = default;
    tStreamAttributes& operator=(const tStreamAttributes& other) noexcept = default;
    ~tStreamAttributes() override;

    void setT0(const tSSTimeAbsolute& t0, tStatus2& status) noexcept override;
    void setDT(const tSSTimeValue& dt, tStatus2& status) noexcept override;
    const tSSTimeAbsolute& getT0(tStatus2& status) const noexcept override;
    const tSSTimeValue& getDT(tStatus2& status) const noexcept override;

private:
    tSSTimeAbsolute _t0; // absolute time of the first sample delivered
    tSSTimeValue _dt;    // sample period
};

} // namespace nTARN100
