// The simulated sample counter's lifecycle and its answer to the count request.
#include "sim/tSimulatedSampleCounterSupervisor.h"

#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "scar/invalidParameter.h"
#include "sim/simStatus.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"

namespace nTARNSIM100 {

NBECK_DEFINE_BROKER_CLASS(tSimulatedSampleCounterSupervisor);

namespace {

constexpr const char* kSupervisorClassName = "nTARNSIM100::tSimulatedSampleCounterSupervisor";
constexpr const char* kSettingsClassName = "nTARNSIM100::tSimulatedSampleCounterSettings";

} // namespace

tSimulatedSampleCounterSupervisor::tSimulatedSampleCounterSupervisor() noexcept = default;
tSimulatedSampleCounterSupervisor::~tSimulatedSampleCounterSupervisor() = default;

void tSimulatedSampleCounterSupervisor::_apply(const ::nGILL100::iPrimitiveSettings& settings,
                                               tStatus2& status) noexcept
{
    auto& object = const_cast<::nGILL100::iPrimitiveSettings&>(settings);
    const auto* own = nBECK100::identityCast<tSimulatedSampleCounterSettings>(&object);
    if (own == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    // The lifecycle controls reach every primitive without an output block.
    if (own->controlCode >= kControlArm && own->controlCode <= kControlDisarm) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSettingsClassName,
                              "controlCode");
        return;
    }
    _settings = *own;
}

void tSimulatedSampleCounterSupervisor::initialize(const ::nGILL100::iPrimitiveSettings& settings,
                                                   ::nGILL100::iRuntimeFacade* /*facade*/,
                                                   tStatus2& status)
{
    if (status.isFatal())
        return;
    _apply(settings, status);
}

void tSimulatedSampleCounterSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                             tStatus2& status)
{
    if (status.isFatal() ||
        _settings.devicePrimitiveID == tSimulatedSampleCounterSettings::kNoPrimitiveID)
        return;
    ::nGILL100::iPrimitiveSupervisor* supervisor =
        map.getSupervisor(_settings.devicePrimitiveID, status);
    _device = nBECK100::identityCast<tSimulatedOutputDeviceSupervisor>(supervisor);
    if (_device == nullptr && !status.isFatal())
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
}

void tSimulatedSampleCounterSupervisor::unlink(tStatus2&)
{
    _device = nullptr;
}

void tSimulatedSampleCounterSupervisor::control(u32 code,
                                                ::nGILL100::iControlParameterBlock* /*in*/,
                                                ::nGILL100::iControlParameterBlock* out,
                                                tStatus2& status)
{
    if (status.isFatal() || code != _settings.controlCode)
        return;
    if (out == nullptr) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSupervisorClassName, "out");
        return;
    }
    const u32 call = _calls.fetch_add(1) + 1;
    const u64 count = _device != nullptr ? _device->getConsumedSamples() : _settings.fixedCount;
    const bool failing = _settings.replyCode != 0 && call >= _settings.replyCodeFromCall;
    out->rewind();
    out->writeU64(count, status);
    out->writeU32(static_cast<u32>(failing ? _settings.replyCode : 0), status);
}

} // namespace nTARNSIM100
