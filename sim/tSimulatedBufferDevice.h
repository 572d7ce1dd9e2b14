// What the simulated devices have in common as partners of a stream's buffer: the buffer as the
// stream described it, the worker thread that runs the device, its run state and counts.
#pragma once

#include "moss/tStatus2.h"
#include "sim/simExport.h"
#include "sim/tSimulatedBufferView.h"
#include "sim/tSimulatedWake.h"
#include "tarn/streams/tBufferDescriptionBlock.h"
#include "wold/base/types.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace nTARNSIM100 {

// A device takes the description (control 256), then startThread starts the worker with busy
// cell A set for as long as the thread lives; the thread waits for requestStart, runs the device
// through runOne, and ends when release asks it to, clearing busy cell A as its very last access
// to the stream's memory (after the device's release linger, when it has one).
//
// Threads: the lifecycle and controls come from the framework's thread and the run from the
// worker. With virtual time on, the worker is a participant of the virtual clock for its whole
// life (the starting thread reserves it, so the clock waits for the new thread), and every wait
// of the worker and of the lifecycle on the worker goes through the clock. _mutex guards the run
// state, the requests and the device's settings; _publishMutex keeps one publisher of the device's
// position at a time and guards the view while it is taken or given back.
class TARN_SIM_EXPORT tSimulatedBufferDevice
{
public:
    tSimulatedBufferDevice() noexcept = default;
    virtual ~tSimulatedBufferDevice();
    tSimulatedBufferDevice(const tSimulatedBufferDevice&) = delete;
    tSimulatedBufferDevice& operator=(const tSimulatedBufferDevice&) = delete;

    // How many runs have started since the description came.
    u32 getRunCount() const noexcept { return _runCount.load(std::memory_order_acquire); }
    // How often each of the controls 1 to 4 arrived, for tests of what the stream forwards.
    u32 getControlCount(u32 code) const noexcept
    {
        return code >= 1 && code <= 4 ? _controlCounts[code - 1].load() : 0;
    }

protected:
    enum tRunState : u32 {
        kIdle = 0, // armed or never started; the thread waits
        kStarting, // control 2 asked for a run
        kRunning,  // the thread runs the device
        kEnded,    // the run finished, failed, stalled or was ended; waits for an arm
    };

    // Called by the worker with _mutex held by lock and the state kRunning: takes what the run
    // needs, unlocks and runs. The lock may be given back locked or not.
    virtual void _runOne(std::unique_lock<std::mutex>& lock) noexcept = 0;
    // The device's release linger in milliseconds; called with _mutex held.
    virtual u32 _releaseLinger() const noexcept = 0;

    // Counts controls 1 to 4 for getControlCount.
    void _countControl(u32 code) noexcept;
    // Control 2: one run, unless there is no buffer or a run started since the last arm.
    void _requestStart() noexcept;
    // With the view taken and _mutex held: sets busy cell A and starts the worker; when the
    // thread cannot be made, clears the cell and the view again and raises -50352.
    void _startThread(tStatus2& status) noexcept;
    // Ends the worker and forgets the buffer; joins it unless the device lingers on release.
    void _release() noexcept;
    // _release, then waits for a lingering worker too.
    void _shutDown() noexcept;
    bool _runShouldEnd() const noexcept;
    // Waits (interruptibly) until deadline (simulatedNanoseconds' time, kNoDeadline for none) or
    // until the run is to end; false when it is.
    bool _waitUntil(u64 deadline) noexcept;
    // Joins the worker, if there is one; with virtual time on it first waits on the clock for
    // the worker's end, so that a lingering worker's virtual sleep can pass meanwhile.
    void _joinThread() noexcept;

    ::nTARN100::tBufferDescriptionBlock _description;
    tSimulatedBufferView _view; // the stream's buffer, positions and busy cells, from 256

    std::thread _thread;
    std::mutex _mutex; // guards the run state and the requests below
    tSimulatedWake _wake;
    tRunState _state = kIdle;
    bool _quit = false;
    std::atomic<bool> _stopRun{false}; // the current run is to end (set under _mutex)
    bool _hasDescription = false;
    std::mutex _publishMutex;          // one publisher of the device's position at a time
    std::atomic<bool> _running{false}; // a run is in progress (the refresh may publish)
    std::atomic<u32> _runCount{0};
    std::atomic<u32> _controlCounts[4] = {0, 0, 0, 0};
    // The worker has made its last access (set by the worker, then the clock is woken on it).
    std::atomic<bool> _threadEnded{true};

private:
    // ticket: the worker's participant ticket of the virtual clock (0 in real time).
    void _threadMain(::nTARN100::tSharedBusyCell* busy, u64 ticket) noexcept;
};

} // namespace nTARNSIM100
