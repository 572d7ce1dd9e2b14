// The supervisor of a buffer position shared with a twin on the other side.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tBufferPosition.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/shared/tBufferPositionAdapter.h"
#include "tarn/streams/iBufferPositionPrimitiveSupervisor.h"
#include "wold/base/types.h"
#include "wold/memory/tMemBlockReferenceBase.h"
#include "wold/memory/tSharedMapping.h"

namespace nTARN100 {

// Created under "nTARN100::tSharedBufferPositionPrimitiveSupervisor" for
// tSharedBufferPositionPrimitiveSettings. Partners reach the position through the adapter that
// getBufferPositionPtr hands out (tBufferPositionAdapter), which points at the position this
// primitive serves or at nothing.
//
// Which instance owns the position: the one that announces it. reserveResource creates a
// position whose shared part (record, waiters, stored status) lies in a shared mapping of its
// own, and announces that part's address and size (tSharedAddressBlock) to the twin with
// control 256 when the settings name a twin the task has. An instance that received a position
// through 256 creates none at reserveResource; one that had created its own (because it reserved
// before its twin) gives it up when 256 arrives. So with both twins in one task, the one whose
// settings name the other owns the position, whatever the order they are built in.
//
// The receiving side checks the block (present, 16 bytes, a non-null address, exactly the size
// of a shared part, aligned as one) before it maps anything (-50001 otherwise), page-locks the
// part and binds a position of its own to it; a second 256 releases the earlier mapping first,
// and 256 is refused (-50001) while the resources are linked, since partners then hold the
// position. Control 257 makes the receiving side point its adapter at nothing and unmap (-88709
// when it holds nothing).
//
// releaseResource points the adapter at nothing first, tells the twin (257) before it destroys
// an owned position, and releases a received one. Partners let go of the position at their
// unlinkResource, which the framework calls on every primitive before any releaseResource.
class TARN_EXPORT tSharedBufferPositionPrimitiveSupervisor final
    : public iBufferPositionPrimitiveSupervisor
{
    NBECK_IDENTITY(tSharedBufferPositionPrimitiveSupervisor, iBufferPositionPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tSharedBufferPositionPrimitiveSupervisor)

public:
    static constexpr u32 kControlAnnounce = 256;
    static constexpr u32 kControlWithdraw = 257;

    tSharedBufferPositionPrimitiveSupervisor() noexcept;
    // Releases what is still held; does not talk to the twin.
    ~tSharedBufferPositionPrimitiveSupervisor() override;
    tSharedBufferPositionPrimitiveSupervisor(const tSharedBufferPositionPrimitiveSupervisor&) =
        delete;
    tSharedBufferPositionPrimitiveSupervisor&
    operator=(const tSharedBufferPositionPrimitiveSupervisor&) = delete;

    // deploy, then the adapter (pointing at nothing); the allocator's error without memory.
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    // -89000 for settings of another class.
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override;
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    void reserveResource(tStatus2& status) override;
    // Once: attaches the memory primitive's memory to the position served (-89000 when that
    // primitive offers no memory). Without a position yet it does nothing and stays unlinked.
    void linkResource(tStatus2& status) override;
    // Takes the memory off the position again.
    void unlinkResource(tStatus2& status) override;
    void releaseResource(tStatus2& status) override;
    void unlink(tStatus2& status) override;
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void requestCancel(tStatus2& status) override;
    void commitCancel(tStatus2& status) override;
    // The adapter (null before initialize).
    ::nBRAE100::iBufferPosition* getBufferPositionPtr(tStatus2& status) override;
    u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;

    bool ownsPosition() const noexcept { return _ownPosition != nullptr; }
    bool holdsReceivedPosition() const noexcept { return _mappedPosition != nullptr; }
    bool isResourceLinked() const noexcept { return _resourceLinked != 0; }

private:
    ::nBRAE100::tBufferPosition* _servedPosition() const noexcept
    {
        return _ownPosition != nullptr ? _ownPosition : _mappedPosition;
    }
    void _pointAdapter(::nBRAE100::tBufferPosition* position) noexcept;
    // Tells the twin (257, its -88709 ignored) when the own position was announced, then
    // destroys the position and unmaps its shared part.
    void _withdrawOwn(tStatus2& status) noexcept;
    void _destroyOwn() noexcept;
    void _releaseReceived() noexcept;
    void _receive(::nGILL100::iControlParameterBlock* in, tStatus2& status) noexcept;

    u32 _runtimePrimitiveID = 0xFFFFFFFFu;
    u32 _kernelPrimitiveID = 0xFFFFFFFFu;
    u32 _memBlockReferenceID = 0;
    u32 _resourceLinked = 0;
    tSharedMapping _ownMapping;                          // holds the own position's shared part
    ::nBRAE100::tBufferPosition* _ownPosition = nullptr; // owned (platformNew)
    bool _announced = false;
    tBufferPositionAdapter* _adapter = nullptr; // owned (platformNew)
    tMemBlockReferenceBase _mappedMemory;       // the page-locked view of a received part
    ::nBRAE100::tBufferPosition* _mappedPosition = nullptr; // owned, bound to the received part
    ::nGILL100::iPrimitiveSupervisor* _kernelTwin = nullptr;
    ::nGILL100::iPrimitiveSupervisor* _memBlockSupervisor = nullptr;
};

} // namespace nTARN100
