// What the settings of the typed reader and writer primitives have in common.
#include "tarn/shared/tBufferAccessPrimitiveSettings.h"

#include "frame/raiseStatus.h"
#include "shared/dataTypeText.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Keeps the two position primitive IDs, the element type and the sync threshold as fields of the
// fixed-field base, reached through field constants. The runtime primitive ID goes to
// tPrimitiveSettings instead. The layout supplies the supervisor class name, which is completed
// with the text for the current element type.
NBECK_DEFINE_IDENTITY(tBufferAccessPrimitiveSettings);

tBufferAccessPrimitiveSettings::tBufferAccessPrimitiveSettings(const tLayout& layout) noexcept
    : tFixedFieldPrimitiveSettings(layout)
{}

tBufferAccessPrimitiveSettings::tBufferAccessPrimitiveSettings(const tLayout& layout,
                                                               u32 runtimeReadPositionPrimitiveID,
                                                               u32 runtimeWritePositionPrimitiveID,
                                                               u32 type, u32 runtimePrimitiveID,
                                                               u32 syncThreshold) noexcept
    : tFixedFieldPrimitiveSettings(layout)
{
    // _storeField takes no status, unlike the _setField used by the setters, so this constructor
    // has no status through which to report an error.
    _storeField(kFieldReadPosition, runtimeReadPositionPrimitiveID);
    _storeField(kFieldWritePosition, runtimeWritePositionPrimitiveID);
    _storeField(kFieldType, type);
    _storeField(kFieldSyncThreshold, syncThreshold);
    // The qualified name fixes the call to the base version, without virtual dispatch.
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
}

// The bases are named with other because one left out of a hand-written copy constructor's list is
// default-constructed, not copied.
tBufferAccessPrimitiveSettings::tBufferAccessPrimitiveSettings(
    const tBufferAccessPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      tFixedFieldPrimitiveSettings(other)
{}

tBufferAccessPrimitiveSettings&
tBufferAccessPrimitiveSettings::operator=(const tBufferAccessPrimitiveSettings& other) noexcept
{
    // Only the base is assigned, so a data member added to this class would need its own copy
    // here.
    tFixedFieldPrimitiveSettings::operator=(other);
    return *this;
}

tBufferAccessPrimitiveSettings::~tBufferAccessPrimitiveSettings() = default;

void tBufferAccessPrimitiveSettings::setRuntimeReadPositionPrimitiveID(u32 value,
                                                                       tStatus2& status) noexcept
{
    _setField(kFieldReadPosition, value, status);
}

u32 tBufferAccessPrimitiveSettings::getRuntimeReadPositionPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _field(kFieldReadPosition);
}

void tBufferAccessPrimitiveSettings::setRuntimeWritePositionPrimitiveID(u32 value,
                                                                        tStatus2& status) noexcept
{
    _setField(kFieldWritePosition, value, status);
}

u32 tBufferAccessPrimitiveSettings::getRuntimeWritePositionPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _field(kFieldWritePosition);
}

void tBufferAccessPrimitiveSettings::setType(u32 value, tStatus2& status) noexcept
{
    _setField(kFieldType, value, status);
}

u32 tBufferAccessPrimitiveSettings::getType(tStatus2& /*status*/) const noexcept
{
    return _field(kFieldType);
}

void tBufferAccessPrimitiveSettings::setSyncThreshold(u32 value, tStatus2& status) noexcept
{
    _setField(kFieldSyncThreshold, value, status);
}

u32 tBufferAccessPrimitiveSettings::getSyncThreshold(tStatus2& /*status*/) const noexcept
{
    return _field(kFieldSyncThreshold);
}

// For a layout name of Reader, kDataTypeI16 gives Reader<i16>. The type is read at each call, so
// setType changes later results; a value that names no type gives Reader<> and raises nothing.
std::string tBufferAccessPrimitiveSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    // Building the string may allocate, and the method is noexcept, so an escaping std::bad_alloc
    // would end the program; it becomes a status and an empty name instead.
    try {
        std::string name(_layout().supervisorClassName);
        name += "<";
        name += getDataTypeText(_field(kFieldType));
        name += ">";
        return name;
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

} // namespace nTARN100
