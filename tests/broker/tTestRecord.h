// A stored test object with a field of every value kind, an optional child and a list of items.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"

#include <string>
#include <vector>

namespace nBrokerTest {

// Owns its child and items and deletes them through their classes. The list is stored as a u32
// count followed by the objects; a count that the remaining bytes cannot hold is refused before
// anything is reserved.
class tTestRecord : public nBECK100::iExternalizable
{
    NBECK_IDENTITY(tTestRecord, nBECK100::iExternalizable)
    NBECK_CONCRETE_BROKER_CLASS(tTestRecord)

public:
    static constexpr const char* kClassName = "nBrokerTest::tTestRecord";

    tTestRecord() noexcept;
    ~tTestRecord() override;
    tTestRecord(const tTestRecord&) = delete;
    tTestRecord& operator=(const tTestRecord&) = delete;

    void writeExternal(nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(nBECK100::iObjectReader& reader, i32& status) override;

    // Field by field; floating-point fields by their bits, children recursively.
    bool equals(const tTestRecord& other) const;
    // Records alive now, for leak checks.
    static i64 getLiveCount() noexcept { return _live; }

    std::string text;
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
    nBECK100::tObject* child = nullptr;    // owned
    std::vector<nBECK100::tObject*> items; // owned, entries may be null

private:
    static i64 _live;
};

// Deletes an object through its class (null does nothing).
void deleteObject(nBECK100::tObject* object);

// The record inside object, or null.
tTestRecord* asRecord(nBECK100::tObject* object);

} // namespace nBrokerTest
