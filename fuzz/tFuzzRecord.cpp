// The fuzz target's record class.
#include "tFuzzRecord.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tObjectStreamFormat.h"
#include "moss/tStatus2.h"

#include <new>

namespace nFuzz {

// Stores and reads back a record that owns other objects, so nested objects pass through the
// reader. Both directions use one order: name, number, child, item count, items. The record frees
// its child and items through deleteObject, both on destruction and when a read replaces the
// child.
NBECK_DEFINE_BROKER_CLASS(tFuzzRecord);

void deleteObject(nBECK100::tObject* object) noexcept
{
    if (object == nullptr)
        return;
    i32 status = 0;
    // The class comes from the object itself, so the caller needs to know only the base type.
    const nBECK100::tClass objectClass = object->getClass(status);
    objectClass.deleteInstance(object, status);
}

tFuzzRecord::~tFuzzRecord()
{
    deleteObject(child);
    for (nBECK100::tObject* item : items)
        deleteObject(item);
}

void tFuzzRecord::writeExternal(nBECK100::iObjectWriter& writer, i32& status) const
{
    writer.writeString(name, status);
    writer.writeU32(number, status);
    writer.writeObject(child, status);
    writer.writeU32(static_cast<u32>(items.size()), status);
    for (const nBECK100::tObject* item : items)
        writer.writeObject(item, status);
}

void tFuzzRecord::readExternal(nBECK100::iObjectReader& reader, i32& status)
{
    name = reader.readString(status);
    number = reader.readU32(status);
    deleteObject(child);
    child = reader.readObject(status);
    const u32 count = reader.readU32(status);
    // Past this point the count is used, so an earlier failure must end the read here.
    if (status < 0)
        return;
    // Every stored object takes at least one byte, so no honest count exceeds the bytes left.
    if (count > reader.getRemainingBytes()) {
        status = tStatus2::mergeCodes(status, kStatusStreamLengthBeyondEnd);
        return;
    }
    try {
        // Items are appended to those already held: with 2 present and a count of 3, room for 5 is
        // reserved. The push_back calls below then never reallocate, so none can throw and lose an
        // object just read.
        items.reserve(items.size() + count);
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    }
    for (u32 i = 0; i < count && status >= 0; ++i) {
        nBECK100::tObject* item = reader.readObject(status);
        // Items read before a failure stay in the list, and the destructor frees them.
        if (status >= 0)
            items.push_back(item);
    }
}

} // namespace nFuzz
