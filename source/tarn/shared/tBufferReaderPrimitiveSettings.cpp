// The settings of a typed reader primitive over a circular buffer with two shared positions.
#include "tarn/shared/tBufferReaderPrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "shared/dataTypeText.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tBufferReaderPrimitiveSettings);

tBufferReaderPrimitiveSettings::tBufferReaderPrimitiveSettings() noexcept
{
    tPrimitiveSettings::setRuntimePrimitiveID(kNoPrimitive);
}

tBufferReaderPrimitiveSettings::tBufferReaderPrimitiveSettings(u32 runtimeReadPositionPrimitiveID,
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

tBufferReaderPrimitiveSettings::tBufferReaderPrimitiveSettings(
    const tBufferReaderPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tBufferReaderPrimitiveSettings&
tBufferReaderPrimitiveSettings::operator=(const tBufferReaderPrimitiveSettings& other) noexcept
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

tBufferReaderPrimitiveSettings::~tBufferReaderPrimitiveSettings() = default;

void tBufferReaderPrimitiveSettings::setRuntimePrimitiveID(u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        tPrimitiveSettings::setRuntimePrimitiveID(value);
}

u32 tBufferReaderPrimitiveSettings::getRuntimePrimitiveID(tStatus2& /*status*/) const noexcept
{
    return tPrimitiveSettings::getRuntimePrimitiveID();
}

void tBufferReaderPrimitiveSettings::setRuntimeReadPositionPrimitiveID(u32 value,
                                                                       tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _runtimeReadPositionPrimitiveID = value;
}

u32 tBufferReaderPrimitiveSettings::getRuntimeReadPositionPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimeReadPositionPrimitiveID;
}

void tBufferReaderPrimitiveSettings::setRuntimeWritePositionPrimitiveID(u32 value,
                                                                        tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _runtimeWritePositionPrimitiveID = value;
}

u32 tBufferReaderPrimitiveSettings::getRuntimeWritePositionPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimeWritePositionPrimitiveID;
}

void tBufferReaderPrimitiveSettings::setType(u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _type = value;
}

u32 tBufferReaderPrimitiveSettings::getType(tStatus2& /*status*/) const noexcept
{
    return _type;
}

void tBufferReaderPrimitiveSettings::setSyncThreshold(u32 value, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _syncThreshold = value;
}

u32 tBufferReaderPrimitiveSettings::getSyncThreshold(tStatus2& /*status*/) const noexcept
{
    return _syncThreshold;
}

std::string tBufferReaderPrimitiveSettings::getSupervisorClassName(tStatus2& status) const noexcept
{
    try {
        std::string name("nTARN100::tBufferReaderPrimitiveSupervisor<");
        name += getDataTypeText(_type);
        name += ">";
        return name;
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return std::string();
    }
}

tBufferReaderPrimitiveSettings*
tBufferReaderPrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tBufferReaderPrimitiveSettings>(*this, status);
}

tBufferReaderPrimitiveSettings*
tBufferReaderPrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                         tStatus2& status) noexcept
{
    return easyCastSettings<tBufferReaderPrimitiveSettings>(settings, status);
}

tBufferReaderPrimitiveSettings*
tBufferReaderPrimitiveSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                          tStatus2& status) noexcept
{
    return easyCloneSettings<tBufferReaderPrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tBufferReaderPrimitiveSettings::clone(i32& status) const
{
    return cloneByAssignment(*this, status);
}

void tBufferReaderPrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer,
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

void tBufferReaderPrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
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

u32 tBufferReaderPrimitiveSettings::getPrimitiveReferenceCount() const noexcept
{
    const u32 ids[kReferenceCount] = {_runtimeReadPositionPrimitiveID,
                                      _runtimeWritePositionPrimitiveID};
    u32 count = 0;
    for (const u32 id : ids)
        count += id != kNoPrimitive ? 1 : 0;
    return count;
}

bool tBufferReaderPrimitiveSettings::getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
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
