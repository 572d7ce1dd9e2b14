// The settings of a primitive that allocates buffer memory and announces it to its twin on the
// other side.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/shared/tFixedFieldPrimitiveSettings.h"
#include "wold/base/types.h"

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tSharedMemBlockReferencePrimitiveSettings". The
// runtime primitive ID defaults to 0xFFFFFFFF ("none"). Stored form, u32 each and no version word:
// runtimePrimitiveID, runtimeKernelPrimitiveID, size. The other primitives it names:
// runtimeKernelPrimitiveID.
class TARN_EXPORT tSharedMemBlockReferencePrimitiveSettings : public tFixedFieldPrimitiveSettings
{
    NBECK_IDENTITY(tSharedMemBlockReferencePrimitiveSettings, tFixedFieldPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tSharedMemBlockReferencePrimitiveSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    tSharedMemBlockReferencePrimitiveSettings() noexcept;
    // Keeps the defaults when the status already holds an error.
    tSharedMemBlockReferencePrimitiveSettings(u32 runtimePrimitiveID, u32 runtimeKernelPrimitiveID,
                                              u32 size, tStatus2& status) noexcept;
    tSharedMemBlockReferencePrimitiveSettings(
        const tSharedMemBlockReferencePrimitiveSettings& other) noexcept;
    tSharedMemBlockReferencePrimitiveSettings&
    operator=(const tSharedMemBlockReferencePrimitiveSettings& other) noexcept;
    ~tSharedMemBlockReferencePrimitiveSettings() override;

    // Setters store only when the status holds no error; getters ignore it.
    // runtime ID of the twin on the other side.
    virtual void setRuntimeKernelPrimitiveID(u32 value, tStatus2& status) noexcept;
    virtual u32 getRuntimeKernelPrimitiveID(tStatus2& status) const noexcept;
    // bytes to allocate.
    virtual void setSize(u32 value, tStatus2& status) noexcept;
    virtual u32 getSize(tStatus2& status) const noexcept;

    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tSharedMemBlockReferencePrimitiveSettings*
    cloneSettings(tStatus2& status) const noexcept;
    // settings seen as this class; null and -89000 for settings of another class.
    static tSharedMemBlockReferencePrimitiveSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    static tSharedMemBlockReferencePrimitiveSettings*
    easyClone(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

    ::nBECK100::iCloneable* clone(i32& status) const override;

private:
    enum tField : u32 {
        kFieldRuntimeKernelPrimitiveID = 0,
        kFieldSize = 1,
    };
};

} // namespace nTARN100
