// Loading libtarn and the component libraries of a client's tasks, and unloading them in reverse.
#include "tarn/client/tLibraries.h"
#include "frame/raiseStatus.h"
#include "moss/statusEntryNames.h"
#include "scar/tGenericStatusDescription.h"
#include "tarn/frame/tStatusCode.h"

#include <cstring>

namespace nTARN100 {

tLibraries::tLibraries(std::initializer_list<const char*> components, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    if (components.size() > kMaximumComponents) {
        TARN_RAISE_INVALID(status, "nTARN100::tLibraries", "components");
        return;
    }
    _load(kLibraryFileName, status);
    for (const char* component : components)
        _load(component, status);
    if (status.isFatal()) {
        // What did load goes again; the load's error is what the caller learns.
        tStatus2 unloadStatus;
        unload(unloadStatus);
    }
}

tLibraries::tLibraries(tStatus2& status) noexcept : tLibraries({}, status) {}

tLibraries::~tLibraries()
{
    // A refusal leaves the rest loaded for the life of the process, which is safe.
    tStatus2 status;
    unload(status);
}

void tLibraries::unload(tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    while (_count > 0) {
        i32 code = kStatusSuccess;
        libUnload(_libraries[_count - 1], &code);
        if (code < 0) {
            _raise(status, code, _fileNames[_count - 1], __LINE__);
            return;
        }
        _libraries[_count - 1] = nullptr;
        _fileNames[_count - 1][0] = '\0';
        --_count;
    }
}

void tLibraries::_load(const char* fileName, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    i32 code = kStatusSuccess;
    iLib* library = libLoad(tLibLoadParameters{kLibKindComponent, fileName, 0}, &code);
    if (code < 0 || library == nullptr) {
        _raise(status, code < 0 ? code : kStatusLibraryLoadFailed, fileName, __LINE__);
        return;
    }
    // The loader accepts no name longer than the buffer holds.
    std::strncpy(_fileNames[_count], fileName, kLibMaximumLocationBytes);
    _libraries[_count++] = library;
}

void tLibraries::_raise(tStatus2& status, i32 code, const char* fileName, i32 line) noexcept
{
    tGenericStatusDescription description;
    description.setText(kEntryLibrary, fileName);
    raiseStatus(status, code, __FILE__, line, &description);
}

} // namespace nTARN100
