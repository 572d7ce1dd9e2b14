// The fuzz target's class of scalar values.
#include "tFuzzValues.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"

namespace nFuzz {

// Passes each scalar field, then the text, through the matching typed call of the writer or
// reader. The two methods must keep the same order and widths, so a new field belongs at the same
// place in both.
NBECK_DEFINE_BROKER_CLASS(tFuzzValues);

void tFuzzValues::writeExternal(nBECK100::iObjectWriter& writer, i32& status) const
{
    writer.writeBool(flag, status);
    writer.writeI8(i8Value, status);
    writer.writeU8(u8Value, status);
    writer.writeI16(i16Value, status);
    writer.writeU16(u16Value, status);
    writer.writeI32(i32Value, status);
    writer.writeU32(u32Value, status);
    writer.writeI64(i64Value, status);
    writer.writeU64(u64Value, status);
    writer.writeF32(f32Value, status);
    writer.writeF64(f64Value, status);
    writer.writeString(text, status);
}

// The status is handed from call to call without a check in between, so every field is assigned
// even after an earlier read has failed. The caller must look at the status before using the
// values.
void tFuzzValues::readExternal(nBECK100::iObjectReader& reader, i32& status)
{
    flag = reader.readBool(status);
    i8Value = reader.readI8(status);
    u8Value = reader.readU8(status);
    i16Value = reader.readI16(status);
    u16Value = reader.readU16(status);
    i32Value = reader.readI32(status);
    u32Value = reader.readU32(status);
    i64Value = reader.readI64(status);
    u64Value = reader.readU64(status);
    f32Value = reader.readF32(status);
    f64Value = reader.readF64(status);
    text = reader.readString(status);
}

} // namespace nFuzz
