// Busy cells shared with the dispatcher: allocation and the wait until the dispatcher let go.
#include "streams/tSupervisorBusyCells.h"

#include "wold/memory/platformNew.h"
#include "wold/time/tTimerTimeWasterSleep.h"

namespace nTARN100 {

// Creates, polls and releases the cells. A null cell counts as not set, so the wait also works
// before allocate or after a partial one, and a repeated allocate fills only the gaps.
void tSupervisorBusyCells::allocate(tStatus2& status) noexcept
{
    for (tSharedBusyCell*& cell : _cells)
        if (cell == nullptr)
            cell = platformNew<tSharedBusyCell>(&status.codeRef());
}

void tSupervisorBusyCells::free() noexcept
{
    for (tSharedBusyCell*& cell : _cells)
        platformDelete(cell);
}

bool tSupervisorBusyCells::isPartnerInside() const noexcept
{
    for (const tSharedBusyCell* cell : _cells)
        if (cell != nullptr && cell->read() != 0)
            return true;
    return false;
}

void tSupervisorBusyCells::waitUntilPartnerLetGo() const noexcept
{
    const tTimerTimeWasterSleep sleeper;
    while (isPartnerInside()) {
        // A fresh code each round, dropped because this wait has no status; only the cells end it.
        i32 code = 0;
        sleeper.sleep(kPollMilliseconds, tTimerTimeUnit::kMilliseconds, &code);
    }
}

} // namespace nTARN100
