// The link through which open stream dispatcher channels reach their kernel-mode stream, which
// they may outlive.
#pragma once

#include "sim/tSimulatedDispatcherFault.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/iOutputStream.h"
#include "wold/base/types.h"

#include <condition_variable>
#include <mutex>

namespace nTARNSIM100 {

// Shared by a dispatcher registration and every channel opened on it; everything is guarded by
// mutex. A call is admitted only while the link is attached and not cancelled, and counts itself
// in inFlight until it has left the stream; changed is signalled when any of this changes, so
// that a slow reply's wait ends at a cancel or a detach and a drain sees the last call leave.
struct tSimulatedStreamDispatchLink
{
    // Set before the link is shared and never changed: the blocks' direction.
    bool inputDirection = true;
    std::mutex mutex;
    std::condition_variable changed;
    // Exactly one of the two is set while attached.
    ::nTARN100::iInputStream* input = nullptr;
    ::nTARN100::iOutputStream* output = nullptr;
    bool attached = false;
    bool cancelled = false;
    u32 inFlight = 0;
    tSimulatedDispatcherFault fault;
    u64 callsServed = 0; // calls that reached the stream (or its fault)
};

} // namespace nTARNSIM100
