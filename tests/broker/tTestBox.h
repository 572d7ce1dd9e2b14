// A stored test object that holds only one child object: the smallest frame that nests.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"

namespace nBrokerTest {

class tTestBox : public nBECK100::iExternalizable
{
    NBECK_IDENTITY(tTestBox, nBECK100::iExternalizable)
    NBECK_CONCRETE_BROKER_CLASS(tTestBox)

public:
    static constexpr const char* kClassName = "nBrokerTest::tTestBox";

    tTestBox() noexcept = default;
    ~tTestBox() override;
    tTestBox(const tTestBox&) = delete;
    tTestBox& operator=(const tTestBox&) = delete;

    void writeExternal(nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(nBECK100::iObjectReader& reader, i32& status) override;

    // A chain of depth boxes, the innermost holding null; delete it with deleteObject.
    static tTestBox* makeChain(u32 depth);
    // Boxes below this one.
    u32 getChainDepth() const;

    nBECK100::tObject* child = nullptr; // owned
};

} // namespace nBrokerTest
