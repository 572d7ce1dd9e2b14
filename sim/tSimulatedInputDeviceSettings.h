// The settings of the simulated input device: what it produces, how fast, and what goes wrong.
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

// A broker class, "nTARNSIM100::tSimulatedInputDeviceSettings", served by a supervisor of
// kSupervisorClassName. Stored form: the framework's part, then every field below in
// declaration order (strings as strings, f64 as f64, u64 as u64, the rest as u32 or i32).
class TARN_SIM_EXPORT tSimulatedInputDeviceSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tSimulatedInputDeviceSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedInputDeviceSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    static constexpr const char* kClassName = "nTARNSIM100::tSimulatedInputDeviceSettings";
    static constexpr const char* kSupervisorClassName =
        "nTARNSIM100::tSimulatedInputDeviceSupervisor";
    static constexpr u64 kNever = ~u64{0};
    static constexpr u32 kNoPrimitiveID = 0xFFFFFFFFu;
    // The sample rates the device can pace (tSimulatedSignalLimits).
    static constexpr f64 kMinimumSampleRate = tSimulatedSignalLimits::kMinimumSampleRate;
    static constexpr f64 kMaximumSampleRate = tSimulatedSignalLimits::kMaximumSampleRate;

    // Whether the device can produce what these settings ask for: a sample rate within
    // [kMinimumSampleRate, kMaximumSampleRate] (free running or not, since the patterns use it),
    // a finite frequency, an amplitude within [-1, 1], and for a finite acquisition a sample
    // count below kNever, no more pretrigger samples than samples, and a last sample (trigger
    // plus post-trigger samples) below kNever. When not, whyNot (if given) names the first
    // setting at fault.
    bool isProducible(const char** whyNot = nullptr) const noexcept;

    // The stream, by runtime primitive ID, that the device serves; checked at build like every
    // primitive reference. When set, the device refuses at link (-50001) a stream whose sample
    // rate differs from its own (a paced device only: a free-running one has no rate), and a
    // finite stream whose sample count or pretrigger count differs from a finite device's, so
    // that the stream's time stamps and record end match what the device produces.
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

    tSimulatedInputDeviceSettings() noexcept = default;
    tSimulatedInputDeviceSettings(const tSimulatedInputDeviceSettings& other) noexcept;
    tSimulatedInputDeviceSettings& operator=(const tSimulatedInputDeviceSettings& other) noexcept;
    ~tSimulatedInputDeviceSettings() override;

    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // Records: channelCount values of rawType (a tDataType) in pattern.
    u32 channelCount = 4;
    u32 rawType = 4; // u32
    u32 pattern = tSamplePattern::kPatternCounter;
    f64 amplitude = 0.5;  // of full scale
    f64 frequency = 10.0; // Hz, sine and square
    u32 seed = 1;         // noise
    // Samples per second; with freeRunning set the device produces as fast as the buffer lets
    // it, at no particular rate.
    f64 sampleRate = 1000.0;
    u32 freeRunning = 0;
    // Samples written and published at a time; 0 chooses 5 ms worth (paced) or a sixteenth of
    // the buffer (free running).
    u32 samplesPerPublication = 0;
    // A finite acquisition stops for good after sampleCount samples (the reference trigger at
    // sample triggerSample, not before pretriggerSampleCount, plus the post-trigger samples when
    // pretriggerSampleCount is non-zero) and publishes finalStatus (positive).
    u32 continuous = 1;
    u64 sampleCount = 0;
    u32 pretriggerSampleCount = 0;
    u64 triggerSample = 0;
    i32 finalStatus = 1;
    // Faults: publish failStatus (negative) on reaching failAtSample; stop advancing, without
    // any status, at stallAtSample; never see the reference trigger.
    u64 failAtSample = kNever;
    i32 failStatus = kStatusSimulatedFailure;
    u64 stallAtSample = kNever;
    u32 triggerNever = 0;
    // After control 257 the device keeps its busy cell set this long before it lets go.
    u32 releaseLingerMilliseconds = 0;
    // A kernel-side dispatcher of this name (none when empty) serves the stream's buffer
    // updater proxy: each refresh publishes what was produced. With publishOnRefreshOnly the
    // device publishes nothing by itself except its final or failure status.
    std::string refreshDispatcherName;
    u32 publishOnRefreshOnly = 0;
    // See getPrimitiveReference; kNoPrimitiveID: the device checks no stream.
    u32 streamPrimitiveID = kNoPrimitiveID;
    // The device's own number of the stream's sample 0: the stream's sample n holds the
    // pattern's sample firstSampleNumber + n, counted modulo 2^64, so that a run can cross the
    // wrap of 64-bit sample numbers. The stream's positions still count from 0.
    u64 firstSampleNumber = 0;
};

} // namespace nTARNSIM100
