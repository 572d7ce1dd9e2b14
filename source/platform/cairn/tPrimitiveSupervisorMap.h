// The task's supervisors by runtime primitive ID.
#pragma once

#include "cairn/iPrimitiveSupervisorMap.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <vector>

namespace nGILL100 {

// Refers to the supervisors without owning them. Filled before the first link and cleared after
// the last unlink by one thread; getSupervisor may be called from any thread in between.
class TARN_PLATFORM_EXPORT tPrimitiveSupervisorMap final : public iPrimitiveSupervisorMap
{
public:
    tPrimitiveSupervisorMap() noexcept = default;
    tPrimitiveSupervisorMap(const tPrimitiveSupervisorMap&) = delete;
    tPrimitiveSupervisorMap& operator=(const tPrimitiveSupervisorMap&) = delete;
    ~tPrimitiveSupervisorMap() override;

    iPrimitiveSupervisor* getSupervisor(u32 runtimePrimitiveID, tStatus2& status) override;
    const iPrimitiveSettings* getSettings(u32 runtimePrimitiveID, tStatus2& status) override;

    // -50001 for a null supervisor or an ID already present, -50352 without memory; the map is
    // unchanged then. settings (may be null) must outlive the entry.
    void add(u32 runtimePrimitiveID, iPrimitiveSupervisor* supervisor, tStatus2& status) noexcept;
    void add(u32 runtimePrimitiveID, iPrimitiveSupervisor* supervisor,
             const iPrimitiveSettings* settings, tStatus2& status) noexcept;
    void clear() noexcept;
    u32 getCount() const noexcept { return static_cast<u32>(_entries.size()); }

private:
    struct tEntry
    {
        u32 runtimePrimitiveID;
        iPrimitiveSupervisor* supervisor;
        const iPrimitiveSettings* settings;
    };

    const tEntry* _find(u32 runtimePrimitiveID) const noexcept;

    std::vector<tEntry> _entries; // in the order added; tasks are small, so a linear search
};

} // namespace nGILL100
