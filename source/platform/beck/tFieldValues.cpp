// Reading an object's stored form into typed values through its field table, and back.
#include "beck/tFieldValues.h"

#include "beck/beckStatus.h"
#include "beck/iExternalizable.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "moss/tStatus2.h"

#include <bit>
#include <new>
#include <utility>

namespace nBECK100 {

// Turns an object into a list of typed values and back without access to its members. Reading lets
// the object write itself into a memory stream, then decodes that stream with the kinds its field
// table names; writing encodes the values into such a stream and lets the object read itself from
// it. Both directions work on a local code first and merge it into the caller's status at the end.
// The two switch functions over the kind are the link between a tFieldValue and the typed calls of
// a reader or writer, and must cover the same kinds.
tFieldValue tFieldValue::ofSigned(tFieldKind kind, i64 value)
{
    tFieldValue result;
    result.kind = kind;
    // The conversion to u64 keeps the two's complement pattern: -1 of kind kI8 becomes 64 one
    // bits, and asSigned gives -1 again.
    result.bits = static_cast<u64>(value);
    return result;
}

tFieldValue tFieldValue::ofUnsigned(tFieldKind kind, u64 value)
{
    tFieldValue result;
    result.kind = kind;
    result.bits = value;
    return result;
}

tFieldValue tFieldValue::ofF64(f64 value)
{
    return ofUnsigned(tFieldKind::kF64, std::bit_cast<u64>(value));
}

tFieldValue tFieldValue::ofF32(f32 value)
{
    // The 32 bits go into the low half and the high half stays zero: 1.0f is kept as 0x3F800000.
    // The defaulted operator== compares all 64 bits, so the high half has to be the same for equal
    // values.
    return ofUnsigned(tFieldKind::kF32, std::bit_cast<u32>(value));
}

tFieldValue tFieldValue::ofBool(bool value)
{
    return ofUnsigned(tFieldKind::kBool, value ? 1 : 0);
}

tFieldValue tFieldValue::ofString(std::string value)
{
    tFieldValue result;
    result.kind = tFieldKind::kString;
    result.text = std::move(value);
    return result;
}

bool tFieldValue::isSigned() const noexcept
{
    return kind == tFieldKind::kI8 || kind == tFieldKind::kI16 || kind == tFieldKind::kI32 ||
           kind == tFieldKind::kI64;
}

bool tFieldValue::isUnsigned() const noexcept
{
    return kind == tFieldKind::kU8 || kind == tFieldKind::kU16 || kind == tFieldKind::kU32 ||
           kind == tFieldKind::kU64;
}

bool tFieldValue::isFloat() const noexcept
{
    return kind == tFieldKind::kF32 || kind == tFieldKind::kF64;
}

f64 tFieldValue::asF64() const noexcept
{
    if (kind == tFieldKind::kF64)
        return std::bit_cast<f64>(bits);
    // The cast to u32 drops the zero high half, giving bit_cast a source of the same size as f32.
    // The pattern must be read as f32 before it is widened; read as f64, 0x3F800000 would be a
    // tiny number instead of 1.0.
    if (kind == tFieldKind::kF32)
        return static_cast<f64>(std::bit_cast<f32>(static_cast<u32>(bits)));
    return 0.0;
}

namespace {

// Reads the next value of the stream with the call that belongs to kind. The caller must look at
// status before it uses the result, since a value comes back after a failed read too.
tFieldValue readValue(iObjectReader& reader, tFieldKind kind, i32& status)
{
    switch (kind) {
    case tFieldKind::kString:
        return tFieldValue::ofString(reader.readString(status));
    case tFieldKind::kBool:
        return tFieldValue::ofBool(reader.readBool(status));
    case tFieldKind::kI8:
        return tFieldValue::ofSigned(kind, reader.readI8(status));
    case tFieldKind::kU8:
        return tFieldValue::ofUnsigned(kind, reader.readU8(status));
    case tFieldKind::kI16:
        return tFieldValue::ofSigned(kind, reader.readI16(status));
    case tFieldKind::kU16:
        return tFieldValue::ofUnsigned(kind, reader.readU16(status));
    case tFieldKind::kI32:
        return tFieldValue::ofSigned(kind, reader.readI32(status));
    case tFieldKind::kU32:
        return tFieldValue::ofUnsigned(kind, reader.readU32(status));
    case tFieldKind::kI64:
        return tFieldValue::ofSigned(kind, reader.readI64(status));
    case tFieldKind::kU64:
        return tFieldValue::ofUnsigned(kind, reader.readU64(status));
    case tFieldKind::kF32:
        return tFieldValue::ofF32(reader.readF32(status));
    case tFieldKind::kF64:
        return tFieldValue::ofF64(reader.readF64(status));
    }
    // Every enumerator returns above, so this is reached only by a kind that holds some other
    // number, as a faulty table could.
    status = tStatus2::mergeCodes(status, kStatusFieldTableMismatch);
    return {};
}

void writeValue(iObjectWriter& writer, const tFieldValue& value, i32& status)
{
    switch (value.kind) {
    case tFieldKind::kString:
        return writer.writeString(value.text, status);
    case tFieldKind::kBool:
        return writer.writeBool(value.bits != 0, status);
    case tFieldKind::kI8:
        // Narrowing keeps the low 8 bits, which undoes the sign extension of ofSigned: 64 one bits
        // become -1 again. The other integer kinds below work the same way with their own width.
        return writer.writeI8(static_cast<i8>(value.bits), status);
    case tFieldKind::kU8:
        return writer.writeU8(static_cast<u8>(value.bits), status);
    case tFieldKind::kI16:
        return writer.writeI16(static_cast<i16>(value.bits), status);
    case tFieldKind::kU16:
        return writer.writeU16(static_cast<u16>(value.bits), status);
    case tFieldKind::kI32:
        return writer.writeI32(static_cast<i32>(value.bits), status);
    case tFieldKind::kU32:
        return writer.writeU32(static_cast<u32>(value.bits), status);
    case tFieldKind::kI64:
        return writer.writeI64(static_cast<i64>(value.bits), status);
    case tFieldKind::kU64:
        return writer.writeU64(value.bits, status);
    case tFieldKind::kF32:
        return writer.writeF32(std::bit_cast<f32>(static_cast<u32>(value.bits)), status);
    case tFieldKind::kF64:
        return writer.writeF64(std::bit_cast<f64>(value.bits), status);
    }
    status = tStatus2::mergeCodes(status, kStatusFieldTableMismatch);
}

// A reader's error while walking a stored form against a table: the table does not describe the
// form, unless memory ran out.
i32 mismatchUnlessOutOfMemory(i32 code)
{
    return code == kStatusOutOfMemory ? code : kStatusFieldTableMismatch;
}

} // namespace

void tFieldValues::read(const iExternalizable& object, const tFieldTable& table,
                        std::vector<tFieldValue>& values, i32& status) noexcept
{
    if (status < 0)
        return;
    values.clear();
    try {
        tMemoryObjectWriter writer;
        i32 code = 0;
        object.writeExternal(writer, code);
        // An error of the object's own writeExternal is passed on with its code. Errors met later,
        // while decoding, are reported as a table mismatch instead, because the stream itself was
        // written successfully.
        if (code < 0) {
            status = tStatus2::mergeCodes(status, code);
            return;
        }
        const std::vector<u8>& bytes = writer.getBytes();
        tMemoryObjectReader reader(bytes.data(), bytes.size());
        const u32 total = table.getTotalCount();
        values.reserve(total);
        // The loop stops at the first failed read, whose placeholder value has by then been
        // appended; clearing values below removes it together with the good ones before it.
        for (u32 i = 0; i < total && code >= 0; ++i)
            values.push_back(readValue(reader, table.getAt(i)->kind, code));
        // Bytes left over mean that the object stores more than the table names: with 2 fields in
        // the table and 3 values stored, both reads succeed and only this check notices the third.
        if (code >= 0 && reader.getRemainingBytes() != 0)
            code = kStatusFieldTableMismatch;
        if (code < 0) {
            values.clear();
            status = tStatus2::mergeCodes(status, mismatchUnlessOutOfMemory(code));
        }
    } catch (const std::bad_alloc&) {
        // Both the stream and the list can run out of memory here. The exception must not leave
        // this noexcept function, and the values gathered so far are dropped, as after any other
        // error.
        values.clear();
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    }
}

void tFieldValues::write(iExternalizable& object, const tFieldTable& table,
                         const std::vector<tFieldValue>& values, i32& status) noexcept
{
    if (status < 0)
        return;
    const u32 total = table.getTotalCount();
    // The count is compared first, and matches guards the loop, so values[i] is not touched when
    // the list is shorter than the table. All of this happens before the object is involved, so a
    // mismatch found here leaves it unchanged.
    bool matches = values.size() == total;
    for (u32 i = 0; matches && i < total; ++i)
        matches = values[i].kind == table.getAt(i)->kind;
    if (!matches) {
        status = tStatus2::mergeCodes(status, kStatusFieldTableMismatch);
        return;
    }
    try {
        tMemoryObjectWriter writer;
        i32 code = 0;
        for (const tFieldValue& value : values)
            writeValue(writer, value, code);
        if (code < 0) {
            status = tStatus2::mergeCodes(status, code);
            return;
        }
        // bytes refers to the writer's own buffer, so the writer has to stay alive and unchanged
        // while the reader runs over it.
        const std::vector<u8>& bytes = writer.getBytes();
        tMemoryObjectReader reader(bytes.data(), bytes.size());
        object.readExternal(reader, code);
        // The object may succeed and still read less than it was given; the rest of the stream
        // shows that. By then it has already taken over what it read, and nothing here restores
        // it.
        if (code >= 0 && reader.getRemainingBytes() != 0)
            code = kStatusFieldTableMismatch;
        if (code < 0)
            status = tStatus2::mergeCodes(status, mismatchUnlessOutOfMemory(code));
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    }
}

} // namespace nBECK100
