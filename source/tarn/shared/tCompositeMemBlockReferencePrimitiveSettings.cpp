// The settings of a primitive that allocates buffer memory for use within one side.
#include "tarn/shared/tCompositeMemBlockReferencePrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tCompositeMemBlockReferencePrimitiveSettings);

tCompositeMemBlockReferencePrimitiveSettings::
    tCompositeMemBlockReferencePrimitiveSettings() noexcept
{
    tPrimitiveSettings::setRuntimePrimitiveID(kNoPrimitive);
}

tCompositeMemBlockReferencePrimitiveSettings::tCompositeMemBlockReferencePrimitiveSettings(
    u32 runtimePrimitiveID, u32 size, tStatus2& status) noexcept
{
    tPrimitiveSettings::setRuntimePrimitiveID(kNoPrimitive);
    if (status.isFatal())
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    _size = size;
}

tCompositeMemBlockReferencePrimitiveSettings::tCompositeMemBlockReferencePrimitiveSettings(
    const tCompositeMemBlockReferencePrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tCompositeMemBlockReferencePrimitiveSettings&
tCompositeMemBlockReferencePrimitiveSettings::operator=(
    const tCompositeMemBlockReferencePrimitiveSettings& other) noexcept
{
    if (this == &other)
        return *this;
    tPrimitiveSettings::operator=(other);
    _size = other._size;
    return *this;
}

tCompositeMemBlockReferencePrimitiveSettings::~tCompositeMemBlockReferencePrimitiveSettings() =
    default;

void tCompositeMemBlockReferencePrimitiveSettings::setRuntimePrimitiveID(u32 value,
                                                                         tStatus2& status) noexcept
{
    if (status.isNotFatal())
        tPrimitiveSettings::setRuntimePrimitiveID(value);
}

u32 tCompositeMemBlockReferencePrimitiveSettings::getRuntimePrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return tPrimitiveSettings::getRuntimePrimitiveID();
}

void tCompositeMemBlockReferencePrimitiveSettings::setSize(u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _size = value;
}

u32 tCompositeMemBlockReferencePrimitiveSettings::getSize(tStatus2& /*status*/) const noexcept
{
    return _size;
}

std::string tCompositeMemBlockReferencePrimitiveSettings::getSupervisorClassName(
    tStatus2& status) const noexcept
{
    try {
        return std::string("nTARN100::tCompositeMemBlockReferencePrimitiveSupervisor");
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

tCompositeMemBlockReferencePrimitiveSettings*
tCompositeMemBlockReferencePrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tCompositeMemBlockReferencePrimitiveSettings>(*this, status);
}

tCompositeMemBlockReferencePrimitiveSettings*
tCompositeMemBlockReferencePrimitiveSettings::easyCast(
    const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept
{
    return easyCastSettings<tCompositeMemBlockReferencePrimitiveSettings>(settings, status);
}

tCompositeMemBlockReferencePrimitiveSettings*
tCompositeMemBlockReferencePrimitiveSettings::easyClone(
    const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept
{
    return easyCloneSettings<tCompositeMemBlockReferencePrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tCompositeMemBlockReferencePrimitiveSettings::clone(i32& status) const
{
    return cloneByAssignment(*this, status);
}

void tCompositeMemBlockReferencePrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                                 i32& status) const
{
    if (status < 0)
        return;
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(_size, status);
}

void tCompositeMemBlockReferencePrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader,
                                                                i32& status)
{
    if (status < 0)
        return;
    const u32 runtimePrimitiveID = reader.readU32(status);
    const u32 size = reader.readU32(status);
    if (status < 0)
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    _size = size;
}

u32 tCompositeMemBlockReferencePrimitiveSettings::getPrimitiveReferenceCount() const noexcept
{
    return 0;
}

bool tCompositeMemBlockReferencePrimitiveSettings::getPrimitiveReference(
    u32 /*index*/, u32& /*runtimePrimitiveID*/, const char*& /*settingName*/) const noexcept
{
    return false;
}

} // namespace nTARN100
