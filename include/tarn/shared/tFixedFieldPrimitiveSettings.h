// The common part of settings whose stored form is the runtime primitive ID followed by a fixed
// list of u32 fields.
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

// Not created by itself: every derived class describes its fields with one static tLayout and
// names them through its own setters and getters. The runtime primitive ID defaults to
// 0xFFFFFFFF ("none"). Stored form, u32 each and no version word: runtimePrimitiveID, then the
// fields in layout order.
class TARN_EXPORT tFixedFieldPrimitiveSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tFixedFieldPrimitiveSettings, ::nGILL100::tPrimitiveSettings)

public:
    static constexpr u32 kNoPrimitive = 0xFFFFFFFFu;
    static constexpr u32 kMaximumFieldCount = 4;

    // The fields of one derived class, in stored order: their names, their defaults, which of
    // them name another primitive (bit i for field i; a value of kNoPrimitive names none), and
    // the class name of the supervisor that serves the settings.
    struct tLayout
    {
        u32 fieldCount;
        const char* fieldNames[kMaximumFieldCount];
        u32 defaults[kMaximumFieldCount];
        u32 referenceMask;
        const char* supervisorClassName;
    };

    tFixedFieldPrimitiveSettings(const tFixedFieldPrimitiveSettings& other) noexcept;
    tFixedFieldPrimitiveSettings& operator=(const tFixedFieldPrimitiveSettings& other) noexcept;
    ~tFixedFieldPrimitiveSettings() override;

    using ::nGILL100::tPrimitiveSettings::getRuntimePrimitiveID;
    using ::nGILL100::tPrimitiveSettings::setRuntimePrimitiveID;
    // Setters store only when the status holds no error; getters ignore it.
    virtual void setRuntimePrimitiveID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;

    // The class name of the supervisor that serves these settings, a new string on every call;
    // empty with -50352 when the string cannot get its memory.
    virtual std::string getSupervisorClassName(tStatus2& status) const noexcept;

    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Nothing when the status is negative on entry; takes the values over only when every read
    // succeeded.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // The IDs of the other primitives these settings name, in field order.
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

protected:
    // Every field at its layout default; layout must outlive the settings (a static).
    explicit tFixedFieldPrimitiveSettings(const tLayout& layout) noexcept;

    const tLayout& _layout() const noexcept { return *_fieldLayout; }
    u32 _field(u32 index) const noexcept { return _values[index]; }
    void _storeField(u32 index, u32 value) noexcept { _values[index] = value; }
    // Stores only when the status holds no error.
    void _setField(u32 index, u32 value, tStatus2& status) noexcept;

private:
    const tLayout* _fieldLayout;
    u32 _values[kMaximumFieldCount] = {};
};

} // namespace nTARN100
