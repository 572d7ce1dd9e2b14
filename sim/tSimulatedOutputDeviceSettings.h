// The settings of the simulated output device: what it expects to consume, how fast, and what
// goes wrong.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/tPrimitiveSettings.h"
#include "sim/simExport.h"
#include "sim/simStatus.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedSignalLimits.h"
#include "wold/base/types.h"

#include <string>

namespace nTARNSIM100 {

// A broker class, "nTARNSIM100::tSimulatedOutputDeviceSettings", served by a supervisor of
// kSupervisorClassName. Stored form: the framework's part, then every field below in
// declaration order (strings as strings, f64 as f64, u64 as u64, the rest as u32 or i32).
class TARN_SIM_EXPORT tSimulatedOutputDeviceSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tSimulatedOutputDeviceSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedOutputDeviceSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    static constexpr const char* kClassName = "nTARNSIM100::tSimulatedOutputDeviceSettings";
    static constexpr const char* kSupervisorClassName =
        "nTARNSIM100::tSimulatedOutputDeviceSupervisor";
    static constexpr u64 kNever = ~u64{0};
    static constexpr u32 kNoPrimitiveID = 0xFFFFFFFFu;
    // The sample rates the device can pace (tSimulatedSignalLimits).
    static constexpr f64 kMinimumSampleRate = tSimulatedSignalLimits::kMinimumSampleRate;
    static constexpr f64 kMaximumSampleRate = tSimulatedSignalLimits::kMaximumSampleRate;

    // Whether the device can consume what these settings ask for: a sample rate within
    // [kMinimumSampleRate, kMaximumSampleRate] (free running or not, since the patterns use it),
    // a finite frequency, an amplitude within [-1, 1], a record the pattern can describe, for a
    // finite generation a sample count below kNever, a positive final status, and a negative
    // failure status when a failure sample is set. When not, whyNot (if given) names the first
    // setting at fault.
    bool isProducible(const char** whyNot = nullptr) const noexcept;

    // The stream, by runtime primitive ID, that the device serves; checked at build like every
    // primitive reference. When set, the device refuses at link (-50001) an output stream whose
    // record size differs from the device's, or whose updater mode does not fit the device's
    // refresh dispatcher (mode 2 needs one of the stream's dispatcher name; a device that
    // publishes only when refreshed needs mode 2).
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

    tSimulatedOutputDeviceSettings() noexcept = default;
    tSimulatedOutputDeviceSettings(const tSimulatedOutputDeviceSettings& other) noexcept;
    tSimulatedOutputDeviceSettings& operator=(const tSimulatedOutputDeviceSettings& other) noexcept;
    ~tSimulatedOutputDeviceSettings() override;

    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // Records: channelCount values of rawType (a tDataType). With verifyRecords set, every
    // consumed record is compared with sample n of pattern (tSamplePattern) and counted as
    // fresh, regenerated, missing or corrupted (tSimulatedOutputDeviceSupervisor).
    u32 channelCount = 4;
    u32 rawType = 4; // u32
    u32 pattern = tSamplePattern::kPatternCounter;
    f64 amplitude = 0.5;  // of full scale
    f64 frequency = 10.0; // Hz, sine and square
    u32 seed = 1;         // noise
    u32 verifyRecords = 1;
    // Samples per second; with freeRunning set the device consumes as fast as the written data
    // lets it, at no particular rate.
    f64 sampleRate = 1000.0;
    u32 freeRunning = 0;
    // Samples consumed and published at a time; 0 chooses 5 ms worth (paced) or a sixteenth of
    // the buffer (free running).
    u32 samplesPerConsumption = 0;
    // A finite generation ends for good after sampleCount samples and publishes finalStatus
    // (positive) in the read position.
    u32 continuous = 1;
    u64 sampleCount = 0;
    i32 finalStatus = 1;
    // Faults: publish failStatus (negative) on reaching failAtSample; stop consuming, without any
    // status, at stallAtSample.
    u64 failAtSample = kNever;
    i32 failStatus = kStatusSimulatedFailure;
    u64 stallAtSample = kNever;
    // After control 257 the device keeps its busy cell set this long before it lets go.
    u32 releaseLingerMilliseconds = 0;
    // A kernel-side dispatcher of this name (none when empty) serves the stream's buffer
    // updater proxy: each refresh publishes what was consumed. With publishOnRefreshOnly the
    // device publishes nothing by itself except its final or failure status.
    std::string refreshDispatcherName;
    u32 publishOnRefreshOnly = 0;
    // See getPrimitiveReference; kNoPrimitiveID: the device checks no stream.
    u32 streamPrimitiveID = kNoPrimitiveID;
    // The device's own number of the stream's sample 0: with verifyRecords the stream's sample
    // n is expected to hold the pattern's sample firstSampleNumber + n, counted modulo 2^64, so
    // that a run can cross the wrap of 64-bit sample numbers. The stream's positions still count
    // from 0.
    u64 firstSampleNumber = 0;
};

} // namespace nTARNSIM100
