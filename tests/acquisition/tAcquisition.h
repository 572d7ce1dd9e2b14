// A task of one input stream and one simulated input device, built through the task runtime, and
// the helpers the acquisition tests read it with.
#pragma once

#include "cairn/tTask.h"
#include "fell/tArrayWriter.h"
#include "input/tBufferInputStreamUserModeSupervisor.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "sim/tSimulatedInputDeviceSupervisor.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/iBufferInputStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace nAcquisitionTest {

using nTARN100::tReadLocation;

inline constexpr u32 kStreamID = 1;
inline constexpr u32 kDeviceID = 2;
inline constexpr u32 kChannels = 4; // of u32: 16-byte records
inline constexpr u32 kRecordBytes = 16;
inline constexpr u32 kLongWaitMs = 30000; // generous: never reached on a working stream

// Stream settings for the device kDeviceID, records of kRecordBytes.
nTARN100::tBufferInputStreamUserModeSettings makeStream(u32 bufferSamples);
// A continuous counter device of kChannels u32 channels at 1000 samples per second.
nTARNSIM100::tSimulatedInputDeviceSettings makeDevice();
// The same device, finite, free running: count samples as fast as the buffer allows.
nTARNSIM100::tSimulatedInputDeviceSettings makeFiniteDevice(u64 count);
// Both settings made consistent for a finite record with pretrigger samples.
void makeFinite(nTARN100::tBufferInputStreamUserModeSettings& stream,
                nTARNSIM100::tSimulatedInputDeviceSettings& device, u64 count, u32 pretrigger);

class tAcquisition
{
public:
    tAcquisition(const nTARN100::tBufferInputStreamUserModeSettings& stream,
                 const nTARNSIM100::tSimulatedInputDeviceSettings& device);

    // The task's build status (the tests assert on it).
    const tStatus2& getBuildStatus() const { return _buildStatus; }
    nGILL100::tTask& task() { return _task; }
    nTARN100::iBufferInputStream& stream() { return *_stream; }
    nTARN100::tBufferInputStreamUserModeSupervisor& supervisor() { return *_supervisor; }
    nTARNSIM100::tSimulatedInputDeviceSupervisor& device() { return *_device; }

    // Arm and start (through the task, so that both primitives get both controls).
    void start(tStatus2& status);
    void stop(tStatus2& status);

    struct tRead
    {
        u32 count = 0;
        tStatus2 status;
        std::vector<u8> bytes;
        // The counter value of channel 0 of record k.
        u32 sample(u32 k) const;
    };
    tRead read(u32 count, tReadLocation::tReference reference, i32 offset, u32 timeoutMs,
               nTARN100::iStreamAttributes* attributes = nullptr);
    // Polls the acquired sample count until it reaches count (false after kLongWaitMs).
    bool waitForAcquired(u64 count);

private:
    tStatus2 _taskStatus;
    nGILL100::tTask _task;
    tStatus2 _buildStatus;
    nTARN100::iBufferInputStream* _stream = nullptr;
    nTARN100::tBufferInputStreamUserModeSupervisor* _supervisor = nullptr;
    nTARNSIM100::tSimulatedInputDeviceSupervisor* _device = nullptr;
};

// The numbered entry of a status description as a number (0 when absent).
i64 entryValue(const tStatus2& status, u32 number);

} // namespace nAcquisitionTest
