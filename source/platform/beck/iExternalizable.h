// A broker object that can store itself into an object stream and read itself back.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"

namespace nBECK100 {

class iObjectReader;
class iObjectWriter;

class TARN_PLATFORM_EXPORT iExternalizable : public virtual tObject
{
    NBECK_IDENTITY(iExternalizable, tObject)

public:
    ~iExternalizable() override;
    // Both do nothing when status already holds an error. A reader fills the object from the
    // stream in the order its writer stored the fields.
    virtual void writeExternal(iObjectWriter& writer, i32& status) const = 0;
    virtual void readExternal(iObjectReader& reader, i32& status) = 0;
};

} // namespace nBECK100
