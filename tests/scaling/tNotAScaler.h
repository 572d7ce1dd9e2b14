// A stored object of a registered class that is not a scaler, with a count of live instances.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"
#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tBrokerFactory.h"

namespace nTARN100 {

class tNotAScaler : public virtual ::nBECK100::iExternalizable
{
    NBECK_IDENTITY(tNotAScaler, ::nBECK100::iExternalizable)
    NBECK_CONCRETE_BROKER_CLASS(tNotAScaler)

public:
    static constexpr const char* kClassName = "tarnTest::tNotAScaler";

    // Counts up here and down in the destructor, so a test can compare liveCount before and after
    // to see whether an instance was left behind.
    tNotAScaler() noexcept { ++liveCount; }
    ~tNotAScaler() override { --liveCount; }

    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override
    {
        writer.writeU32(7, status);
    }
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override
    {
        // The value is dropped, but it must be read: it moves the reader past exactly what
        // writeExternal stored, so whatever follows in the stream starts at the right place.
        static_cast<void>(reader.readU32(status));
    }

    static inline int liveCount = 0;
    static void registerClass() noexcept
    {
        ::nBECK100::registerConcreteClass<tNotAScaler>(kClassName);
    }
    // Undoes registerClass; the class cannot be created by name afterwards until it is registered
    // again.
    static void unregisterClass() noexcept { ___myClassImplementation.destroy(); }
};

} // namespace nTARN100
