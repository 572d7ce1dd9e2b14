// The runtime object of one primitive, driven by the task runtime through its lifecycle.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nGILL100 {

class iControlParameterBlock;
class iPrimitiveSettings;
class iPrimitiveSupervisorMap;
class iRuntimeFacade;

// The task runtime calls, in this order: initialize, deploy, link, reserveResource, linkResource
// on every primitive; then any controls; then unlinkResource, releaseResource, unlink and the
// destruction, in reverse. A step that fails is not undone by the runtime: the supervisor cleans
// up after its own failed step, and the runtime undoes only the steps that succeeded.
//
// Every operation does nothing when the status already holds an error. requestCancel and
// commitCancel may come from another thread while a control or a stream operation of the same
// supervisor blocks; the runtime never holds the facade's lock while it calls them, so that a
// cancel reaches a blocked operation.
class TARN_PLATFORM_EXPORT iPrimitiveSupervisor : public virtual ::nBECK100::tObject
{
public:
    // Control codes that every task delivers; supervisors ignore codes they do not know.
    enum tControlCode : u32 {
        kControlArm = 1,
        kControlStart = 2,
        kControlStop = 3,
        kControlDisarm = 4,
    };

    // The settings stay alive and unchanged until the supervisor is destroyed; a supervisor that
    // needs them later copies them. facade may be null.
    virtual void initialize(const iPrimitiveSettings& settings, iRuntimeFacade* facade,
                            tStatus2& status) = 0;
    virtual void deploy(const iPrimitiveSettings& settings, tStatus2& status) = 0;
    // The map answers for every primitive of the task until unlink has returned.
    virtual void link(iPrimitiveSupervisorMap& map, tStatus2& status) = 0;
    virtual void reserveResource(tStatus2& status) = 0;
    virtual void linkResource(tStatus2& status) = 0;
    virtual void unlinkResource(tStatus2& status) = 0;
    virtual void releaseResource(tStatus2& status) = 0;
    virtual void unlink(tStatus2& status) = 0;
    // in and out may be null; their meaning belongs to the code.
    virtual void control(u32 code, iControlParameterBlock* in, iControlParameterBlock* out,
                         tStatus2& status) = 0;
    virtual void requestCancel(tStatus2& status) = 0;
    virtual void commitCancel(tStatus2& status) = 0;

    NBECK_IDENTITY(iPrimitiveSupervisor, ::nBECK100::tObject)
    NBECK_BROKER_CLASS(iPrimitiveSupervisor)

public:
    ~iPrimitiveSupervisor() override;
};

} // namespace nGILL100
