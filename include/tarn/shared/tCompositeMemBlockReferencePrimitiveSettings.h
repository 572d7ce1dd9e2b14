// The settings of a primitive that allocates buffer memory for use within one side.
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

// A broker class, created by its name "nTARN100::tCompositeMemBlockReferencePrimitiveSettings". The
// runtime primitive ID defaults to 0xFFFFFFFF ("none"). Stored form, u32 each and no version word:
// runtimePrimitiveID, size.
class TARN_EXPORT tCompositeMemBlockReferencePrimitiveSettings
    : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tCompositeMemBlockReferencePrimitiveSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tCompositeMemBlockReferencePrimitiveSettings)

public:
    static constexpr u32 kNoPrimitive = 0xFFFFFFFFu;

    tCompositeMemBlockReferencePrimitiveSettings() noexcept;
    // Keeps the defaults when the status already holds an error.
    tCompositeMemBlockReferencePrimitiveSettings(u32 runtimePrimitiveID, u32 size,
                                                 tStatus2& status) noexcept;
    tCompositeMemBlockReferencePrimitiveSettings(
        const tCompositeMemBlockReferencePrimitiveSettings& other) noexcept;
    tCompositeMemBlockReferencePrimitiveSettings&
    operator=(const tCompositeMemBlockReferencePrimitiveSettings& other) noexcept;
    ~tCompositeMemBlockReferencePrimitiveSettings() override;

    using ::nGILL100::tPrimitiveSettings::getRuntimePrimitiveID;
    using ::nGILL100::tPrimitiveSettings::setRuntimePrimitiveID;
    // Setters store only when the status holds no error; getters ignore it.
    virtual void setRuntimePrimitiveID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;
    // bytes to allocate.
    virtual void setSize(u32 value, tStatus2& status) noexcept;
    virtual u32 getSize(tStatus2& status) const noexcept;

    // The class name of the supervisor that serves these settings, a new string on every call;
    // empty with -50352 when the string cannot get its memory.
    virtual std::string getSupervisorClassName(tStatus2& status) const noexcept;
    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tCompositeMemBlockReferencePrimitiveSettings*
    cloneSettings(tStatus2& status) const noexcept;
    // settings seen as this class; null and -89000 for settings of another class.
    static tCompositeMemBlockReferencePrimitiveSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    static tCompositeMemBlockReferencePrimitiveSettings*
    easyClone(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Nothing when the status is negative on entry; takes the values over only when every read
    // succeeded.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // The IDs of the other primitives these settings name.
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

private:
    u32 _size = 0;
};

} // namespace nTARN100
