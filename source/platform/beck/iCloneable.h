// A broker object that can make a copy of itself.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"

namespace nBECK100 {

class TARN_PLATFORM_EXPORT iCloneable : public virtual tObject
{
    NBECK_IDENTITY(iCloneable, tObject)

public:
    ~iCloneable() override;
    // A new object equal to this one, owned by the caller (delete it through its class); null
    // when status held an error or the copy could not be made.
    virtual iCloneable* clone(i32& status) const = 0;
};

} // namespace nBECK100
