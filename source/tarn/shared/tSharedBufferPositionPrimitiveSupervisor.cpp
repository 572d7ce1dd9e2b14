// A buffer position shared with the twin on the other side, owned or received.
#include "shared/tSharedBufferPositionPrimitiveSupervisor.h"

#include "brae/tBufferPositionShared.h"
#include "brae/tCompositeMemBlockReference.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/shared/tSharedAddressBlock.h"
#include "tarn/shared/tSharedBufferPositionPrimitiveSettings.h"
#include "tarn/streams/iCompositeMemBlockReferencePrimitiveSupervisor.h"
#include "wold/memory/platformNew.h"

#include <cstdint>
#include <new>

namespace nTARN100 {

// Serves one buffer position to its partners: its own, created in a shared mapping, or one bound
// to a shared part that the twin announced. After initialize and link, reserveResource creates and
// announces, and linkResource attaches the memory; unlinkResource, releaseResource and unlink undo
// this in reverse. Between these steps the twin can replace or withdraw the position through
// control. Partners hold only the adapter, so the position behind it can change, as long as the
// adapter is pointed away before a position is destroyed.
NBECK_DEFINE_BROKER_CLASS(tSharedBufferPositionPrimitiveSupervisor);

using ::nBRAE100::tBufferPosition;
using ::nBRAE100::tBufferPositionShared;

namespace {

constexpr const char* kClassName = "tSharedBufferPositionPrimitiveSupervisor";

} // namespace

tSharedBufferPositionPrimitiveSupervisor::tSharedBufferPositionPrimitiveSupervisor() noexcept =
    default;

// The adapter goes last because _destroyOwn and _releaseReceived still ask it which position it
// points at.
tSharedBufferPositionPrimitiveSupervisor::~tSharedBufferPositionPrimitiveSupervisor()
{
    _pointAdapter(nullptr);
    _destroyOwn();
    _releaseReceived();
    platformDelete(_adapter);
}

void tSharedBufferPositionPrimitiveSupervisor::initialize(
    const ::nGILL100::iPrimitiveSettings& settings, ::nGILL100::iRuntimeFacade* /*facade*/,
    tStatus2& status)
{
    deploy(settings, status);
    // A repeated initialize takes the new settings but keeps the adapter, whose address partners
    // may already hold.
    if (status.isFatal() || _adapter != nullptr)
        return;
    _adapter = platformNew<tBufferPositionAdapter>(&status.codeRef());
}

void tSharedBufferPositionPrimitiveSupervisor::deploy(
    const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status)
{
    const auto* own = tSharedBufferPositionPrimitiveSettings::easyCast(settings, status);
    if (own == nullptr)
        return;
    _runtimePrimitiveID = own->getRuntimePrimitiveID();
    _memBlockReferenceID = own->getRuntimeMemBlockReferenceID(status);
    _kernelPrimitiveID = own->getRuntimeKernelPrimitiveID(status);
}

void tSharedBufferPositionPrimitiveSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                                    tStatus2& status)
{
    if (status.isFatal())
        return;
    // Both pointers are borrowed from the map and are dropped in unlink. Without a twin ID
    // _kernelTwin stays null, which later means that nothing is announced or withdrawn.
    _memBlockSupervisor = map.getSupervisor(_memBlockReferenceID, status);
    _kernelTwin = _kernelPrimitiveID != tSharedBufferPositionPrimitiveSettings::kNoPrimitive
                      ? map.getSupervisor(_kernelPrimitiveID, status)
                      : nullptr;
}

// Uses a status of its own and drops it, so that clean-up can call this whatever state the
// caller's status is in. Before initialize there is no adapter and nothing to do.
void tSharedBufferPositionPrimitiveSupervisor::_pointAdapter(tBufferPosition* position) noexcept
{
    if (_adapter != nullptr) {
        tStatus2 local;
        _adapter->setPosition(position, local);
    }
}

void tSharedBufferPositionPrimitiveSupervisor::reserveResource(tStatus2& status)
{
    // A received position makes an own one needless, and a second reserve must not replace a
    // position that partners may be using.
    if (status.isFatal() || _mappedPosition != nullptr || _ownPosition != nullptr)
        return;
    _ownMapping.create(sizeof(tBufferPositionShared), "tarn-shared-position", &status.codeRef());
    if (status.isFatal())
        return;
    // Built in place inside the mapping, so it is never deleted; _destroyOwn calls its destructor
    // by hand.
    auto* shared = new (_ownMapping.getPointer()) tBufferPositionShared();
    // Takes the errors of the position's constructor, apart from those of the allocation, and is
    // merged afterwards so that either one stops the announcement.
    tStatus2 construction;
    _ownPosition = platformNew<tBufferPosition>(&status.codeRef(),
                                                static_cast<u32>(tBufferPosition::kKindSignalling),
                                                nullptr, shared, construction);
    status.merge(construction);
    if (status.isNotFatal() && _kernelTwin != nullptr) {
        ::nGILL100::tFixedSizeControlParameterBlock block(tSharedAddressBlock::kBytes, status);
        tSharedAddressBlock::write(block, shared, sizeof(tBufferPositionShared), status);
        // The twin maps the part during this call, so the part has to be complete by now. The
        // block lives on the stack, and the twin's read copies both values out of it.
        _kernelTwin->control(kControlAnnounce, &block, nullptr, status);
        _announced = status.isNotFatal();
    }
    // Covers a failed construction as well as a twin that refused. _announced is still false in
    // both cases, and the position goes without a 257.
    if (status.isFatal()) {
        _destroyOwn();
        return;
    }
    // Comes last, so partners cannot reach the position until the announcement has succeeded.
    _pointAdapter(_ownPosition);
}

void tSharedBufferPositionPrimitiveSupervisor::linkResource(tStatus2& status)
{
    if (status.isFatal() || _resourceLinked != 0)
        return;
    tBufferPosition* position = _servedPosition();
    if (position == nullptr)
        return;
    auto* memorySupervisor =
        ::nBECK100::identityCast<iCompositeMemBlockReferencePrimitiveSupervisor>(
            _memBlockSupervisor);
    if (memorySupervisor == nullptr) {
        TARN_RAISE(status, kStatusWrongClass);
        return;
    }
    const ::nBRAE100::tCompositeMemBlockReference* memory =
        memorySupervisor->getCompositeMemBlockReferencePtr(status);
    if (memory == nullptr || status.isFatal()) {
        TARN_RAISE(status, kStatusWrongClass);
        return;
    }
    position->attachMemory(*memory, status);
    // Set only on success, so a failed attach can be tried again. While it is set, _receive
    // refuses a new position.
    if (status.isNotFatal())
        _resourceLinked = 1;
}

void tSharedBufferPositionPrimitiveSupervisor::unlinkResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    // Cleared before the position is looked up, so the instance counts as unlinked even when it
    // serves none.
    _resourceLinked = 0;
    tBufferPosition* position = _servedPosition();
    if (position != nullptr) {
        tStatus2 local;
        // Attaching an empty reference is how the position lets go of the memory, which the memory
        // primitive may free once the unlink step is over.
        const ::nBRAE100::tCompositeMemBlockReference empty(local);
        position->attachMemory(empty, local);
    }
}

void tSharedBufferPositionPrimitiveSupervisor::releaseResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    // The adapter is turned away first, so partners find no position while the calls below take it
    // apart.
    _pointAdapter(nullptr);
    _withdrawOwn(status);
    _releaseReceived();
}

void tSharedBufferPositionPrimitiveSupervisor::_withdrawOwn(tStatus2& status) noexcept
{
    if (_ownPosition == nullptr)
        return;
    // The twin must unmap before the shared part is destroyed under it. If the twin ran its
    // releaseResource first, it holds nothing and answers with kStatusPartnerNothingToRelease,
    // which is normal here; other errors reach the caller, but the position is destroyed all the
    // same.
    if (_announced && _kernelTwin != nullptr) {
        tStatus2 local;
        _kernelTwin->control(kControlWithdraw, nullptr, nullptr, local);
        if (local.getCode() != kStatusPartnerNothingToRelease)
            status.merge(local);
    }
    _destroyOwn();
}

void tSharedBufferPositionPrimitiveSupervisor::_destroyOwn() noexcept
{
    if (_adapter != nullptr && _adapter->getPosition() == _ownPosition)
        _pointAdapter(nullptr);
    // The order matters: the position refers to the shared part, and the part lies in the mapping,
    // so they go in that sequence.
    platformDelete(_ownPosition);
    if (!_ownMapping.isEmpty())
        static_cast<tBufferPositionShared*>(_ownMapping.getPointer())->~tBufferPositionShared();
    _ownMapping.release();
    _announced = false;
}

void tSharedBufferPositionPrimitiveSupervisor::_releaseReceived() noexcept
{
    // Turns the adapter away only if it points at the received position, so an own one being
    // served is left alone.
    if (_adapter != nullptr && _mappedPosition != nullptr &&
        _adapter->getPosition() == _mappedPosition)
        _pointAdapter(nullptr);
    platformDelete(_mappedPosition);
    _mappedMemory.free();
}

void tSharedBufferPositionPrimitiveSupervisor::unlink(tStatus2& status)
{
    if (status.isFatal())
        return;
    // From here on the twin may be gone. _withdrawOwn sends 257 only while this pointer is set, so
    // releaseResource has to run before unlink.
    _kernelTwin = nullptr;
    _memBlockSupervisor = nullptr;
}

void tSharedBufferPositionPrimitiveSupervisor::_receive(::nGILL100::iControlParameterBlock* in,
                                                        tStatus2& status) noexcept
{
    if (_resourceLinked != 0) {
        TARN_RAISE_INVALID(status, kClassName, "control 256 while linked");
        return;
    }
    const tSharedAddressBlock block = tSharedAddressBlock::read(in, kClassName, status);
    if (status.isFatal())
        return;
    if (block.size != sizeof(tBufferPositionShared)) {
        TARN_RAISE_INVALID(status, kClassName, "control 256 size");
        return;
    }
    if (block.address % alignof(tBufferPositionShared) != 0) {
        TARN_RAISE_INVALID(status, kClassName, "control 256 address");
        return;
    }
    // The twin owns the position from now on: an own one, and an earlier mapping, go.
    _pointAdapter(nullptr);
    // Reached only after the block has passed its checks, so a refused 256 leaves the position
    // served until then in place.
    _withdrawOwn(status);
    _releaseReceived();
    _mappedMemory.assignExternalPointerNonShared(static_cast<std::size_t>(block.size),
                                                 block.getPointer(), &status.codeRef(), 0, 0);
    _mappedMemory.lockBlock(&status.codeRef());
    // The position is bound to this locked pointer and not to the address that came in the block.
    void* locked = _mappedMemory.getPageLockedPointer(&status.codeRef());
    if (status.isNotFatal()) {
        tStatus2 construction;
        _mappedPosition = platformNew<tBufferPosition>(
            &status.codeRef(), static_cast<u32>(tBufferPosition::kKindSignalling), nullptr,
            static_cast<tBufferPositionShared*>(locked), construction);
        status.merge(construction);
    }
    if (status.isFatal()) {
        // The earlier position is already gone and the adapter points at nothing, so a failure
        // here leaves the instance without a position.
        _releaseReceived();
        return;
    }
    _pointAdapter(_mappedPosition);
}

void tSharedBufferPositionPrimitiveSupervisor::control(u32 code,
                                                       ::nGILL100::iControlParameterBlock* in,
                                                       ::nGILL100::iControlParameterBlock* /*out*/,
                                                       tStatus2& status)
{
    if (status.isFatal())
        return;
    // Codes other than 256 and 257 are ignored without an error.
    if (code == kControlAnnounce) {
        _receive(in, status);
    } else if (code == kControlWithdraw) {
        if (_mappedPosition == nullptr) {
            TARN_RAISE(status, kStatusPartnerNothingToRelease);
            return;
        }
        // Cleared even if the resources were linked, since the position that held the memory goes
        // now. A later 256 is then accepted, and linkResource has to attach the memory to the new
        // position.
        _resourceLinked = 0;
        _releaseReceived();
    }
}

void tSharedBufferPositionPrimitiveSupervisor::requestCancel(tStatus2& /*status*/) {}

void tSharedBufferPositionPrimitiveSupervisor::commitCancel(tStatus2& /*status*/) {}

::nBRAE100::iBufferPosition*
tSharedBufferPositionPrimitiveSupervisor::getBufferPositionPtr(tStatus2& /*status*/)
{
    // Stays the same object from initialize to the destructor, so partners may keep it while
    // positions come and go behind it.
    return _adapter;
}

u32 tSharedBufferPositionPrimitiveSupervisor::getRuntimePrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimePrimitiveID;
}

} // namespace nTARN100
