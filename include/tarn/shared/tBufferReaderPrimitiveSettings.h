// The settings of a typed reader primitive over a circular buffer with two shared positions.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/tPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/tDataType.h"
#include "wold/base/types.h"

#include <string>

namespace nBECK100 {
class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tBufferReaderPrimitiveSettings". The runtime
// primitive ID defaults to 0xFFFFFFFF ("none"). Stored form, u32 each and no version word:
// runtimePrimitiveID, runtimeReadPositionPrimitiveID, runtimeWritePositionPrimitiveID, type,
// syncThreshold.
class TARN_EXPORT tBufferReaderPrimitiveSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tBufferReaderPrimitiveSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tBufferReaderPrimitiveSettings)

public:
    static constexpr u32 kNoPrimitive = 0xFFFFFFFFu;

    tBufferReaderPrimitiveSettings() noexcept;
    // Stores all five values without looking at the status.
    tBufferReaderPrimitiveSettings(u32 runtimeReadPositionPrimitiveID,
                                   u32 runtimeWritePositionPrimitiveID, u32 type, tStatus2& status,
                                   u32 runtimePrimitiveID, u32 syncThreshold) noexcept;
    tBufferReaderPrimitiveSettings(const tBufferReaderPrimitiveSettings& other) noexcept;
    tBufferReaderPrimitiveSettings& operator=(const tBufferReaderPrimitiveSettings& other) noexcept;
    ~tBufferReaderPrimitiveSettings() override;

    using ::nGILL100::tPrimitiveSettings::getRuntimePrimitiveID;
    using ::nGILL100::tPrimitiveSettings::setRuntimePrimitiveID;
    // Setters store only when the status holds no error; getters ignore it.
    virtual void setRuntimePrimitiveID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;
    // runtime ID of the position primitive that holds the read position.
    virtual void setRuntimeReadPositionPrimitiveID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimeReadPositionPrimitiveID(tStatus2& status) const noexcept;
    // runtime ID of the position primitive that holds the write position.
    virtual void setRuntimeWritePositionPrimitiveID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimeWritePositionPrimitiveID(tStatus2& status) const noexcept;
    // element type (tDataType).
    virtual void setType(u32 value, tStatus2& status) noexcept;
    virtual u32 getType(tStatus2& status) const noexcept;
    // elements between two publications of the own position.
    virtual void setSyncThreshold(u32 value, tStatus2& status) noexcept;
    virtual u32 getSyncThreshold(tStatus2& status) const noexcept;

    // The class name of the supervisor that serves these settings, a new string on every call;
    // empty with -50352 when the string cannot get its memory.
    // For these settings the name ends in the element type's text ("<u16>"), and in "<>" for
    // a type without text, which names no registered class.
    virtual std::string getSupervisorClassName(tStatus2& status) const noexcept;
    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tBufferReaderPrimitiveSettings* cloneSettings(tStatus2& status) const noexcept;
    // settings seen as this class; null and -89000 for settings of another class.
    static tBufferReaderPrimitiveSettings* easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                                    tStatus2& status) noexcept;
    static tBufferReaderPrimitiveSettings* easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                                     tStatus2& status) noexcept;

    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Nothing when the status is negative on entry; takes the values over only when every read
    // succeeded.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // The IDs of the other primitives these settings name (IDs of 0xFFFFFFFF name none).
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

private:
    u32 _runtimeReadPositionPrimitiveID = kNoPrimitive;
    u32 _runtimeWritePositionPrimitiveID = kNoPrimitive;
    u32 _type = kDataTypeNone;
    u32 _syncThreshold = 1;
};

} // namespace nTARN100
