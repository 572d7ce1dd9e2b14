// The settings of a typed writer primitive over a circular buffer with two shared positions.
#include "tarn/shared/tBufferWriterPrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "shared/dataTypeText.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tBufferWriterPrimitiveSettings);

tBufferWriterPrimitiveSettings::tBufferWriterPrimitiveSettings() noexcept
{
    tPrimitiveSettings::setRuntimePrimitiveID(kNoPrimitive);
}

tBufferWriterPrimitiveSettings::tBufferWriterPrimitiveSettings(u32 runtimeReadPositionPrimitiveID,
                                                               u32 runtimeWritePositionPrimitiveID,
                                                               u32 type, tStatus2& status,
                                                               u32 runtimePrimitiveID,
                                                               u32 syncThreshold) noexcept
    : _runtimeReadPositionPrimitiveID(runtimeReadPositionPrimitiveID),
      _runtimeWritePositionPrimitiveID(runtimeWritePositionPrimitiveID), _type(type),
      _syncThreshold(syncThreshold)
{
    static_cast<void>(status);
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
}

tBufferWriterPrimitiveSettings::tBufferWriterPrimitiveSettings(
    const tBufferWriterPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tBufferWriterPrimitiveSettings&
tBufferWriterPrimitiveSettings::operator=(const tBufferWriterPrimitiveSettings& other) noexcept
{
    if (this == &other)
        return *this;
    tPrimitiveSettings::operator=(other);
    _runtimeReadPositionPrimitiveID = other._runtimeReadPositionPrimitiveID;
    _runtimeWritePositionPrimitiveID = other._runtimeWritePositionPrimitiveID;
    _type = other._type;
    _syncThreshold = other._syncThreshold;
    return *this;
}

tBufferWriterPrimitiveSettings::~tBufferWriterPrimitiveSettings() = default;

void tBufferWriterPrimitiveSettings::setRuntimePrimitiveID(u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        tPrimitiveSettings::setRuntimePrimitiveID(value);
}

u32 tBufferWriterPrimitiveSettings::getRuntimePrimitiveID(tStatus2& /*status*/) const noexcept
{
    return tPrimitiveSettings::getRuntimePrimitiveID();
}

void tBufferWriterPrimitiveSettings::setRuntimeReadPositionPrimitiveID(u32 value,
                                                                       tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _runtimeReadPositionPrimitiveID = value;
}

u32 tBufferWriterPrimitiveSettings::getRuntimeReadPositionPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimeReadPositionPrimitiveID;
}

void tBufferWriterPrimitiveSettings::setRuntimeWritePositionPrimitiveID(u32 value,
                                                                        tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _runtimeWritePositionPrimitiveID = value;
}

u32 tBufferWriterPrimitiveSettings::getRuntimeWritePositionPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimeWritePositionPrimitiveID;
}

void tBufferWriterPrimitiveSettings::setType(u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _type = value;
}

u32 tBufferWriterPrimitiveSettings::getType(tStatus2& /*status*/) const noexcept
{
    return _type;
}

void tBufferWriterPrimitiveSettings::setSyncThreshold(u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _syncThreshold = value;
}

u32 tBufferWriterPrimitiveSettings::getSyncThreshold(tStatus2& /*status*/) const noexcept
{
    return _syncThreshold;
}

std::string tBufferWriterPrimitiveSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    try {
        std::string name("nTARN100::tBufferWriterPrimitiveSupervisor<");
        name += getDataTypeText(_type);
        name += ">";
        return name;
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

tBufferWriterPrimitiveSettings*
tBufferWriterPrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tBufferWriterPrimitiveSettings>(*this, status);
}

tBufferWriterPrimitiveSettings*
tBufferWriterPrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                         tStatus2& status) noexcept
{
    return easyCastSettings<tBufferWriterPrimitiveSettings>(settings, status);
}

tBufferWriterPrimitiveSettings*
tBufferWriterPrimitiveSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                          tStatus2& status) noexcept
{
    return easyCloneSettings<tBufferWriterPrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tBufferWriterPrimitiveSettings::clone(i32& status) const
{
    return cloneByAssignment(*this, status);
}

void tBufferWriterPrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                   i32& status) const
{
    if (status < 0)
        return;
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(_runtimeReadPositionPrimitiveID, status);
    writer.writeU32(_runtimeWritePositionPrimitiveID, status);
    writer.writeU32(_type, status);
    writer.writeU32(_syncThreshold, status);
}

void tBufferWriterPrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    const u32 runtimePrimitiveID = reader.readU32(status);
    const u32 runtimeReadPositionPrimitiveID = reader.readU32(status);
    const u32 runtimeWritePositionPrimitiveID = reader.readU32(status);
    const u32 type = reader.readU32(status);
    const u32 syncThreshold = reader.readU32(status);
    if (status < 0)
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    _runtimeReadPositionPrimitiveID = runtimeReadPositionPrimitiveID;
    _runtimeWritePositionPrimitiveID = runtimeWritePositionPrimitiveID;
    _type = type;
    _syncThreshold = syncThreshold;
}

namespace {

constexpr const char* kReferenceNames[] = {"runtimeReadPositionPrimitiveID",
                                           "runtimeWritePositionPrimitiveID"};
constexpr u32 kReferenceCount = 2;

} // namespace

u32 tBufferWriterPrimitiveSettings::getPrimitiveReferenceCount() const noexcept
{
    const u32 ids[kReferenceCount] = {_runtimeReadPositionPrimitiveID,
                                      _runtimeWritePositionPrimitiveID};
    u32 count = 0;
    for (const u32 id : ids)
        count += id != kNoPrimitive ? 1 : 0;
    return count;
}

bool tBufferWriterPrimitiveSettings::getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                                                           const char*& settingName) const noexcept
{
    const u32 ids[kReferenceCount] = {_runtimeReadPositionPrimitiveID,
                                      _runtimeWritePositionPrimitiveID};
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
