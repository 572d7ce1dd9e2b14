// A registered, creatable test class that is not externalizable: it cannot be stored or read.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"

namespace nBrokerTest {

class tTestOpaque : public virtual nBECK100::tObject
{
    NBECK_IDENTITY(tTestOpaque, nBECK100::tObject)
    NBECK_CONCRETE_BROKER_CLASS(tTestOpaque)

public:
    static constexpr const char* kClassName = "nBrokerTest::tTestOpaque";
};

} // namespace nBrokerTest
