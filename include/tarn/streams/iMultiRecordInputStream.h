// An input stream of several record kinds; implemented by other components.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nTARN100 {

class TARN_EXPORT iMultiRecordInputStream : public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(iMultiRecordInputStream, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iMultiRecordInputStream)

public:
    ~iMultiRecordInputStream() override;
    // Implemented outside this library; declared so that its table has its two entries. Nothing
    // in this library calls them, and they have no contract of their own here.
    virtual void multiRecordOperation1() = 0;
    virtual void multiRecordOperation2() = 0;
};

} // namespace nTARN100
