// The supervisor of buffer memory used within one side.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tCompositeMemBlockReference.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iCompositeMemBlockReferencePrimitiveSupervisor.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Created under "nTARN100::tCompositeMemBlockReferencePrimitiveSupervisor" for
// tCompositeMemBlockReferencePrimitiveSettings. reserveResource allocates size zero-filled bytes
// (size 0 is refused with -50001); releaseResource frees them. Partners attach views of the
// memory at their linkResource and let go of them at their unlinkResource, before the memory is
// released.
class TARN_EXPORT tCompositeMemBlockReferencePrimitiveSupervisor final
    : public iCompositeMemBlockReferencePrimitiveSupervisor
{
    NBECK_IDENTITY(tCompositeMemBlockReferencePrimitiveSupervisor,
                   iCompositeMemBlockReferencePrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tCompositeMemBlockReferencePrimitiveSupervisor)

public:
    tCompositeMemBlockReferencePrimitiveSupervisor() noexcept;
    ~tCompositeMemBlockReferencePrimitiveSupervisor() override;
    tCompositeMemBlockReferencePrimitiveSupervisor(
        const tCompositeMemBlockReferencePrimitiveSupervisor&) = delete;
    tCompositeMemBlockReferencePrimitiveSupervisor&
    operator=(const tCompositeMemBlockReferencePrimitiveSupervisor&) = delete;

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
    // The memory; empty before reserveResource and after releaseResource.
    ::nBRAE100::tCompositeMemBlockReference*
    getCompositeMemBlockReferencePtr(tStatus2& status) override;
    u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;

private:
    u32 _runtimePrimitiveID = 0xFFFFFFFFu;
    u32 _size = 0;
    tStatus2 _constructionStatus;
    ::nBRAE100::tCompositeMemBlockReference _memory;
};

} // namespace nTARN100
