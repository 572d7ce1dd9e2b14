// A registered interface of the stream tests: its name is known, but it creates nothing.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"

namespace nBrokerTest {

class iTestAbstract : public nBECK100::iExternalizable
{
    NBECK_IDENTITY(iTestAbstract, nBECK100::iExternalizable)
    NBECK_BROKER_CLASS(iTestAbstract)

public:
    static constexpr const char* kClassName = "nBrokerTest::iTestAbstract";
};

} // namespace nBrokerTest
