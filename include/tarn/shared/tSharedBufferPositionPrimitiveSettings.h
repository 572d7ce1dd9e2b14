// The settings of a primitive that owns a buffer position shared with its twin on the other side.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/shared/tFixedFieldPrimitiveSettings.h"
#include "wold/base/types.h"

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tSharedBufferPositionPrimitiveSettings". The
// runtime primitive ID defaults to 0xFFFFFFFF ("none"). Stored form, u32 each and no version word:
// runtimePrimitiveID, runtimeMemBlockReferenceID, runtimeKernelPrimitiveID. The other primitives it
// names: runtimeMemBlockReferenceID, runtimeKernelPrimitiveID.
class TARN_EXPORT tSharedBufferPositionPrimitiveSettings : public tFixedFieldPrimitiveSettings
{
    NBECK_IDENTITY(tSharedBufferPositionPrimitiveSettings, tFixedFieldPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tSharedBufferPositionPrimitiveSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    tSharedBufferPositionPrimitiveSettings() noexcept;
    // Keeps the defaults when the status already holds an error.
    tSharedBufferPositionPrimitiveSettings(u32 runtimePrimitiveID, u32 runtimeMemBlockReferenceID,
                                           u32 runtimeKernelPrimitiveID, tStatus2& status) noexcept;
    tSharedBufferPositionPrimitiveSettings(
        const tSharedBufferPositionPrimitiveSettings& other) noexcept;
    tSharedBufferPositionPrimitiveSettings&
    operator=(const tSharedBufferPositionPrimitiveSettings& other) noexcept;
    ~tSharedBufferPositionPrimitiveSettings() override;

    // Setters store only when the status holds no error; getters ignore it.
    // runtime ID of the memory primitive whose memory the position covers.
    virtual void setRuntimeMemBlockReferenceID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimeMemBlockReferenceID(tStatus2& status) const noexcept;
    // runtime ID of the twin position primitive on the other side.
    virtual void setRuntimeKernelPrimitiveID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimeKernelPrimitiveID(tStatus2& status) const noexcept;

    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tSharedBufferPositionPrimitiveSettings* cloneSettings(tStatus2& status) const noexcept;
    // settings seen as this class; null and -89000 for settings of another class.
    static tSharedBufferPositionPrimitiveSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    static tSharedBufferPositionPrimitiveSettings*
    easyClone(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

    ::nBECK100::iCloneable* clone(i32& status) const override;

private:
    enum tField : u32 {
        kFieldRuntimeMemBlockReferenceID = 0,
        kFieldRuntimeKernelPrimitiveID = 1,
    };
};

} // namespace nTARN100
