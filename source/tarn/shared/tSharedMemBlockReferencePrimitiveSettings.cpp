// The settings of a primitive that allocates buffer memory and announces it to its twin on the
// other side.
#include "tarn/shared/tSharedMemBlockReferencePrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tSharedMemBlockReferencePrimitiveSettings);

tSharedMemBlockReferencePrimitiveSettings::tSharedMemBlockReferencePrimitiveSettings() noexcept
{
    tPrimitiveSettings::setRuntimePrimitiveID(kNoPrimitive);
}

tSharedMemBlockReferencePrimitiveSettings::tSharedMemBlockReferencePrimitiveSettings(
    u32 runtimePrimitiveID, u32 runtimeKernelPrimitiveID, u32 size, tStatus2& status) noexcept
{
    tPrimitiveSettings::setRuntimePrimitiveID(kNoPrimitive);
    if (status.isFatal())
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    _runtimeKernelPrimitiveID = runtimeKernelPrimitiveID;
    _size = size;
}

tSharedMemBlockReferencePrimitiveSettings::tSharedMemBlockReferencePrimitiveSettings(
    const tSharedMemBlockReferencePrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tSharedMemBlockReferencePrimitiveSettings& tSharedMemBlockReferencePrimitiveSettings::operator=(
    const tSharedMemBlockReferencePrimitiveSettings& other) noexcept
{
    if (this == &other)
        return *this;
    tPrimitiveSettings::operator=(other);
    _runtimeKernelPrimitiveID = other._runtimeKernelPrimitiveID;
    _size = other._size;
    return *this;
}

tSharedMemBlockReferencePrimitiveSettings::~tSharedMemBlockReferencePrimitiveSettings() = default;

void tSharedMemBlockReferencePrimitiveSettings::setRuntimePrimitiveID(u32 value,
                                                                      tStatus2& status) noexcept
{
    if (status.isNotFatal())
        tPrimitiveSettings::setRuntimePrimitiveID(value);
}

u32 tSharedMemBlockReferencePrimitiveSettings::getRuntimePrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return tPrimitiveSettings::getRuntimePrimitiveID();
}

void tSharedMemBlockReferencePrimitiveSettings::setRuntimeKernelPrimitiveID(
    u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _runtimeKernelPrimitiveID = value;
}

u32 tSharedMemBlockReferencePrimitiveSettings::getRuntimeKernelPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimeKernelPrimitiveID;
}

void tSharedMemBlockReferencePrimitiveSettings::setSize(u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _size = value;
}

u32 tSharedMemBlockReferencePrimitiveSettings::getSize(tStatus2& /*status*/) const noexcept
{
    return _size;
}

std::string
tSharedMemBlockReferencePrimitiveSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    try {
        return std::string("nTARN100::tSharedMemBlockReferencePrimitiveSupervisor");
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

tSharedMemBlockReferencePrimitiveSettings*
tSharedMemBlockReferencePrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tSharedMemBlockReferencePrimitiveSettings>(*this, status);
}

tSharedMemBlockReferencePrimitiveSettings*
tSharedMemBlockReferencePrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                                    tStatus2& status) noexcept
{
    return easyCastSettings<tSharedMemBlockReferencePrimitiveSettings>(settings, status);
}

tSharedMemBlockReferencePrimitiveSettings*
tSharedMemBlockReferencePrimitiveSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                                     tStatus2& status) noexcept
{
    return easyCloneSettings<tSharedMemBlockReferencePrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tSharedMemBlockReferencePrimitiveSettings::clone(i32& status) const
{
    return cloneByAssignment(*this, status);
}

void tSharedMemBlockReferencePrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                              i32& status) const
{
    if (status < 0)
        return;
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(_runtimeKernelPrimitiveID, status);
    writer.writeU32(_size, status);
}

void tSharedMemBlockReferencePrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader,
                                                             i32& status)
{
    if (status < 0)
        return;
    const u32 runtimePrimitiveID = reader.readU32(status);
    const u32 runtimeKernelPrimitiveID = reader.readU32(status);
    const u32 size = reader.readU32(status);
    if (status < 0)
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    _runtimeKernelPrimitiveID = runtimeKernelPrimitiveID;
    _size = size;
}

namespace {

constexpr const char* kReferenceNames[] = {"runtimeKernelPrimitiveID"};
constexpr u32 kReferenceCount = 1;

} // namespace

u32 tSharedMemBlockReferencePrimitiveSettings::getPrimitiveReferenceCount() const noexcept
{
    const u32 ids[kReferenceCount] = {_runtimeKernelPrimitiveID};
    u32 count = 0;
    for (const u32 id : ids)
        count += id != kNoPrimitive ? 1 : 0;
    return count;
}

bool tSharedMemBlockReferencePrimitiveSettings::getPrimitiveReference(
    u32 index, u32& runtimePrimitiveID, const char*& settingName) const noexcept
{
    const u32 ids[kReferenceCount] = {_runtimeKernelPrimitiveID};
    u32 seen = 0;
    for (u32 i = 0; i < kReferenceCount; ++i) {
        if (ids[i] == kNoPrimitive)
            continue;
        if (seen++ == index) {
            runtimePrimitiveID = ids[i];
            settingName = kReferenceNames[i];
            return true;
        }
    }
    return false;
}

} // namespace nTARN100
