// The common part of every primitive's settings: the runtime primitive ID and its stored form.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nGILL100 {

// Derived settings classes implement clone (and the broker's concrete-class members) and call
// tPrimitiveSettings::writeExternal / readExternal first in their own, so that every stored
// settings object starts with its runtime primitive ID (one u32).
class TARN_PLATFORM_EXPORT tPrimitiveSettings : public virtual iPrimitiveSettings
{
    NBECK_IDENTITY(tPrimitiveSettings, iPrimitiveSettings)
    NBECK_BROKER_CLASS(tPrimitiveSettings)

public:
    // A primitive that was given no ID.
    static constexpr u32 kDefaultRuntimePrimitiveID = 0;
    // The names and kinds of the stored fields (tFieldTable.h): the runtime primitive ID.
    static const ::nBECK100::tFieldTable kFieldTable;

    tPrimitiveSettings() noexcept = default;
    // A copy is a new broker object (tObject records no class for it); only the fields travel.
    tPrimitiveSettings(const tPrimitiveSettings& other) noexcept = default;
    tPrimitiveSettings& operator=(const tPrimitiveSettings& other) noexcept;
    ~tPrimitiveSettings() override;

    void setRuntimePrimitiveID(u32 runtimePrimitiveID) noexcept override;
    u32 getRuntimePrimitiveID() const noexcept override;

    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

private:
    u32 _runtimePrimitiveID = kDefaultRuntimePrimitiveID;
};

} // namespace nGILL100
