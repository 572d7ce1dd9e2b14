// The common part of every primitive's settings.
#include "cairn/tPrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"

namespace nGILL100 {

// Holds a primitive's runtime ID and stores or loads it as a single u32. The field table describes
// that same field by name and kind, so the table, writeExternal and readExternal have to change
// together. Both stream methods return at once on a negative status, so a derived class can call
// them first and carry on with the same status.
NBECK_DEFINE_BROKER_CLASS(tPrimitiveSettings);

constexpr ::nBECK100::tField kPrimitiveSettingsFields[] = {
    {"runtimePrimitiveID", ::nBECK100::tFieldKind::kU32},
};
const ::nBECK100::tFieldTable tPrimitiveSettings::kFieldTable = {
    &tPrimitiveSettings::___classID, nullptr, kPrimitiveSettingsFields,
    sizeof kPrimitiveSettingsFields / sizeof kPrimitiveSettingsFields[0]};

// Assigns the ID alone and calls no base assignment, so the target keeps its own broker object
// state.
tPrimitiveSettings& tPrimitiveSettings::operator=(const tPrimitiveSettings& other) noexcept
{
    _runtimePrimitiveID = other._runtimePrimitiveID;
    return *this;
}

tPrimitiveSettings::~tPrimitiveSettings() = default;

void tPrimitiveSettings::setRuntimePrimitiveID(u32 runtimePrimitiveID) noexcept
{
    _runtimePrimitiveID = runtimePrimitiveID;
}

u32 tPrimitiveSettings::getRuntimePrimitiveID() const noexcept
{
    return _runtimePrimitiveID;
}

void tPrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    if (status < 0)
        return;
    writer.writeU32(_runtimePrimitiveID, status);
}

void tPrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    const u32 runtimePrimitiveID = reader.readU32(status);
    // A failed read leaves the object as it was.
    if (status >= 0)
        _runtimePrimitiveID = runtimePrimitiveID;
}

} // namespace nGILL100
