// A stored class of the object reader's fuzz target holding one value of every scalar kind.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"

#include <string>

namespace nFuzz {

class tFuzzValues : public nBECK100::iExternalizable
{
    NBECK_IDENTITY(tFuzzValues, nBECK100::iExternalizable)
    NBECK_CONCRETE_BROKER_CLASS(tFuzzValues)

public:
    static constexpr const char* kClassName = "nFuzz::tFuzzValues";

    void writeExternal(nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(nBECK100::iObjectReader& reader, i32& status) override;

    bool flag = false;
    i8 i8Value = 0;
    u8 u8Value = 0;
    i16 i16Value = 0;
    u16 u16Value = 0;
    i32 i32Value = 0;
    u32 u32Value = 0;
    i64 i64Value = 0;
    u64 u64Value = 0;
    f32 f32Value = 0.0f;
    f64 f64Value = 0.0;
    std::string text;
};

} // namespace nFuzz
