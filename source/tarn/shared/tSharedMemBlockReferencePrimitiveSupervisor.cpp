// Buffer memory in a shared mapping, announced to the twin on the other side.
#include "shared/tSharedMemBlockReferencePrimitiveSupervisor.h"

#include "cairn/iPrimitiveSupervisorMap.h"
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/shared/tSharedAddressBlock.h"
#include "tarn/shared/tSharedMemBlockReferencePrimitiveSettings.h"

namespace nTARN100 {

// Defines the class's broker data here, once for the program.
NBECK_DEFINE_BROKER_CLASS(tSharedMemBlockReferencePrimitiveSupervisor);

namespace {

constexpr const char* kClassName = "tSharedMemBlockReferencePrimitiveSupervisor";
// The twin tells the two messages apart by these codes alone, so both sides must agree on them;
// the withdrawal carries no block.
constexpr u32 kControlAnnounce = 256;
constexpr u32 kControlWithdraw = 257;

} // namespace

// _constructionStatus is declared before _memory, so it is already constructed when _memory's
// constructor receives it; the order of the two members must stay.
tSharedMemBlockReferencePrimitiveSupervisor::tSharedMemBlockReferencePrimitiveSupervisor() noexcept
    : _memory(_constructionStatus)
{}

tSharedMemBlockReferencePrimitiveSupervisor::~tSharedMemBlockReferencePrimitiveSupervisor()
{
    // Unmaps without a word to the twin, so an announced buffer has to pass through
    // releaseResource before destruction.
    _release();
}

void tSharedMemBlockReferencePrimitiveSupervisor::initialize(
    const ::nGILL100::iPrimitiveSettings& settings, ::nGILL100::iRuntimeFacade* /*facade*/,
    tStatus2& status)
{
    if (status.isFatal())
        return;
    // A constructor has no status to return, so an error from building _memory is first reported
    // here.
    status.merge(_constructionStatus);
    deploy(settings, status);
}

void tSharedMemBlockReferencePrimitiveSupervisor::deploy(
    const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status)
{
    const auto* own = tSharedMemBlockReferencePrimitiveSettings::easyCast(settings, status);
    // With no usable settings the IDs and the size keep their former values.
    if (own == nullptr)
        return;
    _runtimePrimitiveID = own->getRuntimePrimitiveID();
    _kernelPrimitiveID = own->getRuntimeKernelPrimitiveID(status);
    _size = own->getSize(status);
}

void tSharedMemBlockReferencePrimitiveSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                                       tStatus2& status)
{
    if (status.isFatal())
        return;
    // The pointer is borrowed from the map and dropped in unlink. Without a twin it is null, and
    // reserveResource then maps the memory without announcing it.
    _kernelTwin = _kernelPrimitiveID != tSharedMemBlockReferencePrimitiveSettings::kNoPrimitive
                      ? map.getSupervisor(_kernelPrimitiveID, status)
                      : nullptr;
}

void tSharedMemBlockReferencePrimitiveSupervisor::reserveResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    // Tested before _release, so a refused size leaves an earlier reservation in place.
    if (_size == 0) {
        TARN_RAISE_INVALID(status, kClassName, "size");
        return;
    }
    _release();
    _mapping.create(_size, "tarn-shared-buffer", &status.codeRef());
    // _memory only refers to the bytes; _mapping owns them and has to outlive the reference.
    _memory.assignExternal(_mapping.getPointer(), _size, status);
    if (status.isNotFatal() && _kernelTwin != nullptr) {
        ::nGILL100::tFixedSizeControlParameterBlock block(tSharedAddressBlock::kBytes, status);
        tSharedAddressBlock::write(block, _mapping.getPointer(), _size, status);
        _kernelTwin->control(kControlAnnounce, &block, nullptr, status);
        // Set only once the twin has accepted, so that releaseResource withdraws nothing the twin
        // never took.
        _announced = status.isNotFatal();
    }
    // A failed step cleans up after itself: nothing stays mapped or announced.
    if (status.isFatal())
        _release();
}

void tSharedMemBlockReferencePrimitiveSupervisor::linkResource(tStatus2& /*status*/) {}

void tSharedMemBlockReferencePrimitiveSupervisor::unlinkResource(tStatus2& /*status*/) {}

void tSharedMemBlockReferencePrimitiveSupervisor::releaseResource(tStatus2& status)
{
    // Empty memory means nothing is reserved, which makes a second release a no-op.
    if (status.isFatal() || _memory.isEmpty())
        return;
    if (_announced && _kernelTwin != nullptr) {
        // The twin's answer is kept apart so that the benign code can be dropped before it reaches
        // status; any other error is merged, and the memory is unmapped all the same.
        tStatus2 local;
        _kernelTwin->control(kControlWithdraw, nullptr, nullptr, local);
        if (local.getCode() != kStatusPartnerNothingToRelease)
            status.merge(local);
        _announced = false;
    }
    _release();
}

void tSharedMemBlockReferencePrimitiveSupervisor::_release() noexcept
{
    // The reference goes before the mapping it points into.
    _memory.free();
    _mapping.release();
    _announced = false;
}

void tSharedMemBlockReferencePrimitiveSupervisor::unlink(tStatus2& status)
{
    // releaseResource needs the twin for its withdrawal, so unlink belongs after it.
    if (status.isNotFatal())
        _kernelTwin = nullptr;
}

void tSharedMemBlockReferencePrimitiveSupervisor::control(
    u32 /*code*/, ::nGILL100::iControlParameterBlock* /*in*/,
    ::nGILL100::iControlParameterBlock* /*out*/, tStatus2& /*status*/)
{}

void tSharedMemBlockReferencePrimitiveSupervisor::requestCancel(tStatus2& /*status*/) {}

void tSharedMemBlockReferencePrimitiveSupervisor::commitCancel(tStatus2& /*status*/) {}

::nBRAE100::tCompositeMemBlockReference*
tSharedMemBlockReferencePrimitiveSupervisor::getCompositeMemBlockReferencePtr(tStatus2& /*status*/)
{
    // Points at a member: valid as long as the supervisor lives, and empty until reserveResource
    // has succeeded.
    return &_memory;
}

u32 tSharedMemBlockReferencePrimitiveSupervisor::getRuntimePrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimePrimitiveID;
}

} // namespace nTARN100
