// An invalid parameter raised with its class and field attached.
#include "scar/invalidParameter.h"

#include "moss/statusEntryNames.h"
#include "scar/tGenericStatusDescription.h"
#include "wold/base/woldStatus.h"

// Attaches the class and field names as text entries to an invalid parameter raise. It first asks
// whether the status would take that code, so no description is built for a raise that would be
// dropped.
void raiseInvalidParameter(tStatus2& status, const char* component, const char* file, i32 line,
                           const char* className, const char* field) noexcept
{
    if (!status.wouldTake(status.getCode(), kStatusInvalidParameter))
        return;
    tGenericStatusDescription description;
    description.setText(kEntryClass, className);
    description.setText(kEntryField, field);
    status.raise(kStatusInvalidParameter, component, file, line, &description);
}
