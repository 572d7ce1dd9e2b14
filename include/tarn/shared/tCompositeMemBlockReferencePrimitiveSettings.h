// The settings of a primitive that allocates buffer memory for use within one side.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/shared/tFixedFieldPrimitiveSettings.h"
#include "wold/base/types.h"

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tCompositeMemBlockReferencePrimitiveSettings". The
// runtime primitive ID defaults to 0xFFFFFFFF ("none"). Stored form, u32 each and no version word:
// runtimePrimitiveID, size. The other primitives it names: none.
class TARN_EXPORT tCompositeMemBlockReferencePrimitiveSettings : public tFixedFieldPrimitiveSettings
{
    NBECK_IDENTITY(tCompositeMemBlockReferencePrimitiveSettings, tFixedFieldPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tCompositeMemBlockReferencePrimitiveSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    tCompositeMemBlockReferencePrimitiveSettings() noexcept;
    // Keeps the defaults when the status already holds an error.
    tCompositeMemBlockReferencePrimitiveSettings(u32 runtimePrimitiveID, u32 size,
                                                 tStatus2& status) noexcept;
    tCompositeMemBlockReferencePrimitiveSettings(
        const tCompositeMemBlockReferencePrimitiveSettings& other) noexcept;
    tCompositeMemBlockReferencePrimitiveSettings&
    operator=(const tCompositeMemBlockReferencePrimitiveSettings& other) noexcept;
    ~tCompositeMemBlockReferencePrimitiveSettings() override;

    // Setters store only when the status holds no error; getters ignore it.
    // bytes to allocate.
    virtual void setSize(u32 value, tStatus2& status) noexcept;
    virtual u32 getSize(tStatus2& status) const noexcept;

    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tCompositeMemBlockReferencePrimitiveSettings*
    cloneSettings(tStatus2& status) const noexcept;
    // settings seen as this class; null and -89000 for settings of another class.
    static tCompositeMemBlockReferencePrimitiveSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    static tCompositeMemBlockReferencePrimitiveSettings*
    easyClone(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

    ::nBECK100::iCloneable* clone(i32& status) const override;

private:
    enum tField : u32 {
        kFieldSize = 0,
    };
};

} // namespace nTARN100
