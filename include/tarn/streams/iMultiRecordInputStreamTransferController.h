// A controller view for reads of several records at once; implemented by other components.
#pragma once

#include "tarn/export.h"
#include "tarn/streams/iBufferInputStreamTransferController.h"

namespace nTARN100 {

// It has no identity of its own: its casts are those of its base.
class TARN_EXPORT iMultiRecordInputStreamTransferController
    : public virtual iBufferInputStreamTransferController
{
public:
    ~iMultiRecordInputStreamTransferController() override;
    // Implemented outside this library; declared so that its table has its five entries. Nothing
    // in this library calls them, and they have no contract of their own here.
    virtual void multiRecordTransferOperation1() = 0;
    virtual void multiRecordTransferOperation2() = 0;
    virtual void multiRecordTransferOperation3() = 0;
    virtual void multiRecordTransferOperation4() = 0;
    virtual void multiRecordTransferOperation5() = 0;
};

} // namespace nTARN100
