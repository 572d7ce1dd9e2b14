// Finding a linked stream's user-mode settings through the task's map.
#include "sim/linkedStreamSettings.h"

#include "sim/tSimulatedKernelInputStreamSupervisor.h"
#include "sim/tSimulatedKernelOutputStreamSupervisor.h"

namespace nTARNSIM100 {

namespace {

// Finds the ring settings of a linked stream by its runtime primitive ID, trying two sources in
// turn. The template first takes the settings the primitive was built from if they are of the
// user-mode class, and otherwise asks the primitive's supervisor for its ring settings. The two
// functions below only choose the class pair for their direction.
template <class tSettings, class tKernelStream>
const tSettings* findSettings(::nGILL100::iPrimitiveSupervisorMap& map, u32 runtimePrimitiveID,
                              tStatus2& status) noexcept
{
    const ::nGILL100::iPrimitiveSettings* settings = map.getSettings(runtimePrimitiveID, status);
    if (const auto* own = nBECK100::identityCast<tSettings>(settings))
        return own;
    // A kernel-mode stream was built from settings of another class, so the first cast gives null
    // and the search goes on here.
    const auto* kernel =
        nBECK100::identityCast<tKernelStream>(map.getSupervisor(runtimePrimitiveID, status));
    // Points at the supervisor's settings without copying them.
    return kernel != nullptr ? &kernel->getRingSettings() : nullptr;
}

} // namespace

const ::nTARN100::tBufferInputStreamUserModeSettings*
findLinkedInputStreamSettings(::nGILL100::iPrimitiveSupervisorMap& map, u32 runtimePrimitiveID,
                              tStatus2& status) noexcept
{
    return findSettings<::nTARN100::tBufferInputStreamUserModeSettings,
                        tSimulatedKernelInputStreamSupervisor>(map, runtimePrimitiveID, status);
}

const ::nTARN100::tBufferOutputStreamUserModeSettings*
findLinkedOutputStreamSettings(::nGILL100::iPrimitiveSupervisorMap& map, u32 runtimePrimitiveID,
                               tStatus2& status) noexcept
{
    return findSettings<::nTARN100::tBufferOutputStreamUserModeSettings,
                        tSimulatedKernelOutputStreamSupervisor>(map, runtimePrimitiveID, status);
}

} // namespace nTARNSIM100
