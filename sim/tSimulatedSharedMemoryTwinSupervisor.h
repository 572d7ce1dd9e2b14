// The simulated kernel side's twin of the shared memory primitive: it learns the buffer memory
// the client side shares with control 256 and offers it to the kernel side's primitives.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tCompositeMemBlockReference.h"
#include "moss/tStatus2.h"
#include "sim/simExport.h"
#include "sim/tSimulatedSharedMemoryTwinSettings.h"
#include "tarn/streams/iCompositeMemBlockReferencePrimitiveSupervisor.h"
#include "wold/base/types.h"
#include "wold/memory/tMemBlockReferenceBase.h"

namespace nTARNSIM100 {

// Created by the framework under tSimulatedSharedMemoryTwinSettings::kSupervisorClassName; the
// client's shared memory primitive names it as its twin.
//
// Control 256 (tarn/shared/tSharedAddressBlock.h) is checked before anything is mapped: the block
// must be present and 16 bytes long, the address non-null and the size exactly the settings'
// size (-50001 naming the field otherwise). The twin then page-locks the announced bytes, no
// fixed number, and offers them as its memory (getCompositeMemBlockReferencePtr); a second 256
// releases the earlier mapping first. Control 257 unlocks the pages and leaves the memory empty
// (-88709 when nothing is mapped). releaseResource and the destructor release a mapping that is
// still held, so the count of locked pages returns to where it was.
//
// The memory belongs to the client side: the twin only describes it. Partners take views of it at
// their linkResource and give them back at unlinkResource, which the task runtime calls on every
// primitive before the client side withdraws the memory. Threads: the framework's thread only.
class TARN_SIM_EXPORT tSimulatedSharedMemoryTwinSupervisor final
    : public ::nTARN100::iCompositeMemBlockReferencePrimitiveSupervisor
{
    NBECK_IDENTITY(tSimulatedSharedMemoryTwinSupervisor,
                   ::nTARN100::iCompositeMemBlockReferencePrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedSharedMemoryTwinSupervisor)

public:
    static constexpr u32 kControlAnnounce = 256;
    static constexpr u32 kControlWithdraw = 257;

    tSimulatedSharedMemoryTwinSupervisor() noexcept;
    ~tSimulatedSharedMemoryTwinSupervisor() override;
    tSimulatedSharedMemoryTwinSupervisor(const tSimulatedSharedMemoryTwinSupervisor&) = delete;
    tSimulatedSharedMemoryTwinSupervisor&
    operator=(const tSimulatedSharedMemoryTwinSupervisor&) = delete;

    // -89000 for settings of another class; -50001 naming "size" for size 0.
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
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
    // The memory received (empty before a 256 and after a 257).
    ::nBRAE100::tCompositeMemBlockReference*
    getCompositeMemBlockReferencePtr(tStatus2& status) override;

    bool holdsMemory() const noexcept { return !_memory.isEmpty(); }

private:
    void _apply(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    void _receive(::nGILL100::iControlParameterBlock* in, tStatus2& status) noexcept;
    void _release() noexcept;

    tSimulatedSharedMemoryTwinSettings _settings;
    tStatus2 _constructionStatus;
    ::nBRAE100::tCompositeMemBlockReference _memory; // describes the locked view
    tMemBlockReferenceBase _mapped;                  // the page-locked view of what was received
};

} // namespace nTARNSIM100
