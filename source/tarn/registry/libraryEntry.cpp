// The symbol through which the platform loader enters the library.
#include "registry/tLibraryFrame.h"

// A refused attach returns its status code, so that the loader reports why (e.g. -50352) rather
// than a bare refusal.
extern "C" TARN_EXPORT int woldLibraryEntry(u32 reason)
{
    if (nTARN100::tLibraryFrame::entryPoint(reason) != 0)
        return 1;
    const i32 status = nTARN100::tLibraryFrame::getFailedLoadStatus();
    return status < 0 ? status : 0;
}
