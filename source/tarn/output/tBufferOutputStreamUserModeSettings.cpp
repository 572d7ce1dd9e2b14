// The settings of a user-mode buffered output stream.
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tFieldTable.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Adds seven output settings, each with a Modified word beside it, to those of
// tBufferStreamUserModeSettings. Copying, storing, reading and the queries deal with the base part
// first and then with the fields of this class. _copyOwnFields serves the copy constructor,
// assignment, clone and readExternal, so a field missing there is lost in all four. A new field
// therefore needs a place in the field table, _copyOwnFields, writeExternal and readExternal, and
// the order in the table and the two stream methods has to agree.
NBECK_DEFINE_BROKER_CLASS(tBufferOutputStreamUserModeSettings);

// The stored fields of this class after those of its base, in the order writeExternal stores them.
constexpr ::nBECK100::tField kBufferOutputStreamUserModeSettingsFields[] = {
    {"allowRegeneration", ::nBECK100::tFieldKind::kU32},
    {"allowRegenerationModified", ::nBECK100::tFieldKind::kU32},
    {"writeBeforeStartOnly", ::nBECK100::tFieldKind::kU32},
    {"writeBeforeStartOnlyModified", ::nBECK100::tFieldKind::kU32},
    {"bufferUpdaterMode", ::nBECK100::tFieldKind::kU32},
    {"bufferUpdaterModeModified", ::nBECK100::tFieldKind::kU32},
    {"reservedValue", ::nBECK100::tFieldKind::kU32},
    {"reservedValueModified", ::nBECK100::tFieldKind::kU32},
    {"runtimeSampleCounterPrimitiveID", ::nBECK100::tFieldKind::kU32},
    {"runtimeSampleCounterPrimitiveIDModified", ::nBECK100::tFieldKind::kU32},
    {"sampleCounterControlCode", ::nBECK100::tFieldKind::kU32},
    {"sampleCounterControlCodeModified", ::nBECK100::tFieldKind::kU32},
    {"minimumBytesBeforeStart", ::nBECK100::tFieldKind::kU32},
    {"minimumBytesBeforeStartModified", ::nBECK100::tFieldKind::kU32},
};
// The second entry chains the table of the base, whose fields are stored first. The count is
// worked out from the array: 14 now, seven values and seven Modified words.
const ::nBECK100::tFieldTable tBufferOutputStreamUserModeSettings::kFieldTable = {
    &tBufferOutputStreamUserModeSettings::___classID, &tBufferStreamUserModeSettings::kFieldTable,
    kBufferOutputStreamUserModeSettingsFields,
    sizeof kBufferOutputStreamUserModeSettingsFields /
        sizeof kBufferOutputStreamUserModeSettingsFields[0]};

tBufferOutputStreamUserModeSettings::tBufferOutputStreamUserModeSettings() noexcept = default;

tBufferOutputStreamUserModeSettings::tBufferOutputStreamUserModeSettings(
    const tBufferOutputStreamUserModeSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      tBufferStreamUserModeSettings(other)
{
    _copyOwnFields(other);
}

// An assignment has no way to report that the base copy was incomplete, so that result is dropped.
// Code that must know calls _assignFields itself, as clone does.
tBufferOutputStreamUserModeSettings& tBufferOutputStreamUserModeSettings::operator=(
    const tBufferOutputStreamUserModeSettings& other) noexcept
{
    if (this != &other)
        static_cast<void>(_assignFields(other));
    return *this;
}

tBufferOutputStreamUserModeSettings::~tBufferOutputStreamUserModeSettings() = default;

bool tBufferOutputStreamUserModeSettings::_assignFields(
    const tBufferOutputStreamUserModeSettings& other) noexcept
{
    // The result is that of the base copy alone. The fields of this class are copied even when it
    // is false, so the object then holds new values here beside an incomplete base part.
    const bool complete = tBufferStreamUserModeSettings::_assignFields(other);
    _copyOwnFields(other);
    return complete;
}

// Each value is copied together with its Modified word: requiresModifiedLinks reads some of those
// words, so a copy without them could answer differently from its source.
void tBufferOutputStreamUserModeSettings::_copyOwnFields(
    const tBufferOutputStreamUserModeSettings& other) noexcept
{
    allowRegeneration = other.allowRegeneration;
    allowRegenerationModified = other.allowRegenerationModified;
    writeBeforeStartOnly = other.writeBeforeStartOnly;
    writeBeforeStartOnlyModified = other.writeBeforeStartOnlyModified;
    bufferUpdaterMode = other.bufferUpdaterMode;
    bufferUpdaterModeModified = other.bufferUpdaterModeModified;
    reservedValue = other.reservedValue;
    reservedValueModified = other.reservedValueModified;
    runtimeSampleCounterPrimitiveID = other.runtimeSampleCounterPrimitiveID;
    runtimeSampleCounterPrimitiveIDModified = other.runtimeSampleCounterPrimitiveIDModified;
    sampleCounterControlCode = other.sampleCounterControlCode;
    sampleCounterControlCodeModified = other.sampleCounterControlCodeModified;
    minimumBytesBeforeStart = other.minimumBytesBeforeStart;
    minimumBytesBeforeStartModified = other.minimumBytesBeforeStartModified;
}

std::string
tBufferOutputStreamUserModeSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    // The method is noexcept, so a bad_alloc let through would end the program. The caller gets an
    // empty string and the error instead.
    try {
        return std::string(kSupervisorClassName);
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

tBufferOutputStreamUserModeSettings*
tBufferOutputStreamUserModeSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tBufferOutputStreamUserModeSettings>(*this, status);
}

tBufferOutputStreamUserModeSettings*
tBufferOutputStreamUserModeSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                              tStatus2& status) noexcept
{
    return easyCastSettings<tBufferOutputStreamUserModeSettings>(settings, status);
}

tBufferOutputStreamUserModeSettings*
tBufferOutputStreamUserModeSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                               tStatus2& status) noexcept
{
    return easyCloneSettings<tBufferOutputStreamUserModeSettings>(settings, status);
}

::nBECK100::iCloneable* tBufferOutputStreamUserModeSettings::clone(i32& status) const
{
    if (status < 0)
        return nullptr;
    auto* copy =
        createInstanceAs<tBufferOutputStreamUserModeSettings>(staticGetClass(status), status);
    if (copy == nullptr)
        return nullptr;
    // _assignFields is called rather than operator=, which would hide an incomplete base copy.
    // Such a copy is deleted and null returned, with the out-of-memory code merged into status: 0
    // becomes -50352.
    if (!copy->_assignFields(*this)) {
        deleteThroughBroker(copy, status);
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return nullptr;
    }
    return copy;
}

void tBufferOutputStreamUserModeSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                        i32& status) const
{
    if (status < 0)
        return;
    // The base fields go first, where readExternal expects them. The status is tested only on
    // entry here; afterwards it is handed on from write to write.
    tBufferStreamUserModeSettings::writeExternal(writer, status);
    writer.writeU32(allowRegeneration, status);
    writer.writeU32(allowRegenerationModified, status);
    writer.writeU32(writeBeforeStartOnly, status);
    writer.writeU32(writeBeforeStartOnlyModified, status);
    writer.writeU32(bufferUpdaterMode, status);
    writer.writeU32(bufferUpdaterModeModified, status);
    writer.writeU32(reservedValue, status);
    writer.writeU32(reservedValueModified, status);
    writer.writeU32(runtimeSampleCounterPrimitiveID, status);
    writer.writeU32(runtimeSampleCounterPrimitiveIDModified, status);
    writer.writeU32(sampleCounterControlCode, status);
    writer.writeU32(sampleCounterControlCodeModified, status);
    writer.writeU32(minimumBytesBeforeStart, status);
    writer.writeU32(minimumBytesBeforeStartModified, status);
}

void tBufferOutputStreamUserModeSettings::readExternal(::nBECK100::iObjectReader& reader,
                                                       i32& status)
{
    if (status < 0)
        return;
    // Read into a fresh object and take it over only when every read succeeded, so that a
    // stream cut short or corrupted leaves no half-read object behind.
    tBufferOutputStreamUserModeSettings stored;
    // The qualified name picks the base version. A plain stored.readExternal would call this
    // method again and never get to the fields below.
    stored.tBufferStreamUserModeSettings::readExternal(reader, status);
    // Position alone ties a stored word to its member, as the calls carry no field name. Two of
    // these lines exchanged could read without an error and swap their values.
    stored.allowRegeneration = reader.readU32(status);
    stored.allowRegenerationModified = reader.readU32(status);
    stored.writeBeforeStartOnly = reader.readU32(status);
    stored.writeBeforeStartOnlyModified = reader.readU32(status);
    stored.bufferUpdaterMode = reader.readU32(status);
    stored.bufferUpdaterModeModified = reader.readU32(status);
    stored.reservedValue = reader.readU32(status);
    stored.reservedValueModified = reader.readU32(status);
    stored.runtimeSampleCounterPrimitiveID = reader.readU32(status);
    stored.runtimeSampleCounterPrimitiveIDModified = reader.readU32(status);
    stored.sampleCounterControlCode = reader.readU32(status);
    stored.sampleCounterControlCodeModified = reader.readU32(status);
    stored.minimumBytesBeforeStart = reader.readU32(status);
    stored.minimumBytesBeforeStartModified = reader.readU32(status);
    // A warning, a status above 0, does not stop the takeover. With a negative one, both the base
    // part and the fields of this class stay as they were.
    if (status >= 0) {
        tBufferStreamUserModeSettings::_adoptFields(stored);
        _copyOwnFields(stored);
    }
}

u32 tBufferOutputStreamUserModeSettings::requiresModifiedLinks(tStatus2& status) const noexcept
{
    if (tBufferStreamUserModeSettings::requiresModifiedLinks(status) != 0)
        return 1;
    // Three of the seven Modified words of this class count. With only
    // minimumBytesBeforeStartModified set, this part gives 0; with bufferUpdaterModeModified set
    // as well, it gives 1.
    return allowRegenerationModified != 0 || bufferUpdaterModeModified != 0 ||
                   runtimeSampleCounterPrimitiveIDModified != 0
               ? 1u
               : 0u;
}

// The sample counter adds one only when its ID is set. getPrimitiveReference tests the same
// condition, and the two have to change together, or a loop up to this count would meet an index
// that is refused.
u32 tBufferOutputStreamUserModeSettings::getPrimitiveReferenceCount() const noexcept
{
    return tBufferStreamUserModeSettings::getPrimitiveReferenceCount() +
           (runtimeSampleCounterPrimitiveID != kNoPrimitiveID ? 1u : 0u);
}

// Indexes below the base count belong to the base, and the next one is the sample counter. With a
// base count of 2 and a sample counter ID set to 7, indexes 0 and 1 go to the base, 2 gives 7 and
// 3 returns false; with no such ID, 2 already returns false.
bool tBufferOutputStreamUserModeSettings::getPrimitiveReference(
    u32 index, u32& runtimePrimitiveID, const char*& settingName) const noexcept
{
    const u32 common = tBufferStreamUserModeSettings::getPrimitiveReferenceCount();
    if (index < common)
        return tBufferStreamUserModeSettings::getPrimitiveReference(index, runtimePrimitiveID,
                                                                    settingName);
    if (index != common || runtimeSampleCounterPrimitiveID == kNoPrimitiveID)
        return false;
    runtimePrimitiveID = runtimeSampleCounterPrimitiveID;
    // The name points to a string literal, so the caller must not free it.
    settingName = "runtimeSampleCounterPrimitiveID";
    return true;
}

} // namespace nTARN100
