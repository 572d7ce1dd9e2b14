// The settings of a kernel-mode buffered output stream.
#include "tarn/kernel/tBufferOutputStreamKernelModeSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tFieldTable.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Keeps the output stream's counterpart of the same data, three numbers and a string after the
// base's fields, and moves it between objects and streams. In-memory copies go through
// _assignFields, while stored copies go through writeExternal and readExternal, which must stay in
// step with each other and with the field table. Methods taking a tStatus2 report through it, and
// clone and the two stream methods use a bare i32 code in which a negative value means failure.
NBECK_DEFINE_BROKER_CLASS(tBufferOutputStreamKernelModeSettings);

// The stored fields of this class after those of its base, in the order writeExternal stores them.
constexpr ::nBECK100::tField kBufferOutputStreamKernelModeSettingsFields[] = {
    {"kernelParameter0", ::nBECK100::tFieldKind::kU32},
    {"kernelParameter1", ::nBECK100::tFieldKind::kU32},
    {"kernelParameterName", ::nBECK100::tFieldKind::kString},
    {"kernelParameter2", ::nBECK100::tFieldKind::kU32},
};
// Ties the class identity to its own rows and to the base's table. Adding a row changes the count
// without further edits, but writeExternal, readExternal and _assignFields each need the new field
// by hand.
const ::nBECK100::tFieldTable tBufferOutputStreamKernelModeSettings::kFieldTable = {
    &tBufferOutputStreamKernelModeSettings::___classID,
    &::nGILL100::tPrimitiveSettings::kFieldTable, kBufferOutputStreamKernelModeSettingsFields,
    sizeof kBufferOutputStreamKernelModeSettingsFields /
        sizeof kBufferOutputStreamKernelModeSettingsFields[0]};

tBufferOutputStreamKernelModeSettings::tBufferOutputStreamKernelModeSettings() noexcept = default;

tBufferOutputStreamKernelModeSettings::tBufferOutputStreamKernelModeSettings(
    const tBufferOutputStreamKernelModeSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    // The body fills in this class's own fields; a name that could not be copied is left empty,
    // and the caller is not told.
    static_cast<void>(_assignFields(other));
}

tBufferOutputStreamKernelModeSettings& tBufferOutputStreamKernelModeSettings::operator=(
    const tBufferOutputStreamKernelModeSettings& other) noexcept
{
    // Assigning an object to itself changes nothing. Otherwise the target may end up with an empty
    // name if memory runs out, as the result is dropped.
    if (this != &other)
        static_cast<void>(_assignFields(other));
    return *this;
}

tBufferOutputStreamKernelModeSettings::~tBufferOutputStreamKernelModeSettings() = default;

bool tBufferOutputStreamKernelModeSettings::_assignFields(
    const tBufferOutputStreamKernelModeSettings& other) noexcept
{
    tPrimitiveSettings::operator=(other);
    kernelParameter0 = other.kernelParameter0;
    kernelParameter1 = other.kernelParameter1;
    kernelParameter2 = other.kernelParameter2;
    try {
        // The one step here with a handler, since copying text may allocate. It comes last, so the
        // base part and the numbers are already taken over when it fails.
        kernelParameterName = other.kernelParameterName;
    } catch (const std::bad_alloc&) {
        kernelParameterName.clear();
        return false;
    }
    return true;
}

std::string
tBufferOutputStreamKernelModeSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    try {
        return std::string(kSupervisorClassName);
    } catch (const std::bad_alloc&) {
        // The caller has to look at the status, because the empty string returned next is no class
        // name.
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

tBufferOutputStreamKernelModeSettings*
tBufferOutputStreamKernelModeSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tBufferOutputStreamKernelModeSettings>(*this, status);
}

tBufferOutputStreamKernelModeSettings*
tBufferOutputStreamKernelModeSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                                tStatus2& status) noexcept
{
    return easyCastSettings<tBufferOutputStreamKernelModeSettings>(settings, status);
}

tBufferOutputStreamKernelModeSettings*
tBufferOutputStreamKernelModeSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                                 tStatus2& status) noexcept
{
    return easyCloneSettings<tBufferOutputStreamKernelModeSettings>(settings, status);
}

::nBECK100::iCloneable* tBufferOutputStreamKernelModeSettings::clone(i32& status) const
{
    // Zero and positive codes go on; a negative one creates nothing and is left as it was.
    if (status < 0)
        return nullptr;
    // The instance comes from the class broker, so the failure path below gives it back through
    // deleteThroughBroker instead of using delete.
    auto* copy =
        createInstanceAs<tBufferOutputStreamKernelModeSettings>(staticGetClass(status), status);
    if (copy == nullptr)
        return nullptr;
    // A copy without its name must not reach the caller, so a false result discards the whole
    // object and returns null.
    if (!copy->_assignFields(*this)) {
        deleteThroughBroker(copy, status);
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return nullptr;
    }
    return copy;
}

void tBufferOutputStreamKernelModeSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                          i32& status) const
{
    if (status < 0)
        return;
    // The code is not checked between the steps; each call receives the same status, and the
    // caller sees what it holds after the last one.
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(kernelParameter0, status);
    writer.writeU32(kernelParameter1, status);
    writer.writeString(kernelParameterName, status);
    writer.writeU32(kernelParameter2, status);
}

void tBufferOutputStreamKernelModeSettings::readExternal(::nBECK100::iObjectReader& reader,
                                                         i32& status)
{
    if (status < 0)
        return;
    // Read into a fresh object and take it over only when every read succeeded, so that a
    // stream cut short or corrupted leaves no half-read object behind.
    tBufferOutputStreamKernelModeSettings stored;
    // The qualified call runs the base's own reading on the local object. It must come first,
    // because writeExternal stores the base part ahead of these fields.
    stored.tPrimitiveSettings::readExternal(reader, status);
    stored.kernelParameter0 = reader.readU32(status);
    stored.kernelParameter1 = reader.readU32(status);
    stored.kernelParameterName = reader.readString(status);
    stored.kernelParameter2 = reader.readU32(status);
    // On failure the method returns with this object's earlier values intact, and the local object
    // is destroyed with whatever was read.
    if (status < 0)
        return;
    tPrimitiveSettings::operator=(stored);
    kernelParameter0 = stored.kernelParameter0;
    kernelParameter1 = stored.kernelParameter1;
    // Takes the text over without allocating, so memory cannot run out halfway through the
    // takeover.
    kernelParameterName.swap(stored.kernelParameterName);
    kernelParameter2 = stored.kernelParameter2;
}

} // namespace nTARN100
