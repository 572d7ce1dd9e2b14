// Receives the timing of delivered samples: the time of the first one and the sample period.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/time/tSSTimeAbsolute.h"
#include "wold/time/tSSTimeValue.h"

namespace nTARN100 {

// Streams stamp the attributes a client hands to a read with T0 (the absolute time of the first
// sample delivered) and DT (the sample period). Setters store only when the status holds no
// error; getters ignore it. None of them waits or reports anything. The getters return
// references into the attributes object, valid while it lives and until the next set.
// tStreamAttributes is the library's implementation: a plain holder whose values are 0 until a
// stream stamps them. Attributes are the caller's; a stream only writes them during a read.
class TARN_EXPORT iStreamAttributes
{
    NBECK_IDENTITY_ROOT(iStreamAttributes)

public:
    virtual ~iStreamAttributes();
    virtual void setT0(const tSSTimeAbsolute& t0, tStatus2& status) noexcept = 0;
    virtual void setDT(const tSSTimeValue& dt, tStatus2& status) noexcept = 0;
    virtual const tSSTimeAbsolute& getT0(tStatus2& status) const noexcept = 0;
    virtual const tSSTimeValue& getDT(tStatus2& status) const noexcept = 0;
};

} // namespace nTARN100
