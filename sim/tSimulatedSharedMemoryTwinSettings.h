// The settings of the simulated kernel side's twin of the shared memory primitive.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/tPrimitiveSettings.h"
#include "sim/simExport.h"
#include "wold/base/types.h"

namespace nTARNSIM100 {

// A broker class, "nTARNSIM100::tSimulatedSharedMemoryTwinSettings", served by a supervisor of
// kSupervisorClassName. Stored form: the framework's part, then size (u32).
class TARN_SIM_EXPORT tSimulatedSharedMemoryTwinSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tSimulatedSharedMemoryTwinSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedSharedMemoryTwinSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    static constexpr const char* kClassName = "nTARNSIM100::tSimulatedSharedMemoryTwinSettings";
    static constexpr const char* kSupervisorClassName =
        "nTARNSIM100::tSimulatedSharedMemoryTwinSupervisor";

    tSimulatedSharedMemoryTwinSettings() noexcept = default;
    tSimulatedSharedMemoryTwinSettings(const tSimulatedSharedMemoryTwinSettings& other) noexcept;
    tSimulatedSharedMemoryTwinSettings&
    operator=(const tSimulatedSharedMemoryTwinSettings& other) noexcept;
    ~tSimulatedSharedMemoryTwinSettings() override;

    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // The bytes of buffer memory this side expects its partner to share (not 0): an
    // announcement of any other size is refused.
    u32 size = 0;
};

} // namespace nTARNSIM100
