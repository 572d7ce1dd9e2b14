// The common part of settings stored as the runtime primitive ID and a fixed list of u32 fields.
#include "tarn/shared/tFixedFieldPrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Keeps settings as a runtime primitive ID and an array of u32 values, whose meaning comes from a
// tLayout passed in by the derived class. The layout gives the number of fields, their names and
// defaults, the supervisor's class name, and a mask of the fields that hold IDs of other
// primitives. Storing, loading and listing references all walk that layout, so a derived class
// adds little more than named accessors. The layout is held by pointer and must outlive the
// objects built on it.
NBECK_DEFINE_IDENTITY(tFixedFieldPrimitiveSettings);

tFixedFieldPrimitiveSettings::tFixedFieldPrimitiveSettings(const tLayout& layout) noexcept
    : _fieldLayout(&layout)
{
    tPrimitiveSettings::setRuntimePrimitiveID(kNoPrimitive);
    // Fills the whole array and not just the fieldCount slots in use, because operator= copies the
    // whole array and must not read an unset value.
    for (u32 i = 0; i < kMaximumFieldCount; ++i)
        _values[i] = layout.defaults[i];
}

// The layout pointer has to be set in the initializer list, since operator=, which copies the
// rest, leaves it alone.
tFixedFieldPrimitiveSettings::tFixedFieldPrimitiveSettings(
    const tFixedFieldPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other), _fieldLayout(other._fieldLayout)
{
    *this = other;
}

// Does not copy _fieldLayout, so both objects must use the same layout; otherwise the copied
// values would be read under the wrong names.
tFixedFieldPrimitiveSettings&
tFixedFieldPrimitiveSettings::operator=(const tFixedFieldPrimitiveSettings& other) noexcept
{
    if (this == &other)
        return *this;
    tPrimitiveSettings::operator=(other);
    for (u32 i = 0; i < kMaximumFieldCount; ++i)
        _values[i] = other._values[i];
    return *this;
}

tFixedFieldPrimitiveSettings::~tFixedFieldPrimitiveSettings() = default;

void tFixedFieldPrimitiveSettings::setRuntimePrimitiveID(u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        tPrimitiveSettings::setRuntimePrimitiveID(value);
}

u32 tFixedFieldPrimitiveSettings::getRuntimePrimitiveID(tStatus2& /*status*/) const noexcept
{
    return tPrimitiveSettings::getRuntimePrimitiveID();
}

// The guarded form of _storeField: a fatal status keeps the old value. The index is not checked
// here, so callers pass their own field constants.
void tFixedFieldPrimitiveSettings::_setField(u32 index, u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _storeField(index, value);
}

std::string tFixedFieldPrimitiveSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    // The method is noexcept, so a bad_alloc that got out of it would end the process; it becomes
    // a status and an empty name instead.
    try {
        return std::string(_fieldLayout->supervisorClassName);
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

void tFixedFieldPrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                 i32& status) const
{
    if (status < 0)
        return;
    // The order is part of the stored form: readExternal takes the runtime primitive ID first and
    // then the fields by rising index.
    tPrimitiveSettings::writeExternal(writer, status);
    for (u32 i = 0; i < _fieldLayout->fieldCount; ++i)
        writer.writeU32(_values[i], status);
}

void tFixedFieldPrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    const u32 runtimePrimitiveID = reader.readU32(status);
    // Values are collected here and stored only once every read has succeeded, so a stream that
    // ends early leaves the object unchanged.
    u32 values[kMaximumFieldCount] = {};
    for (u32 i = 0; i < _fieldLayout->fieldCount; ++i)
        values[i] = reader.readU32(status);
    if (status < 0)
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    for (u32 i = 0; i < _fieldLayout->fieldCount; ++i)
        _values[i] = values[i];
}

u32 tFixedFieldPrimitiveSettings::getPrimitiveReferenceCount() const noexcept
{
    u32 count = 0;
    for (u32 i = 0; i < _fieldLayout->fieldCount; ++i) {
        // Bit i of the mask stands for field i. With mask 0x3 and only the second field set to
        // kNoPrimitive, the count is 1.
        if ((_fieldLayout->referenceMask & (1u << i)) != 0 && _values[i] != kNoPrimitive)
            ++count;
    }
    return count;
}

bool tFixedFieldPrimitiveSettings::getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                                                         const char*& settingName) const noexcept
{
    u32 seen = 0;
    for (u32 i = 0; i < _fieldLayout->fieldCount; ++i) {
        if ((_fieldLayout->referenceMask & (1u << i)) == 0 || _values[i] == kNoPrimitive)
            continue;
        // index counts the references that are set, not the fields. With mask 0x3, field 0 at
        // kNoPrimitive and field 1 at 7, index 0 gives 7 and the name of field 1, while index 1
        // returns false and leaves both outputs untouched.
        if (seen++ == index) {
            runtimePrimitiveID = _values[i];
            settingName = _fieldLayout->fieldNames[i];
            return true;
        }
    }
    return false;
}

} // namespace nTARN100
