// The two busy cells a buffered stream shares with its dispatcher, and the wait for them.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/streams/tBufferDescriptionBlock.h"
#include "wold/base/types.h"

namespace nTARN100 {

// The dispatcher sets a cell while it uses the stream's buffer and clears it as its last access.
// The stream frees the buffer and the positions only after waitUntilPartnerLetGo, and the cells
// themselves after that.
class tSupervisorBusyCells
{
public:
    // The interval at which waitUntilPartnerLetGo looks at the cells again.
    static constexpr u64 kPollMilliseconds = 30;
    static constexpr u32 kCellCount = 2;

    tSupervisorBusyCells() noexcept = default;
    ~tSupervisorBusyCells() { free(); }
    tSupervisorBusyCells(const tSupervisorBusyCells&) = delete;
    tSupervisorBusyCells& operator=(const tSupervisorBusyCells&) = delete;

    // Makes both cells (cleared) where there are none yet; -50352 when memory runs out.
    void allocate(tStatus2& status) noexcept;
    // Frees both cells; only once the dispatcher let go of them.
    void free() noexcept;
    // Polls the cells every kPollMilliseconds until neither is set, without bound: a dispatcher
    // that never lets go keeps the buffer alive rather than having it freed under it.
    void waitUntilPartnerLetGo() const noexcept;
    // True while either cell is set.
    bool isPartnerInside() const noexcept;

    tSharedBusyCell* get(u32 index) const noexcept
    {
        return index < kCellCount ? _cells[index] : nullptr;
    }

private:
    tSharedBusyCell* _cells[kCellCount] = {nullptr, nullptr}; // owned, shared with the dispatcher
};

} // namespace nTARN100
