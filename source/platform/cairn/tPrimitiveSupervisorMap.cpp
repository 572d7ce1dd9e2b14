// The task's supervisors by runtime primitive ID.
#include "cairn/tPrimitiveSupervisorMap.h"

#include "cairn/runtimeStatus.h"

namespace nGILL100 {

// Answers lookups by runtime primitive ID from a plain vector. Both getters go through _find and
// return null, without raising, for an unknown ID. add uses the same search to refuse duplicates,
// so an ID has at most one entry and the first hit is the only one.
tPrimitiveSupervisorMap::~tPrimitiveSupervisorMap() = default;

// The result points into the vector and holds only until the next add or clear, so callers use it
// at once.
const tPrimitiveSupervisorMap::tEntry*
tPrimitiveSupervisorMap::_find(u32 runtimePrimitiveID) const noexcept
{
    for (const tEntry& entry : _entries)
        if (entry.runtimePrimitiveID == runtimePrimitiveID)
            return &entry;
    return nullptr;
}

iPrimitiveSupervisor* tPrimitiveSupervisorMap::getSupervisor(u32 runtimePrimitiveID,
                                                             tStatus2& status)
{
    if (status.isFatal())
        return nullptr;
    const tEntry* entry = _find(runtimePrimitiveID);
    return entry != nullptr ? entry->supervisor : nullptr;
}

const iPrimitiveSettings* tPrimitiveSupervisorMap::getSettings(u32 runtimePrimitiveID,
                                                               tStatus2& status)
{
    if (status.isFatal())
        return nullptr;
    const tEntry* entry = _find(runtimePrimitiveID);
    return entry != nullptr ? entry->settings : nullptr;
}

void tPrimitiveSupervisorMap::add(u32 runtimePrimitiveID, iPrimitiveSupervisor* supervisor,
                                  tStatus2& status) noexcept
{
    add(runtimePrimitiveID, supervisor, nullptr, status);
}

void tPrimitiveSupervisorMap::add(u32 runtimePrimitiveID, iPrimitiveSupervisor* supervisor,
                                  const iPrimitiveSettings* settings, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // When both arguments are bad, the supervisor is the field that gets named.
    if (supervisor == nullptr || _find(runtimePrimitiveID) != nullptr) {
        NGILL_RAISE_INVALID(status, "nGILL100::tPrimitiveSupervisorMap",
                            supervisor == nullptr ? "supervisor" : "runtimePrimitiveID");
        return;
    }
    // push_back may throw and add is noexcept, so an escaping exception would end the process.
    try {
        _entries.push_back(tEntry{runtimePrimitiveID, supervisor, settings});
    } catch (...) {
        NGILL_RAISE(status, kStatusOutOfMemory);
    }
}

void tPrimitiveSupervisorMap::clear() noexcept
{
    _entries.clear();
}

} // namespace nGILL100
