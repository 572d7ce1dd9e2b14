// Tasks of a real buffered stream, its simulated device and a buffered transfer strategy, built
// through the task runtime, with the controller views the strategy hands out.
#pragma once

#include "cairn/tTask.h"
#include "moss/tStatus2.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "transfer/tBufferInputStreamTransferController.h"
#include "transfer/tBufferOutputStreamTransferController.h"

namespace nTransferTest {

inline constexpr u32 kStreamID = 1;
inline constexpr u32 kDeviceID = 2;
inline constexpr u32 kStrategyID = 3;
inline constexpr u32 kRecordBytes = 16; // four u32 channels, channel 0 a sample counter
inline constexpr u32 kLongWaitMs = 30000;

// The address that control code writes, read back from the strategy primitive of a task.
void* controlAddress(::nGILL100::tTask& task, u32 code, tStatus2& status);

class tBufferedInputTask
{
public:
    // A continuous device at rate when count is 0, else a finite free-running one of count
    // samples; a stream of bufferSamples records.
    tBufferedInputTask(u32 bufferSamples, u64 count, f64 rate = 1000.0);
    ~tBufferedInputTask();
    tBufferedInputTask(const tBufferedInputTask&) = delete;
    tBufferedInputTask& operator=(const tBufferedInputTask&) = delete;

    const tStatus2& getBuildStatus() const { return _buildStatus; }
    ::nGILL100::tTask& task() { return _task; }
    // The controller behind the views (null when the build failed).
    nTARN100::tBufferInputStreamTransferController* controller() { return _controller; }
    void start(tStatus2& status);
    // Polls the controller's acquired count until it reaches count (false after kLongWaitMs).
    bool waitForAcquired(u64 count);

private:
    tStatus2 _taskStatus;
    ::nGILL100::tTask _task;
    tStatus2 _buildStatus;
    nTARN100::tBufferInputStreamTransferController* _controller = nullptr;
};

class tBufferedOutputTask
{
public:
    explicit tBufferedOutputTask(u32 bufferSamples);
    ~tBufferedOutputTask();
    tBufferedOutputTask(const tBufferedOutputTask&) = delete;
    tBufferedOutputTask& operator=(const tBufferedOutputTask&) = delete;

    const tStatus2& getBuildStatus() const { return _buildStatus; }
    ::nGILL100::tTask& task() { return _task; }
    nTARN100::tBufferOutputStreamTransferController* controller() { return _controller; }

private:
    tStatus2 _taskStatus;
    ::nGILL100::tTask _task;
    tStatus2 _buildStatus;
    nTARN100::tBufferOutputStreamTransferController* _controller = nullptr;
};

} // namespace nTransferTest
