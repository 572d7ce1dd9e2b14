// Runs one stream operation of a supervisor inside its synchronizer.
#pragma once

#include "moss/tStatus2.h"
#include "streams/tBufferStreamSynchronizer.h"

#include <type_traits>

namespace nTARN100 {

// Every public stream operation of a buffered stream supervisor is the same bracket: enter the
// runtime's lock and the stream lock, run the operation, leave both, and merge what leaving
// reported into the operation's status (an error of the operation stays).
class tSupervisorSynchronizedCall
{
public:
    // The operation's result, or a value-initialised result (0) when entry was refused; then the
    // operation does not run and status holds the refusal.
    template <class tOperation>
    static std::invoke_result_t<tOperation&> run(tBufferStreamSynchronizer& synchronizer,
                                                 tStatus2& status, tOperation&& operation) noexcept
    {
        using tResult = std::invoke_result_t<tOperation&>;
        static_assert(std::is_nothrow_invocable_v<tOperation&>,
                      "an operation that throws would never leave the locks");
        if (synchronizer.enter(1, status) == 0)
            return tResult{};
        const tResult result = operation();
        tStatus2 leaveStatus;
        synchronizer.leave(1, leaveStatus);
        status.merge(leaveStatus);
        return result;
    }
};

} // namespace nTARN100
