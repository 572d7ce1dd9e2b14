// The settings of a primitive that owns a buffer position shared with its twin on the other side.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/tPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

#include <string>

namespace nBECK100 {
class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tSharedBufferPositionPrimitiveSettings". The
// runtime primitive ID defaults to 0xFFFFFFFF ("none"). Stored form, u32 each and no version word:
// runtimePrimitiveID, runtimeMemBlockReferenceID, runtimeKernelPrimitiveID.
class TARN_EXPORT tSharedBufferPositionPrimitiveSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tSharedBufferPositionPrimitiveSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tSharedBufferPositionPrimitiveSettings)

public:
    static constexpr u32 kNoPrimitive = 0xFFFFFFFFu;

    tSharedBufferPositionPrimitiveSettings() noexcept;
    // Keeps the defaults when the status already holds an error.
    tSharedBufferPositionPrimitiveSettings(u32 runtimePrimitiveID, u32 runtimeMemBlockReferenceID,
                                           u32 runtimeKernelPrimitiveID, tStatus2& status) noexcept;
    tSharedBufferPositionPrimitiveSettings(
        const tSharedBufferPositionPrimitiveSettings& other) noexcept;
    tSharedBufferPositionPrimitiveSettings&
    operator=(const tSharedBufferPositionPrimitiveSettings& other) noexcept;
    ~tSharedBufferPositionPrimitiveSettings() override;

    using ::nGILL100::tPrimitiveSettings::getRuntimePrimitiveID;
    using ::nGILL100::tPrimitiveSettings::setRuntimePrimitiveID;
    // Setters store only when the status holds no error; getters ignore it.
    virtual void setRuntimePrimitiveID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;
    // runtime ID of the memory primitive whose memory the position covers.
    virtual void setRuntimeMemBlockReferenceID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimeMemBlockReferenceID(tStatus2& status) const noexcept;
    // runtime ID of the twin position primitive on the other side.
    virtual void setRuntimeKernelPrimitiveID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimeKernelPrimitiveID(tStatus2& status) const noexcept;

    // The class name of the supervisor that serves these settings, a new string on every call;
    // empty with -50352 when the string cannot get its memory.
    virtual std::string getSupervisorClassName(tStatus2& status) const noexcept;
    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tSharedBufferPositionPrimitiveSettings* cloneSettings(tStatus2& status) const noexcept;
    // settings seen as this class; null and -89000 for settings of another class.
    static tSharedBufferPositionPrimitiveSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    static tSharedBufferPositionPrimitiveSettings*
    easyClone(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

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
    u32 _runtimeMemBlockReferenceID = 0;
    u32 _runtimeKernelPrimitiveID = kNoPrimitive;
};

} // namespace nTARN100
