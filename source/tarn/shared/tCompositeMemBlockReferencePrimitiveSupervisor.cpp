// Buffer memory for use within one side.
#include "shared/tCompositeMemBlockReferencePrimitiveSupervisor.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/shared/tCompositeMemBlockReferencePrimitiveSettings.h"
#include "wold/memory/memory.h"

namespace nTARN100 {

// Owns one block of zero-filled memory and hands its address to other primitives. Control runs
// from initialize, which takes over the settings through deploy, to reserveResource, which
// allocates from the stored size, and ends at releaseResource. The link, control and cancel steps
// do nothing. A size deployed after reserveResource does not touch the memory already allocated;
// it counts at the next reserveResource.
NBECK_DEFINE_BROKER_CLASS(tCompositeMemBlockReferencePrimitiveSupervisor);

namespace {

constexpr const char* kClassName = "tCompositeMemBlockReferencePrimitiveSupervisor";
constexpr u32 kAlignment = 8;

} // namespace

// Members are built in declaration order, so _constructionStatus must stay declared above _memory,
// whose constructor writes to it. This constructor has no status of its own to report through, so
// a failure waits there until initialize merges it.
tCompositeMemBlockReferencePrimitiveSupervisor::
    tCompositeMemBlockReferencePrimitiveSupervisor() noexcept
    : _memory(_constructionStatus)
{}

tCompositeMemBlockReferencePrimitiveSupervisor::~tCompositeMemBlockReferencePrimitiveSupervisor() =
    default;

void tCompositeMemBlockReferencePrimitiveSupervisor::initialize(
    const ::nGILL100::iPrimitiveSettings& settings, ::nGILL100::iRuntimeFacade* /*facade*/,
    tStatus2& status)
{
    if (status.isFatal())
        return;
    status.merge(_constructionStatus);
    deploy(settings, status);
}

void tCompositeMemBlockReferencePrimitiveSupervisor::deploy(
    const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status)
{
    const auto* own = tCompositeMemBlockReferencePrimitiveSettings::easyCast(settings, status);
    // Settings of another class leave the ID and size of an earlier deploy as they were.
    if (own == nullptr)
        return;
    _runtimePrimitiveID = own->getRuntimePrimitiveID();
    _size = own->getSize(status);
}

void tCompositeMemBlockReferencePrimitiveSupervisor::link(
    ::nGILL100::iPrimitiveSupervisorMap& /*map*/, tStatus2& /*status*/)
{}

void tCompositeMemBlockReferencePrimitiveSupervisor::reserveResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    // _size starts at 0, so this also stops a reserve that no successful deploy came before.
    if (_size == 0) {
        TARN_RAISE_INVALID(status, kClassName, "size");
        return;
    }
    _memory.allocate(_size, status, kMemAllocationZeroFill, kAlignment);
}

void tCompositeMemBlockReferencePrimitiveSupervisor::linkResource(tStatus2& /*status*/) {}

void tCompositeMemBlockReferencePrimitiveSupervisor::unlinkResource(tStatus2& /*status*/) {}

void tCompositeMemBlockReferencePrimitiveSupervisor::releaseResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    _memory.free();
}

void tCompositeMemBlockReferencePrimitiveSupervisor::unlink(tStatus2& /*status*/) {}

void tCompositeMemBlockReferencePrimitiveSupervisor::control(
    u32 /*code*/, ::nGILL100::iControlParameterBlock* /*in*/,
    ::nGILL100::iControlParameterBlock* /*out*/, tStatus2& /*status*/)
{}

void tCompositeMemBlockReferencePrimitiveSupervisor::requestCancel(tStatus2& /*status*/) {}

void tCompositeMemBlockReferencePrimitiveSupervisor::commitCancel(tStatus2& /*status*/) {}

::nBRAE100::tCompositeMemBlockReference*
tCompositeMemBlockReferencePrimitiveSupervisor::getCompositeMemBlockReferencePtr(
    tStatus2& /*status*/)
{
    // The address of a member: it is never null, stays the same across reserve and release, and
    // ends with this supervisor. A caller cannot tell from the pointer whether memory is
    // allocated.
    return &_memory;
}

u32 tCompositeMemBlockReferencePrimitiveSupervisor::getRuntimePrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimePrimitiveID;
}

} // namespace nTARN100
