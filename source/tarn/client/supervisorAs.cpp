// Finding a task's supervisors and streams by runtime primitive ID, with errors that name it.
#include "tarn/client/supervisorAs.h"
#include "cairn/iPrimitiveSettings.h"
#include "frame/raiseStatus.h"
#include "moss/statusEntryNames.h"
#include "scar/tGenericStatusDescription.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"

namespace nTARN100 {

namespace {

// The supervisor class name the task holds for the primitive, or null when it has none.
const char* supervisorClassNameOf(const ::nGILL100::tTask& task, u32 runtimePrimitiveID) noexcept
{
    for (u32 index = 0; index < task.getPrimitiveCount(); ++index) {
        const ::nGILL100::iPrimitiveSettings* settings = task.getSettings(index);
        if (settings != nullptr && settings->getRuntimePrimitiveID() == runtimePrimitiveID)
            return task.getSupervisorClassName(index);
    }
    return nullptr;
}

} // namespace

::nGILL100::iPrimitiveSupervisor* findSupervisor(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                                 tStatus2& status) noexcept
{
    if (status.isFatal())
        return nullptr;
    ::nGILL100::iPrimitiveSupervisor* supervisor = task.getSupervisor(runtimePrimitiveID);
    if (supervisor == nullptr) {
        tGenericStatusDescription description;
        description.setAttributeAndCorrespondingValue(kEntryRuntimePrimitiveID, runtimePrimitiveID);
        TARN_RAISE_WITH(status, kStatusUnknownName, &description);
    }
    return supervisor;
}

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
    return supervisor != nullptr ? supervisor->getBufferInputStreamPtr(status) : nullptr;
}

iBufferOutputStream* outputStreamOf(::nGILL100::tTask& task, u32 runtimePrimitiveID,
                                    tStatus2& status) noexcept
{
    auto* supervisor =
        supervisorAs<iBufferOutputStreamPrimitiveSupervisor>(task, runtimePrimitiveID, status);
    return supervisor != nullptr ? supervisor->getBufferOutputStreamPtr(status) : nullptr;
}

} // namespace nTARN100
