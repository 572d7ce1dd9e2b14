// The supervisor of buffer memory shared with a twin on the other side.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tCompositeMemBlockReference.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iCompositeMemBlockReferencePrimitiveSupervisor.h"
#include "wold/base/types.h"
#include "wold/memory/tSharedMapping.h"

namespace nTARN100 {

// Created under "nTARN100::tSharedMemBlockReferencePrimitiveSupervisor" for
// tSharedMemBlockReferencePrimitiveSettings. reserveResource maps size bytes of a memory file
// shared with other processes (size 0 is refused with -50001), so that a partner in a forked
// process, or one given the file, reaches the same bytes; it then announces address and size to
// the twin with control 256 (tSharedAddressBlock), when the settings name a twin that the task
// has. releaseResource tells the twin with control 257 first (its answer -88709, nothing to
// release, is benign), then unmaps.
class TARN_EXPORT tSharedMemBlockReferencePrimitiveSupervisor final
    : public iCompositeMemBlockReferencePrimitiveSupervisor
{
    NBECK_IDENTITY(tSharedMemBlockReferencePrimitiveSupervisor,
                   iCompositeMemBlockReferencePrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tSharedMemBlockReferencePrimitiveSupervisor)

public:
    tSharedMemBlockReferencePrimitiveSupervisor() noexcept;
    ~tSharedMemBlockReferencePrimitiveSupervisor() override;
    tSharedMemBlockReferencePrimitiveSupervisor(
        const tSharedMemBlockReferencePrimitiveSupervisor&) = delete;
    tSharedMemBlockReferencePrimitiveSupervisor&
    operator=(const tSharedMemBlockReferencePrimitiveSupervisor&) = delete;

    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    // -89000 for settings of another class.
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override;
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    void reserveResource(tStatus2& status) override;
    void linkResource(tStatus2& status) override;
    void unlinkResource(tStatus2& status) override;
    void releaseResource(tStatus2& status) override;
    void unlink(tStatus2& status) override;
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void requestCancel(tStatus2& status) override;
    void commitCancel(tStatus2& status) override;
    ::nBRAE100::tCompositeMemBlockReference*
    getCompositeMemBlockReferencePtr(tStatus2& status) override;
    u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;
    // The mapping's memory file, for a partner process that maps it by descriptor.
    const tSharedMapping& getMapping() const noexcept { return _mapping; }

private:
    void _release() noexcept;

    u32 _runtimePrimitiveID = 0xFFFFFFFFu;
    u32 _kernelPrimitiveID = 0xFFFFFFFFu;
    u32 _size = 0;
    tStatus2 _constructionStatus;
    ::nBRAE100::tCompositeMemBlockReference _memory;
    tSharedMapping _mapping;
    ::nGILL100::iPrimitiveSupervisor* _kernelTwin = nullptr;
    bool _announced = false;
};

} // namespace nTARN100
