// What the two digital directions share: the port-count refusals.
#pragma once

#include "frame/raiseStatus.h"
#include "moss/statusEntryNames.h"
#include "moss/tStatus2.h"
#include "scar/tGenericStatusDescription.h"

#include <cstddef>

namespace nTARN100 {

class tDigitalScalerSupport
{
public:
    // False, with code raised (usage 198: the number of ports), when there are more than
    // maximum ports.
    static bool checkPortCount(std::size_t ports, std::size_t maximum, i32 code, tStatus2& status,
                               const char* file, i32 line) noexcept
    {
        if (ports <= maximum)
            return true;
        tGenericStatusDescription description;
        description.set(kEntryPortCount, static_cast<u32>(ports));
        raiseStatus(status, code, file, line, &description);
        return false;
    }
};

} // namespace nTARN100
