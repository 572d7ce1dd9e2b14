// Copies, clones and the stored form of the simulated sample counter's settings.
#include "sim/tSimulatedSampleCounterSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "moss/tStatus2.h"
#include "sim/cloneSimulatedSettings.h"
#include "sim/simStatus.h"

namespace nTARNSIM100 {

// Copies, stores and restores the counter's settings, and reports the device primitive they refer
// to. The base class part always goes first, in copying as in the stored form. Copy construction
// goes through assignment, so the member list for copying exists once.
NBECK_DEFINE_BROKER_CLASS(tSimulatedSampleCounterSettings);

// Same names, kinds and order as the values in writeExternal and readExternal; a new field has to
// be added in all three places and in operator=.
constexpr ::nBECK100::tField kSimulatedSampleCounterSettingsFields[] = {
    {"controlCode", ::nBECK100::tFieldKind::kU32},
    {"devicePrimitiveID", ::nBECK100::tFieldKind::kU32},
    {"fixedCount", ::nBECK100::tFieldKind::kU64},
    {"replyCode", ::nBECK100::tFieldKind::kI32},
    {"replyCodeFromCall", ::nBECK100::tFieldKind::kU32},
};
const ::nBECK100::tFieldTable tSimulatedSampleCounterSettings::kFieldTable = {
    &tSimulatedSampleCounterSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable,
    kSimulatedSampleCounterSettingsFields,
    sizeof kSimulatedSampleCounterSettingsFields / sizeof kSimulatedSampleCounterSettingsFields[0]};

// The indirect bases are virtual, so this class must initialize them itself. The body then assigns
// the five own fields.
tSimulatedSampleCounterSettings::tSimulatedSampleCounterSettings(
    const tSimulatedSampleCounterSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tSimulatedSampleCounterSettings&
tSimulatedSampleCounterSettings::operator=(const tSimulatedSampleCounterSettings& other) noexcept
{
    if (this == &other)
        return *this;
    tPrimitiveSettings::operator=(other);
    controlCode = other.controlCode;
    devicePrimitiveID = other.devicePrimitiveID;
    fixedCount = other.fixedCount;
    replyCode = other.replyCode;
    replyCodeFromCall = other.replyCodeFromCall;
    return *this;
}

tSimulatedSampleCounterSettings::~tSimulatedSampleCounterSettings() = default;

::nBECK100::iCloneable* tSimulatedSampleCounterSettings::clone(i32& status) const
{
    return cloneSimulatedSettings(*this, status);
}

// Values carry no names here, so their order is the format: readExternal must take them back in
// exactly this sequence and with the same widths.
void tSimulatedSampleCounterSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                    i32& status) const
{
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(controlCode, status);
    writer.writeU32(devicePrimitiveID, status);
    writer.writeU64(fixedCount, status);
    writer.writeI32(replyCode, status);
    writer.writeU32(replyCodeFromCall, status);
}

void tSimulatedSampleCounterSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    // Reads into a temporary so that a failure halfway, say at fixedCount, leaves this object as
    // it was instead of half overwritten.
    tSimulatedSampleCounterSettings read;
    read.tPrimitiveSettings::readExternal(reader, status);
    read.controlCode = reader.readU32(status);
    read.devicePrimitiveID = reader.readU32(status);
    read.fixedCount = reader.readU64(status);
    read.replyCode = reader.readI32(status);
    read.replyCodeFromCall = reader.readU32(status);
    // Zero and positive codes accept the values; only a negative status discards them.
    if (status >= 0)
        *this = read;
}

u32 tSimulatedSampleCounterSettings::getPrimitiveReferenceCount() const noexcept
{
    // Must agree with getPrimitiveReference, which answers for index 0 exactly when this returns
    // 1.
    return devicePrimitiveID != kNoPrimitiveID ? 1u : 0u;
}

bool tSimulatedSampleCounterSettings::getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                                                            const char*& settingName) const noexcept
{
    // With devicePrimitiveID 7, and 7 not being kNoPrimitiveID, index 0 yields 7 and index 1
    // returns false. On false both output parameters stay untouched.
    if (index != 0 || devicePrimitiveID == kNoPrimitiveID)
        return false;
    runtimePrimitiveID = devicePrimitiveID;
    // A string literal, so the pointer outlives this object and the caller frees nothing.
    settingName = "devicePrimitiveID";
    return true;
}

} // namespace nTARNSIM100
