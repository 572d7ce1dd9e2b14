// The common settings of user-mode buffered streams.
#include "tarn/streams/tBufferStreamUserModeSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tFieldTable.h"

#include <new>

namespace nTARN100 {

// The stored fields of this class after those of its base, in the order writeExternal stores them.
constexpr ::nBECK100::tField kBufferStreamUserModeSettingsFields[] = {
    {"runtimeDispatcherPrimitiveID", ::nBECK100::tFieldKind::kU32},
    {"runtimeDispatcherPrimitiveIDModified", ::nBECK100::tFieldKind::kU32},
    {"bufferSizeInSamples", ::nBECK100::tFieldKind::kU32},
    {"bufferSizeInSamplesModified", ::nBECK100::tFieldKind::kU32},
    {"sampleSizeInBytes", ::nBECK100::tFieldKind::kU32},
    {"sampleSizeInBytesModified", ::nBECK100::tFieldKind::kU32},
    {"dispatcherName", ::nBECK100::tFieldKind::kString},
    {"dispatcherNameModified", ::nBECK100::tFieldKind::kU32},
    {"dispatcherArgumentsEnabled", ::nBECK100::tFieldKind::kU32},
    {"dispatcherArgumentsEnabledModified", ::nBECK100::tFieldKind::kU32},
    {"dispatcherArgument0", ::nBECK100::tFieldKind::kU32},
    {"dispatcherArgument0Modified", ::nBECK100::tFieldKind::kU32},
    {"dispatcherArgument1", ::nBECK100::tFieldKind::kU32},
    {"dispatcherArgument1Modified", ::nBECK100::tFieldKind::kU32},
};
// The second entry links to the base's table and the last is the element count, 14 here: seven
// settings, each followed by its Modified flag. A field added to the array is counted
// automatically, but writeExternal and readExternal must gain it at the same place.
const ::nBECK100::tFieldTable tBufferStreamUserModeSettings::kFieldTable = {
    nullptr, &::nGILL100::tPrimitiveSettings::kFieldTable, kBufferStreamUserModeSettingsFields,
    sizeof kBufferStreamUserModeSettingsFields / sizeof kBufferStreamUserModeSettingsFields[0]};

tBufferStreamUserModeSettings::tBufferStreamUserModeSettings() noexcept = default;

// Each base is named because a copy constructor that leaves a base out of its list
// default-constructs it instead of copying it.
tBufferStreamUserModeSettings::tBufferStreamUserModeSettings(
    const tBufferStreamUserModeSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    // A constructor has no result to report through, so the bool is dropped: when memory runs out,
    // the copy has the other fields and an empty dispatcherName.
    static_cast<void>(_assignFields(other));
}

// Like the copy constructor, this gives no sign when the name could not be copied.
tBufferStreamUserModeSettings&
tBufferStreamUserModeSettings::operator=(const tBufferStreamUserModeSettings& other) noexcept
{
    if (this != &other)
        static_cast<void>(_assignFields(other));
    return *this;
}

tBufferStreamUserModeSettings::~tBufferStreamUserModeSettings() = default;

// Copies the base part and the plain numbers first and the name last, as the name's copy is the
// step that may run out of memory. False therefore means that the name alone is missing.
bool tBufferStreamUserModeSettings::_assignFields(
    const tBufferStreamUserModeSettings& other) noexcept
{
    // The qualified call picks the base's operator. A plain assignment would select this class's
    // operator=, which calls this method again without end.
    tPrimitiveSettings::operator=(other);
    runtimeDispatcherPrimitiveID = other.runtimeDispatcherPrimitiveID;
    runtimeDispatcherPrimitiveIDModified = other.runtimeDispatcherPrimitiveIDModified;
    bufferSizeInSamples = other.bufferSizeInSamples;
    bufferSizeInSamplesModified = other.bufferSizeInSamplesModified;
    sampleSizeInBytes = other.sampleSizeInBytes;
    sampleSizeInBytesModified = other.sampleSizeInBytesModified;
    dispatcherNameModified = other.dispatcherNameModified;
    dispatcherArgumentsEnabled = other.dispatcherArgumentsEnabled;
    dispatcherArgumentsEnabledModified = other.dispatcherArgumentsEnabledModified;
    dispatcherArgument0 = other.dispatcherArgument0;
    dispatcherArgument0Modified = other.dispatcherArgument0Modified;
    dispatcherArgument1 = other.dispatcherArgument1;
    dispatcherArgument1Modified = other.dispatcherArgument1Modified;
    // The exception has to be caught here, since one that leaves a noexcept method ends the
    // program.
    try {
        dispatcherName = other.dispatcherName;
    } catch (const std::bad_alloc&) {
        // An empty name is left rather than the target's old one, which would not belong with the
        // numbers just copied. dispatcherNameModified keeps the value taken from other.
        dispatcherName.clear();
        return false;
    }
    return true;
}

// Takes over the fields of stored without copying the name, so unlike _assignFields it has no
// failure to return. stored is not const because it is changed: afterwards it holds this object's
// former name.
void tBufferStreamUserModeSettings::_adoptFields(tBufferStreamUserModeSettings& stored) noexcept
{
    tPrimitiveSettings::operator=(stored);
    runtimeDispatcherPrimitiveID = stored.runtimeDispatcherPrimitiveID;
    runtimeDispatcherPrimitiveIDModified = stored.runtimeDispatcherPrimitiveIDModified;
    bufferSizeInSamples = stored.bufferSizeInSamples;
    bufferSizeInSamplesModified = stored.bufferSizeInSamplesModified;
    sampleSizeInBytes = stored.sampleSizeInBytes;
    sampleSizeInBytesModified = stored.sampleSizeInBytesModified;
    // The two strings trade contents: with "a" here and "b" in stored, this object ends with "b"
    // and stored with "a".
    dispatcherName.swap(stored.dispatcherName);
    dispatcherNameModified = stored.dispatcherNameModified;
    dispatcherArgumentsEnabled = stored.dispatcherArgumentsEnabled;
    dispatcherArgumentsEnabledModified = stored.dispatcherArgumentsEnabledModified;
    dispatcherArgument0 = stored.dispatcherArgument0;
    dispatcherArgument0Modified = stored.dispatcherArgument0Modified;
    dispatcherArgument1 = stored.dispatcherArgument1;
    dispatcherArgument1Modified = stored.dispatcherArgument1Modified;
}

// Stores the base's fields first, then each value followed by its flag. The calls pass no field
// names, so the order is the format: readExternal must make the matching calls in the same
// sequence.
void tBufferStreamUserModeSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                  i32& status) const
{
    // Negative codes are errors, and after one nothing is written, not even the base part. Zero
    // and positive codes let the write go on.
    if (status < 0)
        return;
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(runtimeDispatcherPrimitiveID, status);
    writer.writeU32(runtimeDispatcherPrimitiveIDModified, status);
    writer.writeU32(bufferSizeInSamples, status);
    writer.writeU32(bufferSizeInSamplesModified, status);
    writer.writeU32(sampleSizeInBytes, status);
    writer.writeU32(sampleSizeInBytesModified, status);
    // The one string among the numbers, seventh after the base's fields. Moving it on one side
    // only would make the reader take string data for a number.
    writer.writeString(dispatcherName, status);
    writer.writeU32(dispatcherNameModified, status);
    writer.writeU32(dispatcherArgumentsEnabled, status);
    writer.writeU32(dispatcherArgumentsEnabledModified, status);
    writer.writeU32(dispatcherArgument0, status);
    writer.writeU32(dispatcherArgument0Modified, status);
    writer.writeU32(dispatcherArgument1, status);
    writer.writeU32(dispatcherArgument1Modified, status);
}

// Overwrites the fields as they are read, with no rollback here. After a failure the object may
// mix old and new values, so the caller must check status before using it.
void tBufferStreamUserModeSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    tPrimitiveSettings::readExternal(reader, status);
    runtimeDispatcherPrimitiveID = reader.readU32(status);
    runtimeDispatcherPrimitiveIDModified = reader.readU32(status);
    bufferSizeInSamples = reader.readU32(status);
    bufferSizeInSamplesModified = reader.readU32(status);
    sampleSizeInBytes = reader.readU32(status);
    sampleSizeInBytesModified = reader.readU32(status);
    dispatcherName = reader.readString(status);
    dispatcherNameModified = reader.readU32(status);
    dispatcherArgumentsEnabled = reader.readU32(status);
    dispatcherArgumentsEnabledModified = reader.readU32(status);
    dispatcherArgument0 = reader.readU32(status);
    dispatcherArgument0Modified = reader.readU32(status);
    dispatcherArgument1 = reader.readU32(status);
    dispatcherArgument1Modified = reader.readU32(status);
}

// Looks at the flags alone and not at the values: bufferSizeInSamples of 0 with its flag at 1
// gives 1, while 4096 with all flags at 0 gives 0. The base class is not asked.
u32 tBufferStreamUserModeSettings::requiresModifiedLinks(tStatus2& /*status*/) const noexcept
{
    const bool modified = runtimeDispatcherPrimitiveIDModified != 0 ||
                          bufferSizeInSamplesModified != 0 || sampleSizeInBytesModified != 0 ||
                          dispatcherNameModified != 0 || dispatcherArgumentsEnabledModified != 0 ||
                          dispatcherArgument0Modified != 0 || dispatcherArgument1Modified != 0;
    return modified ? 1u : 0u;
}

// The count is 0 or 1, decided by the same kNoPrimitiveID test as in getPrimitiveReference. Keep
// the two tests alike, so that each index below the count yields a reference.
u32 tBufferStreamUserModeSettings::getPrimitiveReferenceCount() const noexcept
{
    return runtimeDispatcherPrimitiveID != kNoPrimitiveID ? 1u : 0u;
}

bool tBufferStreamUserModeSettings::getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                                                          const char*& settingName) const noexcept
{
    // With a dispatcher set, index 0 succeeds and index 1 is refused; without one, index 0 is
    // refused too. A refusal leaves both output arguments untouched.
    if (index != 0 || runtimeDispatcherPrimitiveID == kNoPrimitiveID)
        return false;
    runtimePrimitiveID = runtimeDispatcherPrimitiveID;
    // This points to a string literal, so it outlives the settings object and must not be freed.
    // The text equals the setting's name in the field table.
    settingName = "runtimeDispatcherPrimitiveID";
    return true;
}

} // namespace nTARN100
