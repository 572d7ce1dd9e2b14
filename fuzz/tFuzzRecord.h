// A stored class of the object reader's fuzz target: a name, a number, a child object and a list
// of objects whose stored count is capped by the bytes that remain.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"

#include <string>
#include <vector>

namespace nFuzz {

class tFuzzRecord : public nBECK100::iExternalizable
{
    NBECK_IDENTITY(tFuzzRecord, nBECK100::iExternalizable)
    NBECK_CONCRETE_BROKER_CLASS(tFuzzRecord)

public:
    static constexpr const char* kClassName = "nFuzz::tFuzzRecord";

    tFuzzRecord() noexcept = default;
    ~tFuzzRecord() override;
    tFuzzRecord(const tFuzzRecord&) = delete;
    tFuzzRecord& operator=(const tFuzzRecord&) = delete;

    void writeExternal(nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(nBECK100::iObjectReader& reader, i32& status) override;

    std::string name;
    u32 number = 0;
    nBECK100::tObject* child = nullptr;    // owned
    std::vector<nBECK100::tObject*> items; // owned, entries may be null
};

// Deletes an object through its class (null does nothing).
void deleteObject(nBECK100::tObject* object) noexcept;

} // namespace nFuzz
