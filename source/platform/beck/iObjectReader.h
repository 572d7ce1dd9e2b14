// The source of an object stream: reads back what an object writer stored, in the same order.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <string>

namespace nBECK100 {

class tObject;

// Every operation does nothing (returning 0, false, an empty string or null) when status already
// holds an error. A stream is untrusted input: a value of another kind than asked, a length or
// count beyond the stream, or a stream cut short gives an error, never a crash or a large
// allocation. The slot order mirrors the writer's.
class TARN_PLATFORM_EXPORT iObjectReader
{
public:
    virtual ~iObjectReader();
    virtual std::string readString(i32& status) = 0;
    virtual bool readBool(i32& status) = 0;
    virtual i8 readI8(i32& status) = 0;
    virtual u8 readU8(i32& status) = 0;
    virtual i16 readI16(i32& status) = 0;
    virtual u16 readU16(i32& status) = 0;
    virtual i32 readI32(i32& status) = 0;
    virtual u32 readU32(i32& status) = 0;
    virtual i64 readI64(i32& status) = 0;
    virtual u64 readU64(i32& status) = 0;
    virtual f32 readF32(i32& status) = 0;
    virtual f64 readF64(i32& status) = 0;
    // A new object created by its stored class name and filled by its readExternal, owned by the
    // caller; null for a stored null or on error (nothing half-read is kept).
    virtual tObject* readObject(i32& status) = 0;
    // Bytes not yet read. Readers of stored lists cap what they reserve by this, since every
    // element takes at least one byte.
    virtual u64 getRemainingBytes() const = 0;
};

} // namespace nBECK100
