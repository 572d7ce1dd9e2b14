// The settings of a typed writer primitive over a circular buffer with two shared positions.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/shared/tBufferAccessPrimitiveSettings.h"
#include "wold/base/types.h"

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tBufferWriterPrimitiveSettings". The runtime
// primitive ID defaults to 0xFFFFFFFF ("none"). Stored form, u32 each and no version word:
// runtimePrimitiveID, runtimeReadPositionPrimitiveID, runtimeWritePositionPrimitiveID, type,
// syncThreshold. Served by "nTARN100::tBufferWriterPrimitiveSupervisor<type>" (see
// tBufferAccessPrimitiveSettings::getSupervisorClassName).
class TARN_EXPORT tBufferWriterPrimitiveSettings : public tBufferAccessPrimitiveSettings
{
    NBECK_IDENTITY(tBufferWriterPrimitiveSettings, tBufferAccessPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tBufferWriterPrimitiveSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    tBufferWriterPrimitiveSettings() noexcept;
    // Stores all five values without looking at the status.
    tBufferWriterPrimitiveSettings(u32 runtimeReadPositionPrimitiveID,
                                   u32 runtimeWritePositionPrimitiveID, u32 type, tStatus2& status,
                                   u32 runtimePrimitiveID, u32 syncThreshold) noexcept;
    tBufferWriterPrimitiveSettings(const tBufferWriterPrimitiveSettings& other) noexcept;
    tBufferWriterPrimitiveSettings& operator=(const tBufferWriterPrimitiveSettings& other) noexcept;
    ~tBufferWriterPrimitiveSettings() override;

    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tBufferWriterPrimitiveSettings* cloneSettings(tStatus2& status) const noexcept;
    // settings seen as this class; null and -89000 for settings of another class.
    static tBufferWriterPrimitiveSettings* easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                                    tStatus2& status) noexcept;
    static tBufferWriterPrimitiveSettings* easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                                     tStatus2& status) noexcept;

    ::nBECK100::iCloneable* clone(i32& status) const override;
};

} // namespace nTARN100
