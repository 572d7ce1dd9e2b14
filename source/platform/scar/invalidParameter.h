// Raising an invalid parameter with the class and the field it concerns, so the rendered status
// tells the user what to correct.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

// Raises kStatusInvalidParameter under the merge rule with the class (such as
// "nTARNSIM100::tSimulatedInputDeviceSettings") and the field (such as "sampleRate") attached as
// kEntryClass and kEntryField. Either may be null when it is not known; it is then left out.
TARN_PLATFORM_EXPORT void raiseInvalidParameter(tStatus2& status, const char* component,
                                                const char* file, i32 line, const char* className,
                                                const char* field) noexcept;
