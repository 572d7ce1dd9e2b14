// The all-kinds test record.
#include "tTestRecord.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tObjectStreamFormat.h"
#include "moss/tStatus2.h"

#include <cstring>
#include <new>

namespace nBrokerTest {

// Writes a record as one fixed sequence of fields, then the child, the item count and the items,
// and reads it back in that same order, so a change to one side needs the same change on the
// other. Deletion and comparison both recurse through the child and items. The constructor and
// destructor keep a plain shared count of live records, which is not synchronized between threads.
NBECK_DEFINE_BROKER_CLASS(tTestRecord);

i64 tTestRecord::_live = 0;

namespace {

template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Two nulls match, and records are compared in full. Objects that are both not records match on
// class alone, so two boxes match whatever their chain depths.
bool sameObjects(nBECK100::tObject* a, nBECK100::tObject* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    tTestRecord* ra = asRecord(a);
    tTestRecord* rb = asRecord(b);
    if (ra != nullptr || rb != nullptr)
        return ra != nullptr && rb != nullptr && ra->equals(*rb);
    i32 status = 0;
    return a->getClass(status) == b->getClass(status);
}

} // namespace

// The class is looked up from the object itself, so callers need only the base pointer. The status
// stays local, and a failure is not reported.
void deleteObject(nBECK100::tObject* object)
{
    if (object == nullptr)
        return;
    i32 status = 0;
    const nBECK100::tClass objectClass = object->getClass(status);
    objectClass.deleteInstance(object, status);
}

tTestRecord* asRecord(nBECK100::tObject* object)
{
    if (object == nullptr)
        return nullptr;
    return nBECK100::identityCast<tTestRecord>(object);
}

tTestRecord::tTestRecord() noexcept
{
    ++_live;
}

tTestRecord::~tTestRecord()
{
    deleteObject(child);
    for (nBECK100::tObject* item : items)
        deleteObject(item);
    --_live;
}

void tTestRecord::writeExternal(nBECK100::iObjectWriter& writer, i32& status) const
{
    writer.writeString(text, status);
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
    writer.writeObject(child, status);
    writer.writeU32(static_cast<u32>(items.size()), status);
    for (const nBECK100::tObject* item : items)
        writer.writeObject(item, status);
}

void tTestRecord::readExternal(nBECK100::iObjectReader& reader, i32& status)
{
    text = reader.readString(status);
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
    deleteObject(child);
    child = reader.readObject(status);
    // The count is used only after the status check below, since an earlier failed read would make
    // it meaningless.
    const u32 count = reader.readU32(status);
    if (status < 0)
        return;
    // Every stored object takes at least one byte.
    if (count > reader.getRemainingBytes()) {
        status = tStatus2::mergeCodes(status, kStatusStreamLengthBeyondEnd);
        return;
    }
    // Reserving up front means a failed allocation is reported before any item is read, when no
    // new object is yet waiting for an owner. Items already in the list stay, and the new ones
    // follow them.
    try {
        items.reserve(items.size() + count);
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    }
    for (u32 i = 0; i < count && status >= 0; ++i) {
        nBECK100::tObject* item = reader.readObject(status);
        if (status >= 0)
            items.push_back(item); // reserved above, cannot throw
    }
}

bool tTestRecord::equals(const tTestRecord& other) const
{
    // The size check comes last here, so the loop below can index both lists with the same i.
    if (text != other.text || flag != other.flag || i8Value != other.i8Value ||
        u8Value != other.u8Value || i16Value != other.i16Value || u16Value != other.u16Value ||
        i32Value != other.i32Value || u32Value != other.u32Value || i64Value != other.i64Value ||
        u64Value != other.u64Value || !sameBits(f32Value, other.f32Value) ||
        !sameBits(f64Value, other.f64Value) || !sameObjects(child, other.child) ||
        items.size() != other.items.size())
        return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!sameObjects(items[i], other.items[i]))
            return false;
    }
    return true;
}

} // namespace nBrokerTest
