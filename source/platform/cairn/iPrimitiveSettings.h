// The configuration object of one primitive: cloneable, storable, and numbered within its task.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iCloneableExternalizable.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nGILL100 {

// Settings are created by class name through the broker, filled in code or read from a stored
// stream, and owned by whoever runs the task. The runtime primitive ID names the primitive within
// its task: partners find each other's supervisors by it (iPrimitiveSupervisorMap).
class TARN_PLATFORM_EXPORT iPrimitiveSettings : public virtual ::nBECK100::iCloneableExternalizable
{
public:
    virtual void setRuntimePrimitiveID(u32 runtimePrimitiveID) noexcept = 0;
    virtual u32 getRuntimePrimitiveID() const noexcept = 0;

    // The runtime primitive IDs by which these settings name other primitives of their task
    // (dispatchers, partners), each with the name of the setting that holds it. The task checks
    // at build that every one names a primitive of the task. An ID that a settings class reads as
    // "none" is not a reference. index runs from 0 below getPrimitiveReferenceCount; beyond it the
    // call returns false and leaves both outputs alone. Settings refer to nothing by default.
    virtual u32 getPrimitiveReferenceCount() const noexcept;
    virtual bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                                       const char*& settingName) const noexcept;

    NBECK_IDENTITY(iPrimitiveSettings, ::nBECK100::iCloneableExternalizable)
    NBECK_BROKER_CLASS(iPrimitiveSettings)

public:
    ~iPrimitiveSettings() override;
};

} // namespace nGILL100
