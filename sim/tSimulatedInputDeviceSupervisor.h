// The simulated input device: a buffer updater dispatcher whose producer thread fills a stream's
// circular buffer with sample records and publishes the write position.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "sim/iSimulatedRefreshTarget.h"
#include "sim/simExport.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedBufferDevice.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "sim/tSimulatedPrimitive.h"
#include "sim/tSimulatedRefreshRegistration.h"
#include "tarn/streams/iBufferUpdaterDispatcherPrimitiveSupervisor.h"
#include "tarn/streams/tBufferDescriptionBlock.h"
#include "wold/base/types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace nBRAE100 {
class tBufferPosition;
}

namespace nTARNSIM100 {

// Created by the framework under tSimulatedInputDeviceSettings::kSupervisorClassName. It knows
// the stream only through what the stream hands it: the buffer description (control 256), the
// two position records at the addresses in it, and the busy cells.
//
// Control 256 takes the description and starts the producer thread, with busy cell A set for as
// long as the thread lives; busy cell B is set while a refresh of the stream's buffer updater
// proxy touches the write position. Control 1 ends a run in progress and arms; control 2 starts
// one run from sample 0 (a second 2 before the next arm is ignored, since the framework may
// deliver it to both the stream, which forwards it, and the device). Control 257 ends the thread;
// the thread clears busy cell A as its very last access to the stream's memory. Controls 3 and 4
// are ignored: a stop is the stream's business, and a continuous device runs until it is re-armed
// or released.
//
// Threads: the lifecycle and controls come from the framework's thread; the producer thread and
// the refresh calls (from the reading thread) publish the write position under one mutex, so the
// position keeps exactly one publisher at a time.
class TARN_SIM_EXPORT tSimulatedInputDeviceSupervisor
    : public tSimulatedPrimitive<::nTARN100::iBufferUpdaterDispatcherPrimitiveSupervisor>,
      public iSimulatedRefreshTarget,
      public tSimulatedBufferDevice
{
    NBECK_IDENTITY(tSimulatedInputDeviceSupervisor,
                   ::nTARN100::iBufferUpdaterDispatcherPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedInputDeviceSupervisor)

public:
    tSimulatedInputDeviceSupervisor() noexcept;
    // Ends the producer thread; unregisters the refresh dispatcher.
    ~tSimulatedInputDeviceSupervisor() override;
    tSimulatedInputDeviceSupervisor(const tSimulatedInputDeviceSupervisor&) = delete;
    tSimulatedInputDeviceSupervisor& operator=(const tSimulatedInputDeviceSupervisor&) = delete;

    // -89000 for settings of another class, -50001 for settings that cannot be produced
    // (tSimulatedInputDeviceSettings::isProducible) or a pattern that cannot be; the refresh
    // dispatcher's registration errors (a name in use: -50001).
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    // With a streamPrimitiveID: -89000 when that primitive is no user-mode input stream, -50001
    // when its rate or finite record differs from the device's (see the settings).
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    void unlink(tStatus2& status) override;
    // 256 needs the description as in: -50001 when it is missing, its record size differs from
    // the pattern's or its buffer holds no whole record; -88703 when it is cut short.
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void dispatcherOperation1() override {}

    // Samples produced in the current run (published or not).
    u64 getProducedSamples() const noexcept { return _produced.load(std::memory_order_acquire); }
    // In the device's own numbering (firstSampleNumber for the stream's sample 0, modulo 2^64):
    // the next sample it will produce, and the oldest sample still intact in the buffer.
    u64 getNextSampleNumber() const noexcept
    {
        return _settings.firstSampleNumber + getProducedSamples();
    }
    u64 getOldestSampleNumber() const noexcept;
    const tSimulatedInputDeviceSettings& getSettings() const noexcept { return _settings; }

    // The refresh dispatcher's request: publish what was produced (reason 1) or take note that
    // the reader moved (reason 0). Called on the reading thread.
    void refresh(u32 reason, i32* status) noexcept override;

private:
    void _apply(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept override;
    void _takeDescription(::nGILL100::iControlParameterBlock* in, tStatus2& status) noexcept;
    void _runOne(std::unique_lock<std::mutex>& lock) noexcept override;
    u32 _releaseLinger() const noexcept override;
    void _endRun() noexcept;
    // Produces one run as planned (a tRunPlan of the source).
    void _run(const void* plan) noexcept;
    // Publishes samples written with statusCode; false when the stream refuses (cancelled).
    bool _publish(u64 samples, i32 statusCode) noexcept;
    // Publishes, before samples up to endSamples are written over unread ones, that they are
    // being written (the record's reserved end), the position staying as it is: a reader that
    // copies them meanwhile sees that it was lapped. False when the stream has gone.
    bool _reserve(u64 endSamples) noexcept;

    tSimulatedInputDeviceSettings _settings;
    tSamplePattern _pattern;

    std::atomic<u64> _produced{0};
    std::atomic<u64> _published{0};
    std::atomic<u64> _reserved{0}; // samples announced as being written (overwrite mode)

    // The refresh dispatcher registered under refreshDispatcherName, if any.
    tSimulatedRefreshRegistration _refreshRegistration;
};

} // namespace nTARNSIM100
