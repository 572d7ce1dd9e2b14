// The settings of a primitive that owns a buffer position shared with its twin on the other side.
#include "tarn/shared/tSharedBufferPositionPrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tSharedBufferPositionPrimitiveSettings);

tSharedBufferPositionPrimitiveSettings::tSharedBufferPositionPrimitiveSettings() noexcept
{
    tPrimitiveSettings::setRuntimePrimitiveID(kNoPrimitive);
}

tSharedBufferPositionPrimitiveSettings::tSharedBufferPositionPrimitiveSettings(
    u32 runtimePrimitiveID, u32 runtimeMemBlockReferenceID, u32 runtimeKernelPrimitiveID,
    tStatus2& status) noexcept
{
    tPrimitiveSettings::setRuntimePrimitiveID(kNoPrimitive);
    if (status.isFatal())
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    _runtimeMemBlockReferenceID = runtimeMemBlockReferenceID;
    _runtimeKernelPrimitiveID = runtimeKernelPrimitiveID;
}

tSharedBufferPositionPrimitiveSettings::tSharedBufferPositionPrimitiveSettings(
    const tSharedBufferPositionPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tSharedBufferPositionPrimitiveSettings& tSharedBufferPositionPrimitiveSettings::operator=(
    const tSharedBufferPositionPrimitiveSettings& other) noexcept
{
    if (this == &other)
        return *this;
    tPrimitiveSettings::operator=(other);
    _runtimeMemBlockReferenceID = other._runtimeMemBlockReferenceID;
    _runtimeKernelPrimitiveID = other._runtimeKernelPrimitiveID;
    return *this;
}

tSharedBufferPositionPrimitiveSettings::~tSharedBufferPositionPrimitiveSettings() = default;

void tSharedBufferPositionPrimitiveSettings::setRuntimePrimitiveID(u32 value,
                                                                   tStatus2& status) noexcept
{
    if (status.isNotFatal())
        tPrimitiveSettings::setRuntimePrimitiveID(value);
}

u32 tSharedBufferPositionPrimitiveSettings::getRuntimePrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return tPrimitiveSettings::getRuntimePrimitiveID();
}

void tSharedBufferPositionPrimitiveSettings::setRuntimeMemBlockReferenceID(
    u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _runtimeMemBlockReferenceID = value;
}

u32 tSharedBufferPositionPrimitiveSettings::getRuntimeMemBlockReferenceID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimeMemBlockReferenceID;
}

void tSharedBufferPositionPrimitiveSettings::setRuntimeKernelPrimitiveID(u32 value,
                                                                         tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _runtimeKernelPrimitiveID = value;
}

u32 tSharedBufferPositionPrimitiveSettings::getRuntimeKernelPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimeKernelPrimitiveID;
}

std::string
tSharedBufferPositionPrimitiveSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    try {
        return std::string("nTARN100::tSharedBufferPositionPrimitiveSupervisor");
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

tSharedBufferPositionPrimitiveSettings*
tSharedBufferPositionPrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tSharedBufferPositionPrimitiveSettings>(*this, status);
}

tSharedBufferPositionPrimitiveSettings*
tSharedBufferPositionPrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                                 tStatus2& status) noexcept
{
    return easyCastSettings<tSharedBufferPositionPrimitiveSettings>(settings, status);
}

tSharedBufferPositionPrimitiveSettings*
tSharedBufferPositionPrimitiveSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                                  tStatus2& status) noexcept
{
    return easyCloneSettings<tSharedBufferPositionPrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tSharedBufferPositionPrimitiveSettings::clone(i32& status) const
{
    return cloneByAssignment(*this, status);
}

void tSharedBufferPositionPrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                           i32& status) const
{
    if (status < 0)
        return;
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(_runtimeMemBlockReferenceID, status);
    writer.writeU32(_runtimeKernelPrimitiveID, status);
}

void tSharedBufferPositionPrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader,
                                                          i32& status)
{
    if (status < 0)
        return;
    const u32 runtimePrimitiveID = reader.readU32(status);
    const u32 runtimeMemBlockReferenceID = reader.readU32(status);
    const u32 runtimeKernelPrimitiveID = reader.readU32(status);
    if (status < 0)
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    _runtimeMemBlockReferenceID = runtimeMemBlockReferenceID;
    _runtimeKernelPrimitiveID = runtimeKernelPrimitiveID;
}

namespace {

constexpr const char* kReferenceNames[] = {"runtimeMemBlockReferenceID",
                                           "runtimeKernelPrimitiveID"};
constexpr u32 kReferenceCount = 2;

} // namespace

u32 tSharedBufferPositionPrimitiveSettings::getPrimitiveReferenceCount() const noexcept
{
    const u32 ids[kReferenceCount] = {_runtimeMemBlockReferenceID, _runtimeKernelPrimitiveID};
    u32 count = 0;
    for (const u32 id : ids)
        count += id != kNoPrimitive ? 1 : 0;
    return count;
}

bool tSharedBufferPositionPrimitiveSettings::getPrimitiveReference(
    u32 index, u32& runtimePrimitiveID, const char*& settingName) const noexcept
{
    const u32 ids[kReferenceCount] = {_runtimeMemBlockReferenceID, _runtimeKernelPrimitiveID};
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
