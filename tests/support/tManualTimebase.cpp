// A timebase source for tests: a counter that steps, goes back or stalls on command.
#include "support/tManualTimebase.h"

#include "wold/time/tTimerTimebaseEfficient.h"

// The body runs after the initialiser list has set the counter and anchor, so whoever reads
// through the newly installed source finds a complete one.
tManualTimebase::tManualTimebase(u64 initialCounter, bool running)
    : _base(initialCounter), _anchor(tClock::now()), _running(running), _previous(nullptr)
{
    _previous = tTimerTimebaseEfficient::setSourceForTest(this);
}

tManualTimebase::~tManualTimebase()
{
    // Nested instances have to end in reverse order of creation, since each puts back the source
    // it found.
    tTimerTimebaseEfficient::setSourceForTest(_previous);
}

u64 tManualTimebase::_valueLocked() const noexcept
{
    if (!_running)
        return _base;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(tClock::now() - _anchor).count();
    const u64 advance = static_cast<u64>(elapsed);
    // Compares before adding, so the sum cannot wrap: with _base 5 below the top and advance 10,
    // the result is all ones.
    return _base > ~u64{0} - advance ? ~u64{0} : _base + advance;
}

void tManualTimebase::_setLocked(u64 nanoseconds) noexcept
{
    _base = nanoseconds;
    _anchor = tClock::now();
}

u64 tManualTimebase::getCounterValue() const noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _valueLocked();
}

void tManualTimebase::setCounter(u64 nanoseconds)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _setLocked(nanoseconds);
}

void tManualTimebase::stepForward(u64 nanoseconds)
{
    std::lock_guard<std::mutex> guard(_mutex);
    // Reads through _valueLocked because getCounterValue would lock the non-recursive mutex again.
    const u64 now = _valueLocked();
    _setLocked(now > ~u64{0} - nanoseconds ? ~u64{0} : now + nanoseconds);
}

void tManualTimebase::stepBack(u64 nanoseconds)
{
    std::lock_guard<std::mutex> guard(_mutex);
    const u64 now = _valueLocked();
    _setLocked(now < nanoseconds ? 0 : now - nanoseconds);
}

void tManualTimebase::stall()
{
    std::lock_guard<std::mutex> guard(_mutex);
    // Folds in the elapsed time while _running is still true; clearing the flag first would lose
    // it.
    _setLocked(_valueLocked());
    _running = false;
}

void tManualTimebase::resume()
{
    std::lock_guard<std::mutex> guard(_mutex);
    // Moves the anchor to now, so the stalled time is not counted.
    _setLocked(_valueLocked());
    _running = true;
}

bool tManualTimebase::isStalled() const
{
    std::lock_guard<std::mutex> guard(_mutex);
    return !_running;
}
