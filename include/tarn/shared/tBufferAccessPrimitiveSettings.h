// What the settings of the typed reader and writer primitives over a circular buffer with two
// shared positions have in common.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/shared/tFixedFieldPrimitiveSettings.h"
#include "tarn/streams/tDataType.h"
#include "wold/base/types.h"

#include <string>

namespace nTARN100 {

// Not created by itself; tBufferReaderPrimitiveSettings and tBufferWriterPrimitiveSettings
// differ only in their class and the supervisor that serves them. Fields in stored order:
// runtimeReadPositionPrimitiveID, runtimeWritePositionPrimitiveID, type, syncThreshold.
class TARN_EXPORT tBufferAccessPrimitiveSettings : public tFixedFieldPrimitiveSettings
{
    NBECK_IDENTITY(tBufferAccessPrimitiveSettings, tFixedFieldPrimitiveSettings)

public:
    tBufferAccessPrimitiveSettings(const tBufferAccessPrimitiveSettings& other) noexcept;
    tBufferAccessPrimitiveSettings& operator=(const tBufferAccessPrimitiveSettings& other) noexcept;
    ~tBufferAccessPrimitiveSettings() override;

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

    // The layout's supervisor class name followed by the element type's text in angle brackets
    // ("<u16>"), and by "<>" for a type without text, which names no registered class.
    std::string getSupervisorClassName(tStatus2& status) const noexcept override;

    // The fields of both classes; only the supervisor's class name differs.
    static constexpr tLayout layoutFor(const char* supervisorClassName) noexcept
    {
        return tLayout{4,
                       {"runtimeReadPositionPrimitiveID", "runtimeWritePositionPrimitiveID", "type",
                        "syncThreshold"},
                       {kNoPrimitive, kNoPrimitive, kDataTypeNone, 1},
                       0x3u,
                       supervisorClassName};
    }

protected:
    // layout: a static of layoutFor.
    explicit tBufferAccessPrimitiveSettings(const tLayout& layout) noexcept;
    // Stores all five values without looking at the status.
    tBufferAccessPrimitiveSettings(const tLayout& layout, u32 runtimeReadPositionPrimitiveID,
                                   u32 runtimeWritePositionPrimitiveID, u32 type,
                                   u32 runtimePrimitiveID, u32 syncThreshold) noexcept;

private:
    enum tField : u32 {
        kFieldReadPosition = 0,
        kFieldWritePosition = 1,
        kFieldType = 2,
        kFieldSyncThreshold = 3,
    };
};

} // namespace nTARN100
