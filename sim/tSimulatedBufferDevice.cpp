// The worker thread and run state shared by the simulated devices.
#include "sim/tSimulatedBufferDevice.h"

#include "sim/simStatus.h"
#include "sim/waitInSlices.h"

#include <chrono>

namespace nTARNSIM100 {

tSimulatedBufferDevice::~tSimulatedBufferDevice() = default;

void tSimulatedBufferDevice::_countControl(u32 code) noexcept
{
    if (code >= 1 && code <= 4)
        _controlCounts[code - 1].fetch_add(1);
}

void tSimulatedBufferDevice::_requestStart() noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (!_hasDescription || _state != kIdle)
        return; // started already since the last arm
    _state = kStarting;
    _runCount.fetch_add(1);
    _wake.notify_all();
}

void tSimulatedBufferDevice::_startThread(tStatus2& status) noexcept
{
    // Set before the thread exists, so the stream sees the buffer in use from the moment 256
    // returns; the thread clears it as its last access.
    _view.busyCells[0]->publish(1);
    tVirtualClock* const clock = tVirtualClock::active();
    const u64 ticket = clock != nullptr ? clock->reserveParticipant() : 0;
    _threadEnded.store(false);
    try {
        // The cell goes to the thread as an argument: the thread may first run after the
        // description is gone again.
        _thread =
            std::thread(&tSimulatedBufferDevice::_threadMain, this, _view.busyCells[0], ticket);
    } catch (...) {
        _threadEnded.store(true);
        if (clock != nullptr)
            clock->cancelReservation();
        _view.busyCells[0]->publish(0);
        _hasDescription = false;
        _view.clear();
        status.raise(kStatusOutOfMemory, "tarnsim", __FILE__, __LINE__);
    }
}

void tSimulatedBufferDevice::_release() noexcept
{
    bool join = false;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (!_hasDescription)
            return;
        _quit = true;
        _stopRun = true;
        _wake.notify_all();
        _wake.wait(lock, [this] { return _state != kRunning; });
        join = _releaseLinger() == 0;
    }
    if (join)
        _joinThread();
    std::lock_guard<std::mutex> publishGuard(_publishMutex);
    std::lock_guard<std::mutex> guard(_mutex);
    _running.store(false);
    _hasDescription = false;
    _stopRun = false;
    _view.clear();
}

void tSimulatedBufferDevice::_shutDown() noexcept
{
    _release();
    _joinThread();
}

void tSimulatedBufferDevice::_joinThread() noexcept
{
    if (!_thread.joinable())
        return;
    if (tVirtualClock* clock = tVirtualClock::active())
        clock->waitUntil(&_threadEnded, kNoDeadline, [this] { return _threadEnded.load(); });
    _thread.join();
}

bool tSimulatedBufferDevice::_runShouldEnd() const noexcept
{
    return _stopRun.load(std::memory_order_acquire);
}

bool tSimulatedBufferDevice::_waitUntil(u64 deadline) noexcept
{
    std::unique_lock<std::mutex> lock(_mutex);
    return waitInSlices(lock, _wake, deadline, [this] { return _stopRun.load(); });
}

void tSimulatedBufferDevice::_threadMain(::nTARN100::tSharedBusyCell* busy, u64 ticket) noexcept
{
    tVirtualClock* const clock = ticket != 0 ? tVirtualClock::active() : nullptr;
    if (clock != nullptr)
        clock->adoptParticipant(ticket);
    u32 linger = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _quit || _state == kStarting; });
            if (_quit) {
                linger = _releaseLinger();
                break;
            }
            _state = kRunning;
            _runOne(lock);
        }
        std::lock_guard<std::mutex> guard(_mutex);
        _state = kEnded;
        _wake.notify_all();
    }
    if (linger != 0 && clock != nullptr)
        clock->sleepUntil(clock->now() + u64{linger} * 1'000'000u);
    else if (linger != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(linger));
    // The last access to the stream's memory: afterwards the stream may free all of it.
    busy->publish(0);
    _threadEnded.store(true);
    if (clock != nullptr) {
        clock->wake(&_threadEnded);
        clock->removeParticipant();
    }
}

} // namespace nTARNSIM100
