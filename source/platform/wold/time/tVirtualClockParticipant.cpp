// Makes the calling thread a participant of the virtual clock for a scope.
#include "wold/time/tVirtualClockParticipant.h"

tVirtualClockParticipant::tVirtualClockParticipant(tVirtualClock* clock) noexcept : _clock(clock)
{
    if (_clock != nullptr)
        _clock->addParticipant();
}

tVirtualClockParticipant::~tVirtualClockParticipant()
{
    if (_clock != nullptr)
        _clock->removeParticipant();
}
