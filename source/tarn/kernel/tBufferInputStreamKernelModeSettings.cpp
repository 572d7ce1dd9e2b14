// The settings of a kernel-mode buffered input stream.
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tFieldTable.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Holds three numbers and a string on top of what tPrimitiveSettings keeps, and lets them be
// copied, cloned, stored and read back. The copy constructor, the assignment and clone share
// _assignFields, whose result says whether the string could be copied; clone alone turns a false
// result into an error code. writeExternal and readExternal have to agree on one field order,
// which the field table lists as well. The remaining methods pass the object to shared templates
// that take the concrete class as their argument.
NBECK_DEFINE_BROKER_CLASS(tBufferInputStreamKernelModeSettings);

// The stored fields of this class after those of its base, in the order writeExternal stores them.
constexpr ::nBECK100::tField kBufferInputStreamKernelModeSettingsFields[] = {
    {"kernelParameter0", ::nBECK100::tFieldKind::kU32},
    {"kernelParameter1", ::nBECK100::tFieldKind::kU32},
    {"kernelParameterName", ::nBECK100::tFieldKind::kString},
    {"kernelParameter2", ::nBECK100::tFieldKind::kU32},
};
// Rows of the base are reached through the pointer to its table, so a new field of this class
// needs a row in the array above only. The count is the array size divided by the size of one row,
// 4 here, and follows the array by itself.
const ::nBECK100::tFieldTable tBufferInputStreamKernelModeSettings::kFieldTable = {
    &tBufferInputStreamKernelModeSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable,
    kBufferInputStreamKernelModeSettingsFields,
    sizeof kBufferInputStreamKernelModeSettingsFields /
        sizeof kBufferInputStreamKernelModeSettingsFields[0]};

tBufferInputStreamKernelModeSettings::tBufferInputStreamKernelModeSettings() noexcept = default;

// The most derived class constructs virtual bases, so one left out of this list would be
// default-constructed instead of copied from other.
tBufferInputStreamKernelModeSettings::tBufferInputStreamKernelModeSettings(
    const tBufferInputStreamKernelModeSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    // There is no status to report through, so the result is dropped: when memory runs out, the
    // new object has the numbers and an empty name.
    static_cast<void>(_assignFields(other));
}

tBufferInputStreamKernelModeSettings& tBufferInputStreamKernelModeSettings::operator=(
    const tBufferInputStreamKernelModeSettings& other) noexcept
{
    if (this != &other)
        static_cast<void>(_assignFields(other));
    return *this;
}

tBufferInputStreamKernelModeSettings::~tBufferInputStreamKernelModeSettings() = default;

// Returns false when the name could not get its memory. The numbers are copied before it, so
// copying 1, 2, "abc", 3 then leaves 1, 2, "", 3.
bool tBufferInputStreamKernelModeSettings::_assignFields(
    const tBufferInputStreamKernelModeSettings& other) noexcept
{
    tPrimitiveSettings::operator=(other);
    kernelParameter0 = other.kernelParameter0;
    kernelParameter1 = other.kernelParameter1;
    kernelParameter2 = other.kernelParameter2;
    try {
        kernelParameterName = other.kernelParameterName;
    } catch (const std::bad_alloc&) {
        // A failed string assignment keeps the old text, which would otherwise stand beside the
        // new numbers.
        kernelParameterName.clear();
        return false;
    }
    return true;
}

std::string
tBufferInputStreamKernelModeSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    try {
        // Building the string may allocate, and an exception leaving a noexcept method would end
        // the process, so it becomes a status and an empty string.
        return std::string(kSupervisorClassName);
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

tBufferInputStreamKernelModeSettings*
tBufferInputStreamKernelModeSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tBufferInputStreamKernelModeSettings>(*this, status);
}

tBufferInputStreamKernelModeSettings*
tBufferInputStreamKernelModeSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                               tStatus2& status) noexcept
{
    return easyCastSettings<tBufferInputStreamKernelModeSettings>(settings, status);
}

tBufferInputStreamKernelModeSettings*
tBufferInputStreamKernelModeSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                                tStatus2& status) noexcept
{
    return easyCloneSettings<tBufferInputStreamKernelModeSettings>(settings, status);
}

::nBECK100::iCloneable* tBufferInputStreamKernelModeSettings::clone(i32& status) const
{
    if (status < 0)
        return nullptr;
    auto* copy =
        createInstanceAs<tBufferInputStreamKernelModeSettings>(staticGetClass(status), status);
    if (copy == nullptr)
        return nullptr;
    // Calls _assignFields directly because operator= would hide a failed copy of the name.
    if (!copy->_assignFields(*this)) {
        deleteThroughBroker(copy, status);
        // The code is merged after the deletion, which also receives the status, so neither
        // outcome simply overwrites the other.
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return nullptr;
    }
    return copy;
}

void tBufferInputStreamKernelModeSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                         i32& status) const
{
    if (status < 0)
        return;
    // The base part goes first and the name sits between the second and third number; readExternal
    // relies on exactly this order.
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(kernelParameter0, status);
    writer.writeU32(kernelParameter1, status);
    writer.writeString(kernelParameterName, status);
    writer.writeU32(kernelParameter2, status);
}

void tBufferInputStreamKernelModeSettings::readExternal(::nBECK100::iObjectReader& reader,
                                                        i32& status)
{
    if (status < 0)
        return;
    // Read into a fresh object and take it over only when every read succeeded, so that a
    // stream cut short or corrupted leaves no half-read object behind.
    tBufferInputStreamKernelModeSettings stored;
    stored.tPrimitiveSettings::readExternal(reader, status);
    stored.kernelParameter0 = reader.readU32(status);
    stored.kernelParameter1 = reader.readU32(status);
    stored.kernelParameterName = reader.readString(status);
    stored.kernelParameter2 = reader.readU32(status);
    // One check after all the reads is enough, since until here only the local object has changed.
    if (status < 0)
        return;
    tPrimitiveSettings::operator=(stored);
    kernelParameter0 = stored.kernelParameter0;
    kernelParameter1 = stored.kernelParameter1;
    // Swapping needs no new memory, unlike a copy, and the old name is released together with
    // stored.
    kernelParameterName.swap(stored.kernelParameterName);
    kernelParameter2 = stored.kernelParameter2;
}

} // namespace nTARN100
