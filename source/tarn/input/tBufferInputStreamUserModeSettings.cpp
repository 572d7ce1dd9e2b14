// The settings of a user-mode buffered input stream.
#include "tarn/input/tBufferInputStreamUserModeSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tFieldTable.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Carries the options of a buffered user-mode input stream to the supervisor that deploys them,
// and can copy, cast, store and reload them. Each option declared here has a companion Modified
// flag that travels with its value; requiresModifiedLinks asks the base and reads two of these
// flags to tell whether the stream must be linked anew. Copying, assigning and reloading all end
// in _copyOwnFields, after the base class has dealt with its own fields. The field table,
// writeExternal and readExternal share one field order and have to change together.
NBECK_DEFINE_BROKER_CLASS(tBufferInputStreamUserModeSettings);

// The stored fields of this class after those of its base, in the order writeExternal stores them.
constexpr ::nBECK100::tField kBufferInputStreamUserModeSettingsFields[] = {
    {"reservedOption", ::nBECK100::tFieldKind::kU32},
    {"reservedOptionModified", ::nBECK100::tFieldKind::kU32},
    {"continuous", ::nBECK100::tFieldKind::kU32},
    {"continuousModified", ::nBECK100::tFieldKind::kU32},
    {"overwriteMode", ::nBECK100::tFieldKind::kU32},
    {"overwriteModeModified", ::nBECK100::tFieldKind::kU32},
    {"bufferUpdaterMode", ::nBECK100::tFieldKind::kU32},
    {"bufferUpdaterModeModified", ::nBECK100::tFieldKind::kU32},
    {"sampleRate", ::nBECK100::tFieldKind::kF64},
    {"sampleRateModified", ::nBECK100::tFieldKind::kU32},
    {"sampleCount", ::nBECK100::tFieldKind::kU64},
    {"sampleCountModified", ::nBECK100::tFieldKind::kU32},
    {"pretriggerSampleCount", ::nBECK100::tFieldKind::kU32},
    {"pretriggerSampleCountModified", ::nBECK100::tFieldKind::kU32},
};
// Chained to the table of the base class, so only the 14 fields of this class are listed; their
// count comes from the array itself.
const ::nBECK100::tFieldTable tBufferInputStreamUserModeSettings::kFieldTable = {
    &tBufferInputStreamUserModeSettings::___classID, &tBufferStreamUserModeSettings::kFieldTable,
    kBufferInputStreamUserModeSettingsFields,
    sizeof kBufferInputStreamUserModeSettingsFields /
        sizeof kBufferInputStreamUserModeSettingsFields[0]};

tBufferInputStreamUserModeSettings::tBufferInputStreamUserModeSettings() noexcept = default;

// A virtual base left out of this list would be default-constructed instead of copied, so the
// bases are named one by one with other as their source.
tBufferInputStreamUserModeSettings::tBufferInputStreamUserModeSettings(
    const tBufferInputStreamUserModeSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      tBufferStreamUserModeSettings(other)
{
    _copyOwnFields(other);
}

tBufferInputStreamUserModeSettings& tBufferInputStreamUserModeSettings::operator=(
    const tBufferInputStreamUserModeSettings& other) noexcept
{
    // Assignment cannot report an incomplete copy, so the answer of _assignFields is dropped here;
    // clone calls _assignFields itself to get at it.
    if (this != &other)
        static_cast<void>(_assignFields(other));
    return *this;
}

tBufferInputStreamUserModeSettings::~tBufferInputStreamUserModeSettings() = default;

bool tBufferInputStreamUserModeSettings::_assignFields(
    const tBufferInputStreamUserModeSettings& other) noexcept
{
    // The base's answer is passed on to the caller. The fields of this class are copied even after
    // a false, as they are plain numbers.
    const bool complete = tBufferStreamUserModeSettings::_assignFields(other);
    _copyOwnFields(other);
    return complete;
}

void tBufferInputStreamUserModeSettings::_copyOwnFields(
    const tBufferInputStreamUserModeSettings& other) noexcept
{
    // Nothing here can fail, which lets readExternal take over a whole set at once. A field
    // missing from this list would be lost in copies, assignments, clones and reloads alike.
    reservedOption = other.reservedOption;
    reservedOptionModified = other.reservedOptionModified;
    continuous = other.continuous;
    continuousModified = other.continuousModified;
    overwriteMode = other.overwriteMode;
    overwriteModeModified = other.overwriteModeModified;
    bufferUpdaterMode = other.bufferUpdaterMode;
    bufferUpdaterModeModified = other.bufferUpdaterModeModified;
    sampleRate = other.sampleRate;
    sampleRateModified = other.sampleRateModified;
    sampleCount = other.sampleCount;
    sampleCountModified = other.sampleCountModified;
    pretriggerSampleCount = other.pretriggerSampleCount;
    pretriggerSampleCountModified = other.pretriggerSampleCountModified;
}

std::string
tBufferInputStreamUserModeSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    try {
        // Building the string can throw, and an exception that leaves a noexcept function ends the
        // program, so it is turned into a status.
        return std::string(kSupervisorClassName);
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

tBufferInputStreamUserModeSettings*
tBufferInputStreamUserModeSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tBufferInputStreamUserModeSettings>(*this, status);
}

tBufferInputStreamUserModeSettings*
tBufferInputStreamUserModeSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                             tStatus2& status) noexcept
{
    // No copy is made: the result is the caller's own settings object with its const taken off, to
    // be read or cloned but not changed.
    return easyCastSettings<tBufferInputStreamUserModeSettings>(settings, status);
}

tBufferInputStreamUserModeSettings*
tBufferInputStreamUserModeSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                              tStatus2& status) noexcept
{
    return easyCloneSettings<tBufferInputStreamUserModeSettings>(settings, status);
}

::nBECK100::iCloneable* tBufferInputStreamUserModeSettings::clone(i32& status) const
{
    if (status < 0)
        return nullptr;
    auto* copy =
        createInstanceAs<tBufferInputStreamUserModeSettings>(staticGetClass(status), status);
    if (copy == nullptr)
        return nullptr;
    // An incomplete copy is deleted through the broker that made it, and the caller gets null. A
    // plain assignment would have hidden the failure.
    if (!copy->_assignFields(*this)) {
        deleteThroughBroker(copy, status);
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return nullptr;
    }
    return copy;
}

void tBufferInputStreamUserModeSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                       i32& status) const
{
    if (status < 0)
        return;
    // The qualified name picks the base's version; a plain call would dispatch back to this method
    // and recurse without end. The base fields come first, and readExternal expects them there.
    tBufferStreamUserModeSettings::writeExternal(writer, status);
    writer.writeU32(reservedOption, status);
    writer.writeU32(reservedOptionModified, status);
    writer.writeU32(continuous, status);
    writer.writeU32(continuousModified, status);
    writer.writeU32(overwriteMode, status);
    writer.writeU32(overwriteModeModified, status);
    writer.writeU32(bufferUpdaterMode, status);
    writer.writeU32(bufferUpdaterModeModified, status);
    writer.writeF64(sampleRate, status);
    writer.writeU32(sampleRateModified, status);
    writer.writeU64(sampleCount, status);
    writer.writeU32(sampleCountModified, status);
    writer.writeU32(pretriggerSampleCount, status);
    writer.writeU32(pretriggerSampleCountModified, status);
}

void tBufferInputStreamUserModeSettings::readExternal(::nBECK100::iObjectReader& reader,
                                                      i32& status)
{
    // The reads go ahead whatever the status holds (a reader does nothing after an error); what
    // they return is taken over only when all of them succeeded, so a stream cut short or
    // corrupted leaves no half-read object behind.
    tBufferInputStreamUserModeSettings stored;
    // Qualified for the same reason as in writeExternal, and again ahead of the fields of this
    // class.
    stored.tBufferStreamUserModeSettings::readExternal(reader, status);
    stored.reservedOption = reader.readU32(status);
    stored.reservedOptionModified = reader.readU32(status);
    stored.continuous = reader.readU32(status);
    stored.continuousModified = reader.readU32(status);
    stored.overwriteMode = reader.readU32(status);
    stored.overwriteModeModified = reader.readU32(status);
    stored.bufferUpdaterMode = reader.readU32(status);
    stored.bufferUpdaterModeModified = reader.readU32(status);
    stored.sampleRate = reader.readF64(status);
    stored.sampleRateModified = reader.readU32(status);
    stored.sampleCount = reader.readU64(status);
    stored.sampleCountModified = reader.readU32(status);
    stored.pretriggerSampleCount = reader.readU32(status);
    stored.pretriggerSampleCountModified = reader.readU32(status);
    // A warning, which is a positive status, still counts as success.
    if (status >= 0) {
        tBufferStreamUserModeSettings::_adoptFields(stored);
        _copyOwnFields(stored);
    }
}

u32 tBufferInputStreamUserModeSettings::requiresModifiedLinks(tStatus2& status) const noexcept
{
    if (tBufferStreamUserModeSettings::requiresModifiedLinks(status) != 0)
        return 1;
    // These flags belong to values that the supervisor's deploy takes over only when it relinks. A
    // change of the sample rate alone, with sampleRateModified at 1 and both flags at 0, gives 0
    // here unless the base asks for new links.
    return overwriteModeModified != 0 || bufferUpdaterModeModified != 0 ? 1u : 0u;
}

} // namespace nTARN100
