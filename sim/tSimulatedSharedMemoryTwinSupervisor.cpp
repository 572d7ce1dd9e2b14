// The shared memory twin: checking an announcement, mapping what it names, and giving it back.
#include "sim/tSimulatedSharedMemoryTwinSupervisor.h"

#include "cairn/iControlParameterBlock.h"
#include "scar/invalidParameter.h"
#include "sim/simStatus.h"
#include "tarn/shared/tSharedAddressBlock.h"

#include <cstddef>

namespace nTARNSIM100 {

NBECK_DEFINE_BROKER_CLASS(tSimulatedSharedMemoryTwinSupervisor);

namespace {

constexpr const char* kSupervisorClassName = "nTARNSIM100::tSimulatedSharedMemoryTwinSupervisor";
constexpr const char* kSettingsClassName = "nTARNSIM100::tSimulatedSharedMemoryTwinSettings";

} // namespace

tSimulatedSharedMemoryTwinSupervisor::tSimulatedSharedMemoryTwinSupervisor() noexcept
    : _memory(_constructionStatus)
{}

tSimulatedSharedMemoryTwinSupervisor::~tSimulatedSharedMemoryTwinSupervisor()
{
    _release();
}

void tSimulatedSharedMemoryTwinSupervisor::_apply(const ::nGILL100::iPrimitiveSettings& settings,
                                                  tStatus2& status) noexcept
{
    auto& object = const_cast<::nGILL100::iPrimitiveSettings&>(settings);
    const auto* own = nBECK100::identityCast<tSimulatedSharedMemoryTwinSettings>(&object);
    if (own == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    if (own->size == 0) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSettingsClassName, "size");
        return;
    }
    _settings = *own;
}

void tSimulatedSharedMemoryTwinSupervisor::initialize(
    const ::nGILL100::iPrimitiveSettings& settings, ::nGILL100::iRuntimeFacade* /*facade*/,
    tStatus2& status)
{
    if (status.isFatal())
        return;
    status.merge(_constructionStatus);
    _apply(settings, status);
}

void tSimulatedSharedMemoryTwinSupervisor::deploy(const ::nGILL100::iPrimitiveSettings& settings,
                                                  tStatus2& status)
{
    if (status.isFatal())
        return;
    _apply(settings, status);
}

void tSimulatedSharedMemoryTwinSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& /*map*/,
                                                tStatus2& /*status*/)
{}

void tSimulatedSharedMemoryTwinSupervisor::reserveResource(tStatus2& /*status*/) {}
void tSimulatedSharedMemoryTwinSupervisor::linkResource(tStatus2& /*status*/) {}
void tSimulatedSharedMemoryTwinSupervisor::unlinkResource(tStatus2& /*status*/) {}

void tSimulatedSharedMemoryTwinSupervisor::releaseResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    _release();
}

void tSimulatedSharedMemoryTwinSupervisor::unlink(tStatus2& /*status*/) {}
void tSimulatedSharedMemoryTwinSupervisor::requestCancel(tStatus2& /*status*/) {}
void tSimulatedSharedMemoryTwinSupervisor::commitCancel(tStatus2& /*status*/) {}

void tSimulatedSharedMemoryTwinSupervisor::_release() noexcept
{
    _memory.free();
    _mapped.free();
}

void tSimulatedSharedMemoryTwinSupervisor::_receive(::nGILL100::iControlParameterBlock* in,
                                                    tStatus2& status) noexcept
{
    const ::nTARN100::tSharedAddressBlock block =
        ::nTARN100::tSharedAddressBlock::read(in, kSupervisorClassName, status);
    if (status.isFatal())
        return;
    if (block.size != _settings.size) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSupervisorClassName,
                              "control 256 size");
        return;
    }
    _release();
    _mapped.assignExternalPointerNonShared(static_cast<std::size_t>(block.size), block.getPointer(),
                                           &status.codeRef(), 0, 0);
    _mapped.lockBlock(&status.codeRef());
    void* locked = _mapped.getPageLockedPointer(&status.codeRef());
    if (status.isNotFatal())
        _memory.assignExternal(locked, static_cast<std::size_t>(block.size), status);
    if (status.isFatal())
        _release();
}

void tSimulatedSharedMemoryTwinSupervisor::control(u32 code, ::nGILL100::iControlParameterBlock* in,
                                                   ::nGILL100::iControlParameterBlock* /*out*/,
                                                   tStatus2& status)
{
    if (status.isFatal())
        return;
    if (code == kControlAnnounce) {
        _receive(in, status);
    } else if (code == kControlWithdraw) {
        if (_memory.isEmpty()) {
            status.raise(::nTARN100::kStatusPartnerNothingToRelease, "tarnsim", __FILE__, __LINE__);
            return;
        }
        _release();
    }
}

::nBRAE100::tCompositeMemBlockReference*
tSimulatedSharedMemoryTwinSupervisor::getCompositeMemBlockReferencePtr(tStatus2& /*status*/)
{
    return &_memory;
}

} // namespace nTARNSIM100
