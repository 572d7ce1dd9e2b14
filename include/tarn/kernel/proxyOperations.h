// The operation codes of a stream proxy's calls to its kernel-side dispatcher.
#pragma once

#include "wold/base/types.h"

namespace nTARN100 {

// readSamples / writeSamples: move up to `count` records between the client's memory and the
// kernel-mode stream.
inline constexpr u32 kProxyOperationTransfer = 0;
// getAvailableSamples: how many records can be moved now.
inline constexpr u32 kProxyOperationAvailable = 1;

} // namespace nTARN100
