// Copies, clones and the stored form of the simulated counter writer's settings.
#include "sim/tSimulatedCounterWriterSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "moss/tStatus2.h"
#include "sim/simStatus.h"

namespace nTARNSIM100 {

// Carries the simulated counter writer's settings through copying, cloning and storing. The field
// table, writeExternal and readExternal spell out the same fields in the same order after the base
// class's part, so a new field must go into all three and into operator=. The copy constructor,
// clone and readExternal all rely on that assignment to move the values. The two position IDs are
// also reported as primitive references.
NBECK_DEFINE_BROKER_CLASS(tSimulatedCounterWriterSettings);

// Each kind must match the read and write calls below: elementCount is the one 64-bit field and
// finalStatus the one signed field.
constexpr ::nBECK100::tField kSimulatedCounterWriterSettingsFields[] = {
    {"readPositionPrimitiveID", ::nBECK100::tFieldKind::kU32},
    {"writePositionPrimitiveID", ::nBECK100::tFieldKind::kU32},
    {"type", ::nBECK100::tFieldKind::kU32},
    {"elementCount", ::nBECK100::tFieldKind::kU64},
    {"chunkElements", ::nBECK100::tFieldKind::kU32},
    {"syncThreshold", ::nBECK100::tFieldKind::kU32},
    {"finalStatus", ::nBECK100::tFieldKind::kI32},
};
const ::nBECK100::tFieldTable tSimulatedCounterWriterSettings::kFieldTable = {
    &tSimulatedCounterWriterSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable,
    kSimulatedCounterWriterSettingsFields,
    sizeof kSimulatedCounterWriterSettingsFields / sizeof kSimulatedCounterWriterSettingsFields[0]};

// The most derived class constructs the virtual bases itself, so they are named here; left out,
// they would be default-constructed instead of copied. The fields declared in this class start at
// their defaults and get their values from the assignment.
tSimulatedCounterWriterSettings::tSimulatedCounterWriterSettings(
    const tSimulatedCounterWriterSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tSimulatedCounterWriterSettings&
tSimulatedCounterWriterSettings::operator=(const tSimulatedCounterWriterSettings& other) noexcept
{
    if (this == &other)
        return *this;
    tPrimitiveSettings::operator=(other);
    readPositionPrimitiveID = other.readPositionPrimitiveID;
    writePositionPrimitiveID = other.writePositionPrimitiveID;
    type = other.type;
    elementCount = other.elementCount;
    chunkElements = other.chunkElements;
    syncThreshold = other.syncThreshold;
    finalStatus = other.finalStatus;
    return *this;
}

tSimulatedCounterWriterSettings::~tSimulatedCounterWriterSettings() = default;

::nBECK100::iCloneable* tSimulatedCounterWriterSettings::clone(i32& status) const
{
    if (status < 0)
        return nullptr;
    ::nBECK100::tObject* object = staticGetClass(status).newInstance(status);
    auto* copy = nBECK100::identityCast<tSimulatedCounterWriterSettings>(object);
    if (copy == nullptr) {
        // The cast also gives null for an object of another class. That object goes back through
        // its own class, with a separate status so that the deletion cannot change the one
        // reported.
        if (object != nullptr) {
            i32 local = 0;
            object->getClass(local).deleteInstance(object, local);
        }
        status = tStatus2::mergeCodes(status, kStatusWrongClass);
        return nullptr;
    }
    *copy = *this;
    return copy;
}

void tSimulatedCounterWriterSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                    i32& status) const
{
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(readPositionPrimitiveID, status);
    writer.writeU32(writePositionPrimitiveID, status);
    writer.writeU32(type, status);
    writer.writeU64(elementCount, status);
    writer.writeU32(chunkElements, status);
    writer.writeU32(syncThreshold, status);
    writer.writeI32(finalStatus, status);
}

void tSimulatedCounterWriterSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    // Reading goes into a temporary, so a failure halfway leaves this object as it was. Ranges are
    // not checked here; the supervisor checks type and chunkElements when it takes the settings.
    tSimulatedCounterWriterSettings read;
    read.tPrimitiveSettings::readExternal(reader, status);
    read.readPositionPrimitiveID = reader.readU32(status);
    read.writePositionPrimitiveID = reader.readU32(status);
    read.type = reader.readU32(status);
    read.elementCount = reader.readU64(status);
    read.chunkElements = reader.readU32(status);
    read.syncThreshold = reader.readU32(status);
    read.finalStatus = reader.readI32(status);
    if (status >= 0)
        *this = read;
}

u32 tSimulatedCounterWriterSettings::getPrimitiveReferenceCount() const noexcept
{
    return 2;
}

// Must answer for every index below getPrimitiveReferenceCount. For a higher index both outputs
// stay untouched. An ID that was not set is still reported, as kNoPrimitiveID.
bool tSimulatedCounterWriterSettings::getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                                                            const char*& settingName) const noexcept
{
    if (index == 0) {
        runtimePrimitiveID = readPositionPrimitiveID;
        settingName = "readPositionPrimitiveID";
        return true;
    }
    if (index == 1) {
        runtimePrimitiveID = writePositionPrimitiveID;
        settingName = "writePositionPrimitiveID";
        return true;
    }
    return false;
}

} // namespace nTARNSIM100
