// Text form of a packed version.
#include "wold/version/tSSVersion.h"

#include <cstdio>

// Formats the unpacked fields with snprintf; the two-bit phase cannot index past the four letters,
// and a null buffer or zero capacity writes nothing.
void tSSVersion::toStringInterface(char* buffer, u32 capacity) const noexcept
{
    if (buffer == nullptr || capacity == 0)
        return;
    static constexpr char kPhaseLetters[] = {'d', 'a', 'b', 'f'};
    std::snprintf(buffer, capacity, "%u.%u.%u%c%u", getMajor(), getMinor(), getUpdate(),
                  kPhaseLetters[getPhase()], getBuild());
}
