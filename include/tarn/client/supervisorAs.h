// A task's supervisors and their streams, seen as the interfaces a client uses.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/tTask.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/scaling/iInputScalingPrimitive.h"
#include "tarn/scaling/iOutputScalingPrimitive.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iBufferOutputStream.h"
#include "tarn/streams/iInputTransferStrategy.h"
#include "tarn/streams/iOutputTransferStrategy.h"
#include "tarn/streams/iTransferController.h"
#include "wold/base/types.h"

namespace nTARN100 {

// The supervisor of the primitive with this runtime primitive ID while the task is built. When
// there is none (no such primitive, or the task is not built) it raises kStatusUnknownName
// naming the ID and returns null. Does nothing and returns null when the status holds an error.
TARN_EXPORT ::nGILL100::iPrimitiveSupervisor*
findSupervisor(::nGILL100::tTask& task, u32 runtimePrimitiveID, tStatus2& status) noexcept;

// Raises kStatusWrongClass naming the ID and the supervisor class the task created for it: the
// primitive's supervisor does not offer the interface asked for.
TARN_EXPORT void raiseWrongSupervisor(const ::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                      tStatus2& status) noexcept;

// The supervisor of the primitive with this ID seen as T (an interface or class of it), or null
// when the task has no such supervisor or it is not a T. The task owns the supervisor: the
// pointer is valid until the task is torn down.
template <typename T>
T* supervisorAs(::nGILL100::tTask& task, u32 runtimePrimitiveID) noexcept
{
    return ::nBECK100::identityCast<T>(task.getSupervisor(runtimePrimitiveID));
}

// The same, reporting why there is none: kStatusUnknownName (findSupervisor) or
// kStatusWrongClass (raiseWrongSupervisor).
template <typename T>
T* supervisorAs(::nGILL100::tTask& task, u32 runtimePrimitiveID, tStatus2& status) noexcept
{
    ::nGILL100::iPrimitiveSupervisor* supervisor = findSupervisor(task, runtimePrimitiveID, status);
    if (supervisor == nullptr)
        return nullptr;
    T* view = ::nBECK100::identityCast<T>(supervisor);
    if (view == nullptr)
        raiseWrongSupervisor(task, runtimePrimitiveID, status);
    return view;
}

// The stream of the buffered input (output) stream primitive with this ID, through which the
// client reads (writes) samples; null with the status of supervisorAs when the primitive is not
// one. The supervisor owns the stream: valid until the task is torn down, never deleted.
TARN_EXPORT iBufferInputStream* inputStreamOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                              tStatus2& status) noexcept;
TARN_EXPORT iBufferOutputStream* outputStreamOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                                tStatus2& status) noexcept;

// The controller of the transfer strategy primitive with this ID (its settings are
// tTransferStrategyPrimitiveSettings), asked for with kControlGetTransferController: its
// iTransferController view, through which the time-out is set and the controller's other views
// are reached with identityCast. Null with kStatusWrongClass (naming the ID and the supervisor
// class) when the primitive is not a transfer strategy primitive or has no controller, or with
// the status of findSupervisor or of the control. The supervisor owns the controller: valid until
// the task is torn down, never deleted.
TARN_EXPORT iTransferController*
transferControllerOf(::nGILL100::tTask& task, u32 runtimePrimitiveID, tStatus2& status) noexcept;
// The same controller's read (write) view, through which a client reads (writes) N samples of
// the streams, raw or through its scaling strategy; kStatusWrongClass when the controller is not
// an input (output) one.
TARN_EXPORT iInputTransferStrategy* inputTransferOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                                    tStatus2& status) noexcept;
TARN_EXPORT iOutputTransferStrategy*
outputTransferOf(::nGILL100::tTask& task, u32 runtimePrimitiveID, tStatus2& status) noexcept;

// The primitive of the input (output) scaling primitive with this ID (its settings are
// tScalingPrimitiveSettings and its supervisor the one of that direction), asked for with
// kScalingPrimitiveControlGetPrimitive; through it the client runs transfers of a controller
// under the task's lock, scaled with the primitive's scalers. Null with kStatusWrongClass (naming
// the ID and the supervisor class) when the primitive is not a scaling primitive of that
// direction, or with the status of findSupervisor or of the control. The supervisor owns the
// primitive: valid until the task is torn down, never deleted.
TARN_EXPORT iInputScalingPrimitive*
inputScalingPrimitiveOf(::nGILL100::tTask& task, u32 runtimePrimitiveID, tStatus2& status) noexcept;
TARN_EXPORT iOutputScalingPrimitive* outputScalingPrimitiveOf(::nGILL100::tTask& task,
                                                              u32 runtimePrimitiveID,
                                                              tStatus2& status) noexcept;

} // namespace nTARN100
