// Finding a task's supervisors and streams by runtime primitive ID, with errors that name it.
#include "tarn/client/supervisorAs.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "frame/raiseStatus.h"
#include "moss/statusEntryNames.h"
#include "scaling/tScalingPrimitiveSupervisor.h"
#include "scar/tGenericStatusDescription.h"
#include "tarn/client/controlCodes.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <cstdint>

namespace nTARN100 {

namespace {

// The index of the primitive in the task, or the primitive count when it has none.
u32 indexOf(const ::nGILL100::tTask& task, u32 runtimePrimitiveID) noexcept
{
    u32 index = 0;
    // A primitive without settings is passed over, and the first match ends the search. With three
    // primitives and no match the loop ends at 3, so the result is an index only while it is below
    // the count.
    for (; index < task.getPrimitiveCount(); ++index) {
        const ::nGILL100::iPrimitiveSettings* settings = task.getSettings(index);
        if (settings != nullptr && settings->getRuntimePrimitiveID() == runtimePrimitiveID)
            break;
    }
    return index;
}

// The supervisor class name the task holds for the primitive, or null when it has none.
const char* supervisorClassNameOf(const ::nGILL100::tTask& task, u32 runtimePrimitiveID) noexcept
{
    const u32 index = indexOf(task, runtimePrimitiveID);
    // For an unknown ID indexOf returns the count itself, and asking the task for a name there
    // would go one past its last primitive.
    return index < task.getPrimitiveCount() ? task.getSupervisorClassName(index) : nullptr;
}

} // namespace

::nGILL100::iPrimitiveSupervisor* findSupervisor(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                                 tStatus2& status) noexcept
{
    // An earlier error stays as it is: the caller gets null and the status keeps the first
    // failure.
    if (status.isFatal())
        return nullptr;
    ::nGILL100::iPrimitiveSupervisor* supervisor = task.getSupervisor(runtimePrimitiveID);
    // The ID goes into the description, so the error tells which of the task's primitives was
    // asked for.
    if (supervisor == nullptr) {
        tGenericStatusDescription description;
        description.setAttributeAndCorrespondingValue(kEntryRuntimePrimitiveID, runtimePrimitiveID);
        TARN_RAISE_WITH(status, kStatusUnknownName, &description);
    }
    return supervisor;
}

// Reports a primitive that was found but is not of the kind asked for. The class name the task
// holds for it goes along with the ID, so the error shows what stands in the expected supervisor's
// place.
void raiseWrongSupervisor(const ::nGILL100::tTask& task, u32 runtimePrimitiveID,
                          tStatus2& status) noexcept
{
    tGenericStatusDescription description;
    description.setAttributeAndCorrespondingValue(kEntryRuntimePrimitiveID, runtimePrimitiveID);
    description.setText(kEntryClass, supervisorClassNameOf(task, runtimePrimitiveID));
    TARN_RAISE_WITH(status, kStatusWrongClass, &description);
}

iBufferInputStream* inputStreamOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                  tStatus2& status) noexcept
{
    auto* supervisor =
        supervisorAs<iBufferInputStreamPrimitiveSupervisor>(task, runtimePrimitiveID, status);
    // The stream is asked for only through a supervisor that supervisorAs returned; a null from
    // there goes straight back, with the status left as that call set it.
    return supervisor != nullptr ? supervisor->getBufferInputStreamPtr(status) : nullptr;
}

iBufferOutputStream* outputStreamOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                    tStatus2& status) noexcept
{
    auto* supervisor =
        supervisorAs<iBufferOutputStreamPrimitiveSupervisor>(task, runtimePrimitiveID, status);
    return supervisor != nullptr ? supervisor->getBufferOutputStreamPtr(status) : nullptr;
}

// Works in three steps whose order matters: the ID must have a supervisor, its settings must be
// those of a transfer strategy, and only then is the control code sent. The answer is the
// controller's address, written as a number into a small block.
iTransferController* transferControllerOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                          tStatus2& status) noexcept
{
    // Only the existence check and its kStatusUnknownName are wanted here. The pointer is not
    // kept, because the controller is fetched through the task's control call.
    if (findSupervisor(task, runtimePrimitiveID, status) == nullptr)
        return nullptr;
    // Only a transfer strategy primitive is asked: to others the code means something else (a
    // buffered stream's dispatcher takes 256 for the buffer description).
    const u32 index = indexOf(task, runtimePrimitiveID);
    if (::nBECK100::identityCast<tTransferStrategyPrimitiveSettings>(task.getSettings(index)) ==
        nullptr) {
        raiseWrongSupervisor(task, runtimePrimitiveID, status);
        return nullptr;
    }
    ::nGILL100::tFixedSizeControlParameterBlock out(sizeof(u64), status);
    // The block has room for exactly one u64. It is rewound so that the read starts at the address
    // just written, and the single status check after the read covers the block's construction,
    // the control call and the read together.
    task.controlPrimitive(runtimePrimitiveID, kControlGetTransferController, nullptr, &out, status);
    out.rewind();
    const u64 address = out.readU64(status);
    if (status.isFatal())
        return nullptr;
    // A control call that succeeds but leaves zero is reported as a wrong class, so the caller
    // does not get null without an error.
    if (address == 0) {
        raiseWrongSupervisor(task, runtimePrimitiveID, status);
        return nullptr;
    }
    // Going through uintptr_t gives the number the width of a pointer before it becomes one.
    return reinterpret_cast<iTransferController*>(static_cast<std::uintptr_t>(address));
}

namespace {

// Shared by the input and output lookups, which differ only in the interface they want from the
// same controller.
template <typename tView>
tView* transferViewOf(::nGILL100::tTask& task, u32 runtimePrimitiveID, tStatus2& status) noexcept
{
    iTransferController* controller = transferControllerOf(task, runtimePrimitiveID, status);
    if (controller == nullptr)
        return nullptr;
    // That the primitive is a transfer strategy says nothing about its direction; this cast
    // settles it. An output strategy asked for as input gives null here and is reported with its
    // own class name.
    auto* view = ::nBECK100::identityCast<tView>(controller);
    if (view == nullptr)
        raiseWrongSupervisor(task, runtimePrimitiveID, status);
    return view;
}

} // namespace

iInputTransferStrategy* inputTransferOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                        tStatus2& status) noexcept
{
    return transferViewOf<iInputTransferStrategy>(task, runtimePrimitiveID, status);
}

iOutputTransferStrategy* outputTransferOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                          tStatus2& status) noexcept
{
    return transferViewOf<iOutputTransferStrategy>(task, runtimePrimitiveID, status);
}

namespace {

// The address control 256 writes, from a scaling primitive whose supervisor is a tSupervisor
// only: to other primitives the code means something else.
template <class tSupervisor>
typename tSupervisor::tPrimitive::tInterface*
scalingPrimitiveOf(::nGILL100::tTask& task, u32 runtimePrimitiveID, tStatus2& status) noexcept
{
    ::nGILL100::iPrimitiveSupervisor* supervisor = findSupervisor(task, runtimePrimitiveID, status);
    if (supervisor == nullptr)
        return nullptr;
    const u32 index = indexOf(task, runtimePrimitiveID);
    // Both tests are needed. The settings show that the primitive is a scaling one, for which the
    // control code means its primitive's address; the supervisor's class shows which direction it
    // has. Without the second test, an output primitive's address could be returned as an input
    // interface.
    if (::nBECK100::identityCast<tScalingPrimitiveSettings>(task.getSettings(index)) == nullptr ||
        ::nBECK100::identityCast<tSupervisor>(supervisor) == nullptr) {
        raiseWrongSupervisor(task, runtimePrimitiveID, status);
        return nullptr;
    }
    ::nGILL100::tFixedSizeControlParameterBlock out(sizeof(u64), status);
    task.controlPrimitive(runtimePrimitiveID, kScalingPrimitiveControlGetPrimitive, nullptr, &out,
                          status);
    out.rewind();
    const u64 address = out.readU64(status);
    // Checked before the address is looked at, since after a failed control call or read its value
    // means nothing.
    if (status.isFatal())
        return nullptr;
    if (address == 0) {
        raiseWrongSupervisor(task, runtimePrimitiveID, status);
        return nullptr;
    }
    // A bare address carries no type that could be checked here. That it points to a tInterface
    // rests on the supervisor test above, so that test and this cast must name the same
    // tSupervisor.
    return reinterpret_cast<typename tSupervisor::tPrimitive::tInterface*>(
        static_cast<std::uintptr_t>(address));
}

} // namespace

// An output scaling primitive has a supervisor of the other template instance, so asking for it
// here ends in kStatusWrongClass.
iInputScalingPrimitive* inputScalingPrimitiveOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                                tStatus2& status) noexcept
{
    return scalingPrimitiveOf<tScalingPrimitiveSupervisor<tInputScalingPrimitive>>(
        task, runtimePrimitiveID, status);
}

iOutputScalingPrimitive* outputScalingPrimitiveOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                                  tStatus2& status) noexcept
{
    return scalingPrimitiveOf<tScalingPrimitiveSupervisor<tOutputScalingPrimitive>>(
        task, runtimePrimitiveID, status);
}

} // namespace nTARN100
