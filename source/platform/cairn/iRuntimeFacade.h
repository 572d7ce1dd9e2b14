// The task's lock as its primitives see it: entered around every stream operation.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nGILL100 {

// The lock is reentrant: a thread that holds it may enter again (a primitive that holds it calls
// a stream that takes it too) and leaves it once per granted entry.
class TARN_PLATFORM_EXPORT iRuntimeFacade
{
public:
    virtual ~iRuntimeFacade();
    // Blocks until the lock is granted and returns non-zero; 0 when entry was refused (with an
    // error in status) or status already held an error.
    virtual u32 enter(tStatus2& status) = 0;
    // Leaves one granted entry.
    virtual void exit(tStatus2& status) = 0;
};

} // namespace nGILL100
