// An object's stored fields as a list of typed values, read through its field table and written
// back into an object of the same class.
#pragma once

#include "beck/tFieldTable.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <string>
#include <vector>

namespace nBECK100 {

class iExternalizable;

// One stored value. Integers keep their value in bits (signed ones as two's complement, sign
// extended), bool 0 or 1, f32 and f64 their IEEE bits (so every NaN payload is kept); a string
// its bytes in text.
struct TARN_PLATFORM_EXPORT tFieldValue
{
    tFieldKind kind = tFieldKind::kU32;
    u64 bits = 0;
    std::string text;

    static tFieldValue ofSigned(tFieldKind kind, i64 value);
    static tFieldValue ofUnsigned(tFieldKind kind, u64 value);
    static tFieldValue ofF64(f64 value);
    static tFieldValue ofF32(f32 value);
    static tFieldValue ofBool(bool value);
    static tFieldValue ofString(std::string value);

    bool isSigned() const noexcept;
    bool isUnsigned() const noexcept;
    bool isFloat() const noexcept;
    i64 asSigned() const noexcept { return static_cast<i64>(bits); }
    u64 asUnsigned() const noexcept { return bits; }
    // f32 values widened; 0 for other kinds.
    f64 asF64() const noexcept;
    bool operator==(const tFieldValue& other) const noexcept = default;
};

// Converts between an object and the values of its stored form, using the class's field table.
// The object's own writeExternal and readExternal do the storing, so the values are exactly what
// its stored form holds, and an object written from values equals one read from that stored
// form.
class TARN_PLATFORM_EXPORT tFieldValues
{
public:
    // The values object stores, one per field of table, in its order. -88325 when the stored form
    // holds other kinds, fewer or more values than the table names; -50352 without memory. values
    // is cleared first and left empty after an error. Nothing when status holds an error.
    static void read(const iExternalizable& object, const tFieldTable& table,
                     std::vector<tFieldValue>& values, i32& status) noexcept;
    // Reads the values (one per field of table, of its kind) into object through its
    // readExternal. -88325 when values do not match the table's fields in count or kind, or the
    // object reads more or fewer values than the table names; the object's readExternal decides
    // what it keeps after such an error. Nothing when status holds an error.
    static void write(iExternalizable& object, const tFieldTable& table,
                      const std::vector<tFieldValue>& values, i32& status) noexcept;
};

} // namespace nBECK100
