// The control codes of a task and of its primitives, by name, for clients and supervisors.
#pragma once

#include "cairn/iPrimitiveSupervisor.h"
#include "tarn/streams/iBufferUpdaterDispatcherPrimitiveSupervisor.h"
#include "wold/base/types.h"

namespace nTARN100 {

// The lifecycle codes a task delivers to every primitive (tTask::control), in the order a run
// uses them: arm, start, then stop and disarm. A buffered input stream forwards arm and start to
// its dispatcher, so a client sends them to the whole task, never to the device alone.
inline constexpr u32 kControlArm = ::nGILL100::iPrimitiveSupervisor::kControlArm;
inline constexpr u32 kControlStart = ::nGILL100::iPrimitiveSupervisor::kControlStart;
inline constexpr u32 kControlStop = ::nGILL100::iPrimitiveSupervisor::kControlStop;
inline constexpr u32 kControlDisarm = ::nGILL100::iPrimitiveSupervisor::kControlDisarm;

// Between a buffered stream and its dispatcher: the stream sends them itself while the task is
// built and torn down (the buffer description at reserveResource, the buffer back at
// releaseResource). A client never sends them.
inline constexpr u32 kControlDescribeBuffer =
    iBufferUpdaterDispatcherPrimitiveSupervisor::kControlDescribeBuffer;
inline constexpr u32 kControlReleaseBuffer =
    iBufferUpdaterDispatcherPrimitiveSupervisor::kControlReleaseBuffer;

// Asked of a transfer strategy supervisor (tTask::controlPrimitive with an output block): 256
// writes the address of the controller's iTransferController view, 257 that of its
// iInputTransferStrategy or iOutputTransferStrategy view.
inline constexpr u32 kControlGetTransferController = 256;
inline constexpr u32 kControlGetTransferStrategy = 257;

// Asked of a scaling primitive supervisor: writes the address of its primitive.
inline constexpr u32 kScalingPrimitiveControlGetPrimitive = 256;

} // namespace nTARN100
