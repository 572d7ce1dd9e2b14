// A broker object that is both cloneable and externalizable.
#pragma once

#include "beck/iCloneable.h"
#include "beck/iExternalizable.h"

namespace nBECK100 {

class TARN_PLATFORM_EXPORT iCloneableExternalizable : public virtual iCloneable,
                                                      public virtual iExternalizable
{
    NBECK_IDENTITY(iCloneableExternalizable, iCloneable, iExternalizable)

public:
    ~iCloneableExternalizable() override;
};

} // namespace nBECK100
