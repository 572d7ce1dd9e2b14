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

    NBECK_IDENTITY(iPrimitiveSettings, ::nBECK100::iCloneableExternalizable)
    NBECK_BROKER_CLASS(iPrimitiveSettings)

public:
    ~iPrimitiveSettings() override;
};

} // namespace nGILL100
