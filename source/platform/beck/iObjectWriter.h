// The sink of an object stream: typed values and whole broker objects, in order.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <string>

namespace nBECK100 {

class tObject;

// Every operation does nothing when status already holds an error. The slot order is fixed:
// destructor, string, bool, i8, u8, i16, u16, i32, u32, i64, u64, f32, f64, object.
class TARN_PLATFORM_EXPORT iObjectWriter
{
public:
    virtual ~iObjectWriter();
    virtual void writeString(const std::string& value, i32& status) = 0;
    virtual void writeBool(bool value, i32& status) = 0;
    virtual void writeI8(i8 value, i32& status) = 0;
    virtual void writeU8(u8 value, i32& status) = 0;
    virtual void writeI16(i16 value, i32& status) = 0;
    virtual void writeU16(u16 value, i32& status) = 0;
    virtual void writeI32(i32 value, i32& status) = 0;
    virtual void writeU32(u32 value, i32& status) = 0;
    virtual void writeI64(i64 value, i32& status) = 0;
    virtual void writeU64(u64 value, i32& status) = 0;
    virtual void writeF32(f32 value, i32& status) = 0;
    virtual void writeF64(f64 value, i32& status) = 0;
    // Stores the object framed by its registered class name, or a null marker. The object must be
    // externalizable and of a registered class.
    virtual void writeObject(const tObject* object, i32& status) = 0;
};

} // namespace nBECK100
