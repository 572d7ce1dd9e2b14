// The settings of a typed reader primitive over a circular buffer with two shared positions.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/shared/tBufferAccessPrimitiveSettings.h"
#include "wold/base/types.h"

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tBufferReaderPrimitiveSettings". The runtime
// primitive ID defaults to 0xFFFFFFFF ("none"). Stored form, u32 each and no version word:
// runtimePrimitiveID, runtimeReadPositionPrimitiveID, runtimeWritePositionPrimitiveID, type,
// syncThreshold. Served by "nTARN100::tBufferReaderPrimitiveSupervisor<type>" (see
// tBufferAccessPrimitiveSettings::getSupervisorClassName).
class TARN_EXPORT tBufferReaderPrimitiveSettings : public tBufferAccessPrimitiveSettings
{
    NBECK_IDENTITY(tBufferReaderPrimitiveSettings, tBufferAccessPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tBufferReaderPrimitiveSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    tBufferReaderPrimitiveSettings() noexcept;
    // Stores all five values without looking at the status.
    tBufferReaderPrimitiveSettings(u32 runtimeReadPositionPrimitiveID,
                                   u32 runtimeWritePositionPrimitiveID, u32 type, tStatus2& status,
                                   u32 runtimePrimitiveID, u32 syncThreshold) noexcept;
    tBufferReaderPrimitiveSettings(const tBufferReaderPrimitiveSettings& other) noexcept;
    tBufferReaderPrimitiveSettings& operator=(const tBufferReaderPrimitiveSettings& other) noexcept;
    ~tBufferReaderPrimitiveSettings() override;

    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tBufferReaderPrimitiveSettings* cloneSettings(tStatus2& status) const noexcept;
    // settings seen as this class; null and -89000 for settings of another class.
    static tBufferReaderPrimitiveSettings* easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                                    tStatus2& status) noexcept;
    static tBufferReaderPrimitiveSettings* easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                                     tStatus2& status) noexcept;

    ::nBECK100::iCloneable* clone(i32& status) const override;
};

} // namespace nTARN100
