// The simulated sample counter: answers an output stream's count request with the samples its
// simulated output device consumed.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "sim/simExport.h"
#include "sim/tSimulatedPrimitive.h"
#include "sim/tSimulatedSampleCounterSettings.h"
#include "wold/base/types.h"

#include <atomic>

namespace nTARNSIM100 {

class tSimulatedOutputDeviceSupervisor;

// Created by the framework under tSimulatedSampleCounterSettings::kSupervisorClassName.
// control(controlCode) writes the 12-byte reply into the output block from its start: the
// count (u64; the device's consumed samples, or fixedCount without a device), then the code
// (u32, read by the stream as a signed status; 0 unless the settings ask for another). Every
// other control is ignored. Threads: control may come from any thread (the stream's writers);
// it reads the device's count, which the device keeps atomically.
class TARN_SIM_EXPORT tSimulatedSampleCounterSupervisor
    : public tSimulatedPrimitive<::nGILL100::iPrimitiveSupervisor>
{
    NBECK_IDENTITY(tSimulatedSampleCounterSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedSampleCounterSupervisor)

public:
    static constexpr u32 kReplyBytes = 12;

    tSimulatedSampleCounterSupervisor() noexcept;
    ~tSimulatedSampleCounterSupervisor() override;
    tSimulatedSampleCounterSupervisor(const tSimulatedSampleCounterSupervisor&) = delete;
    tSimulatedSampleCounterSupervisor& operator=(const tSimulatedSampleCounterSupervisor&) = delete;

    // -89000 for settings of another class; -50001 naming controlCode for a lifecycle code.
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    // With a devicePrimitiveID: -89000 when that primitive is no simulated output device.
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    void unlink(tStatus2& status) override;
    // controlCode: -50001 naming "out" without an output block; the block's errors (-88703 for
    // one shorter than kReplyBytes).
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override;

    // How many count requests were answered.
    u32 getCallCount() const noexcept { return _calls.load(std::memory_order_acquire); }

private:
    void _apply(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept override;

    tSimulatedSampleCounterSettings _settings;
    const tSimulatedOutputDeviceSupervisor* _device = nullptr; // from link
    std::atomic<u32> _calls{0};
};

} // namespace nTARNSIM100
