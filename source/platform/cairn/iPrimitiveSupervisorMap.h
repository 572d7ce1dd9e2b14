// How a primitive finds the supervisors of its partners: by runtime primitive ID.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nGILL100 {

class iPrimitiveSettings;
class iPrimitiveSupervisor;

class TARN_PLATFORM_EXPORT iPrimitiveSupervisorMap
{
public:
    virtual ~iPrimitiveSupervisorMap();
    // The supervisor of the primitive with this ID, or null when the task has none (the status is
    // left alone then: whether a missing partner is an error is the caller's to say). Null, too,
    // when status already holds an error.
    virtual iPrimitiveSupervisor* getSupervisor(u32 runtimePrimitiveID, tStatus2& status) = 0;
    // The settings that the primitive with this ID was built from, for partners that must agree
    // with them; null as for getSupervisor, and when the map was given none for the primitive.
    virtual const iPrimitiveSettings* getSettings(u32 runtimePrimitiveID, tStatus2& status) = 0;
};

} // namespace nGILL100
