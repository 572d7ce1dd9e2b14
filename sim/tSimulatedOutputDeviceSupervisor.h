// The simulated output device: a buffer updater dispatcher whose consumer thread drains an output
// stream's circular buffer, checks every record it takes and publishes the read position.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "sim/iSimulatedRefreshTarget.h"
#include "sim/simExport.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedBufferDevice.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedPrimitive.h"
#include "sim/tSimulatedRefreshRegistration.h"
#include "tarn/streams/iBufferUpdaterDispatcherPrimitiveSupervisor.h"
#include "tarn/streams/tBufferDescriptionBlock.h"
#include "wold/base/types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace nBRAE100 {
class tBufferPosition;
}

namespace nTARNSIM100 {

// Created by the framework under tSimulatedOutputDeviceSettings::kSupervisorClassName. It knows
// the stream only through what the stream hands it: the buffer description (control 256), the
// two position records at the addresses in it, and the busy cells. Of an output stream's
// description, word 9 is the read position, which is the device's own and published here, and
// word 10 the stream's write position, which the device only reads; word 13 set means that
// unwritten samples must not be consumed (no regeneration).
//
// Control 256 takes the description and starts the consumer thread, with busy cell A set for as
// long as the thread lives; busy cell B is set while a refresh of the stream's buffer updater
// proxy touches the read position. Control 1 ends a run in progress and arms: the read position
// goes back to sample 0 with no status, so that the stream can write the next run from sample 0
// before the start. Control 2 starts one run from sample 0. Control 3 ends the run in progress,
// leaving the read position where it was. The framework delivers 1 and 3 to the device and the
// stream, which forwards them: a second 1 before a start and a second 3 before an arm change
// nothing, nor does a second 2 before the next arm. Control 4 is ignored. Control 257 ends the
// thread; the thread clears busy cell A as its very last access to the stream's memory.
//
// A run consumes records paced at the sample rate (or free running), a piece at a time, and
// publishes the read position after each piece. With protection it never passes the stream's
// published write position (it waits for the stream); without, it runs on over the buffer's old
// contents. A finite run publishes its final status (positive) at its end, a failure publishes
// the failure status (negative) at its sample, a stall stops consuming without a status.
//
// With verifyRecords every consumed record n is compared with sample firstSampleNumber + n of the
// pattern (modulo 2^64; below, "sample n" means that one) and counted (tRecordCounts): fresh
// when it holds sample n; regenerated when it lay beyond the
// published write position and held the slot's earlier record (the buffer's old contents);
// missing when it held the slot's record of an earlier lap although the write position said it
// was written (the stream skipped it), or lay beyond the write position in a slot never written;
// corrupted otherwise (on the first lap a skipped record counts here, since the slot's earlier
// contents are unknown).
//
// Threads: the lifecycle and controls come from the framework's thread; the consumer thread and
// the refresh calls (from the writing thread) publish the read position under one mutex, so the
// position keeps exactly one publisher at a time.
class TARN_SIM_EXPORT tSimulatedOutputDeviceSupervisor
    : public tSimulatedPrimitive<::nTARN100::iBufferUpdaterDispatcherPrimitiveSupervisor>,
      public iSimulatedRefreshTarget,
      public tSimulatedBufferDevice
{
    NBECK_IDENTITY(tSimulatedOutputDeviceSupervisor,
                   ::nTARN100::iBufferUpdaterDispatcherPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedOutputDeviceSupervisor)

public:
    // What the records consumed in the current run held (see the class comment).
    struct tRecordCounts
    {
        u64 consumed = 0;
        u64 fresh = 0;
        u64 regenerated = 0;
        u64 missing = 0;
        u64 corrupted = 0;
    };

    tSimulatedOutputDeviceSupervisor() noexcept;
    // Ends the consumer thread; unregisters the refresh dispatcher.
    ~tSimulatedOutputDeviceSupervisor() override;
    tSimulatedOutputDeviceSupervisor(const tSimulatedOutputDeviceSupervisor&) = delete;
    tSimulatedOutputDeviceSupervisor& operator=(const tSimulatedOutputDeviceSupervisor&) = delete;

    // -89000 for settings of another class, -50001 naming the field for settings that cannot be
    // consumed (tSimulatedOutputDeviceSettings::isProducible); the refresh dispatcher's
    // registration errors (a name in use: -50001).
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    // With a streamPrimitiveID: -89000 when that primitive is no user-mode output stream, -50001
    // when it does not match the device (see the settings).
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    void unlink(tStatus2& status) override;
    // 256 needs the description as in: -50001 when it is missing or take() refuses it, and,
    // naming the field of nTARN100::tBufferDescriptionBlock, when its buffer holds no whole
    // number of records, word 12 or 19 is not 0 (an input stream's description), word 11 or 13
    // is neither 0 nor 1, the positions are misaligned or the same, or the busy cells are the
    // same; -88703 when it is cut short; -50352 when memory runs out.
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void dispatcherOperation1() override {}

    // Samples consumed in the current run (published or not).
    u64 getConsumedSamples() const noexcept { return _consumed.load(std::memory_order_acquire); }
    // In the device's own numbering (firstSampleNumber of the current run for the stream's
    // sample 0, modulo 2^64): the next sample it will take.
    u64 getNextSampleNumber() const noexcept
    {
        return _firstSampleNumber.load(std::memory_order_acquire) + getConsumedSamples();
    }
    tRecordCounts getRecordCounts() const noexcept;
    // True while a run consumes.
    bool isRunning() const noexcept { return _running.load(std::memory_order_acquire); }
    const tSimulatedOutputDeviceSettings& getSettings() const noexcept { return _settings; }

    // The refresh dispatcher's request: publish what was consumed (reason 1) or take note that
    // the stream published its write position (reason 0). Called on the writing thread.
    void refresh(u32 reason, i32* status) noexcept override;

private:
    // The pattern's records compared at a time.
    static constexpr u32 kVerifyBatch = 64;

    void _apply(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept override;
    void _takeDescription(::nGILL100::iControlParameterBlock* in, tStatus2& status) noexcept;
    void _runOne(std::unique_lock<std::mutex>& lock) noexcept override;
    u32 _releaseLinger() const noexcept override;
    bool _checkWords(const ::nTARN100::tBufferDescriptionBlock& description,
                     tStatus2& status) const noexcept;
    // Ends the run in progress; state becomes next.
    void _endRun(tRunState next) noexcept;
    void _arm() noexcept;
    // Consumes one run as planned (a tRunPlan of the source).
    void _run(const void* plan) noexcept;
    // Publishes samples consumed with statusCode; false when the stream refuses (cancelled).
    bool _publish(u64 samples, i32 statusCode) noexcept;
    // The stream's published write position, in whole records.
    u64 _writtenSamples() const noexcept;
    // Compares count records from sample first with the pattern; written is the write position
    // seen before they were taken.
    void _verify(u64 first, u64 count, u64 written) noexcept;
    bool _holdsSample(const u8* record, u64 sample) noexcept;

    tSimulatedOutputDeviceSettings _settings;
    tSamplePattern _pattern;
    // kVerifyBatch + 1 records of the pattern; the consumer thread's alone.
    std::vector<u8> _expected;

    std::atomic<u64> _consumed{0};
    std::atomic<u64> _firstSampleNumber{0}; // of the current run
    std::atomic<u64> _fresh{0};
    std::atomic<u64> _regenerated{0};
    std::atomic<u64> _missing{0};
    std::atomic<u64> _corrupted{0};

    // The refresh dispatcher registered under refreshDispatcherName, if any.
    tSimulatedRefreshRegistration _refreshRegistration;
};

} // namespace nTARNSIM100
