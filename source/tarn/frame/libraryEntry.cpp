// The symbol through which the platform loader enters the library.
#include "frame/tLibraryFrame.h"

extern "C" TARN_EXPORT int woldLibraryEntry(u32 reason)
{
    return nTARN100::tLibraryFrame::entryPoint(reason);
}
