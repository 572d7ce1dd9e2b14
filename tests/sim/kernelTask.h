// A kernel task of the simulated kernel counterpart: a simulated device and a kernel-mode stream
// over the library's ring, built through the task runtime, and the raw transport to reach it.
#pragma once

#include "cairn/tTask.h"
#include "moss/tStatus2.h"
#include "sim/tSimulatedKernelInputStreamSupervisor.h"
#include "sim/tSimulatedKernelOutputStreamSupervisor.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/kernel/tBufferOutputStreamKernelModeSettings.h"
#include "wold/lib/iLib.h"

#include <functional>
#include <string>

namespace nKernelSimTest {

inline constexpr u32 kStreamID = 11;
inline constexpr u32 kDeviceID = 12;
inline constexpr u32 kDispatcherID = 13;
inline constexpr u32 kChannels = 4; // u32 counters: 16-byte records
inline constexpr u32 kRecordBytes = 16;
inline constexpr u32 kLongWaitMs = 30000;

// Input: a continuous counter device at rate (free running when rate is 0) into a kernel-mode
// stream of bufferRecords; parameters is the stream's key list.
nTARN100::tBufferInputStreamKernelModeSettings kernelInputSettings(u32 bufferRecords,
                                                                   const std::string& parameters);

class tKernelInputTask
{
public:
    // more adds primitives (a dispatcher) before the build.
    tKernelInputTask(u32 bufferRecords, f64 rate,
                     const std::function<void(tKernelInputTask&)>& more = {});
    ~tKernelInputTask();
    tKernelInputTask(const tKernelInputTask&) = delete;
    tKernelInputTask& operator=(const tKernelInputTask&) = delete;

    const tStatus2& getBuildStatus() const { return _buildStatus; }
    ::nGILL100::tTask& task() { return _task; }
    nTARNSIM100::tSimulatedKernelInputStreamSupervisor& stream() { return *_stream; }
    void start(tStatus2& status);

private:
    tStatus2 _taskStatus;
    ::nGILL100::tTask _task;
    tStatus2 _buildStatus;
    nTARNSIM100::tSimulatedKernelInputStreamSupervisor* _stream = nullptr;
};

class tKernelOutputTask
{
public:
    // A device consuming at 20000 records per second.
    explicit tKernelOutputTask(u32 bufferRecords,
                               const std::function<void(tKernelOutputTask&)>& more = {});
    ~tKernelOutputTask();
    tKernelOutputTask(const tKernelOutputTask&) = delete;
    tKernelOutputTask& operator=(const tKernelOutputTask&) = delete;

    const tStatus2& getBuildStatus() const { return _buildStatus; }
    ::nGILL100::tTask& task() { return _task; }
    nTARNSIM100::tSimulatedKernelOutputStreamSupervisor& stream() { return *_stream; }
    nTARNSIM100::tSimulatedOutputDeviceSupervisor& device() { return *_device; }

private:
    tStatus2 _taskStatus;
    ::nGILL100::tTask _task;
    tStatus2 _buildStatus;
    nTARNSIM100::tSimulatedKernelOutputStreamSupervisor* _stream = nullptr;
    nTARNSIM100::tSimulatedOutputDeviceSupervisor* _device = nullptr;
};

// The kernel counterpart as a client loads it (libLoad kind 1), for the test's life.
iLib& kernelTransport();

} // namespace nKernelSimTest
