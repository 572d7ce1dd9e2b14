// Runs one operation of a scaling primitive under the runtime facade's lock.
#pragma once

#include "cairn/iRuntimeFacade.h"
#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "tarn/frame/tStatusCode.h"

#include <type_traits>

namespace nTARN100 {

// The bracket of every scaling primitive operation: enter the facade's lock, run the operation,
// leave the lock with a status of its own and merge that into the operation's status (an error
// of the operation stays). Without a facade (the supervisor was not initialized) or when entry
// is refused, the operation does not run, the status receives kStatusRuntimeRefusedEntry (unless
// the facade put an error there already) and the result is 0.
class tRuntimeLockedCall
{
public:
    template <class tOperation>
    static std::invoke_result_t<tOperation&> run(::nGILL100::iRuntimeFacade* facade,
                                                 tStatus2& status, tOperation&& operation) noexcept
    {
        using tResult = std::invoke_result_t<tOperation&>;
        static_assert(std::is_nothrow_invocable_v<tOperation&>,
                      "an operation that throws would never leave the lock");
        if (status.isFatal())
            return tResult{};
        if (facade == nullptr || facade->enter(status) == 0) {
            if (status.isNotFatal())
                TARN_RAISE(status, kStatusRuntimeRefusedEntry);
            return tResult{};
        }
        const tResult result = operation();
        tStatus2 leaveStatus;
        facade->exit(leaveStatus);
        status.merge(leaveStatus);
        return result;
    }
};

} // namespace nTARN100
