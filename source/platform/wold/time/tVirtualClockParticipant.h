// Makes the calling thread a participant of the virtual clock for a scope.
#pragma once

#include "wold/base/export.h"
#include "wold/time/tVirtualClock.h"

// Registers the constructing thread with the clock (by default the process clock, when virtual
// time is on; nothing at all in real time) and removes it again on destruction, on the same
// thread. While registered, virtual time passes only when this thread waits on the clock.
class TARN_PLATFORM_EXPORT tVirtualClockParticipant
{
public:
    tVirtualClockParticipant() noexcept : tVirtualClockParticipant(tVirtualClock::active()) {}
    explicit tVirtualClockParticipant(tVirtualClock* clock) noexcept;
    ~tVirtualClockParticipant();
    tVirtualClockParticipant(const tVirtualClockParticipant&) = delete;
    tVirtualClockParticipant& operator=(const tVirtualClockParticipant&) = delete;

    tVirtualClock* getClock() const noexcept { return _clock; }

private:
    tVirtualClock* _clock;
};
