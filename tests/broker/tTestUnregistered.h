// An externalizable test class that is never registered, so it cannot be stored.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"
#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"

namespace nBrokerTest {

class tTestUnregistered : public nBECK100::iExternalizable
{
    NBECK_IDENTITY(tTestUnregistered, nBECK100::iExternalizable)
    NBECK_CONCRETE_BROKER_CLASS(tTestUnregistered)

public:
    void writeExternal(nBECK100::iObjectWriter& writer, i32& status) const override
    {
        writer.writeU8(1, status);
    }
    void readExternal(nBECK100::iObjectReader& reader, i32& status) override
    {
        reader.readU8(status);
    }
};

} // namespace nBrokerTest
