// The user-mode settings of the stream a simulated device is linked to, whether that stream runs
// in user mode or as a kernel-mode stream of the simulated kernel counterpart.
#pragma once

#include "cairn/iPrimitiveSupervisorMap.h"
#include "moss/tStatus2.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "wold/base/types.h"

namespace nTARNSIM100 {

// The settings the primitive runtimePrimitiveID was built from when they are user-mode stream
// settings; for a kernel-mode stream, the settings its ring was made with. Null when the
// primitive is neither (the caller raises -89000) or the map reports an error.
const ::nTARN100::tBufferInputStreamUserModeSettings*
findLinkedInputStreamSettings(::nGILL100::iPrimitiveSupervisorMap& map, u32 runtimePrimitiveID,
                              tStatus2& status) noexcept;
const ::nTARN100::tBufferOutputStreamUserModeSettings*
findLinkedOutputStreamSettings(::nGILL100::iPrimitiveSupervisorMap& map, u32 runtimePrimitiveID,
                               tStatus2& status) noexcept;

} // namespace nTARNSIM100
