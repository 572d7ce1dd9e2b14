// Library loading: libLoad, libUnload, the kernel transport location, and the folder's design.
//
// The pieces of this folder:
// - libLoad / libUnload hand out and take back iLib objects. Every object handed out derives
//   from tLoadedLib and sits in one process-wide intrusive list (its own mutex), so a stale or
//   foreign pointer given to libUnload is refused without being touched.
// - tComponentLib: a user-mode component library opened with the dynamic loader. The loads of
//   one library share a counted record; the loader's mutex serialises opening, counting, the
//   entry point calls and closing, so an attach and a detach of one library never overlap.
// - tKernelTransportLib: the kernel counterpart, which lives in this process. Its dispatchers are
//   registered by name in tKernelCounterpart (registry mutex); each open channel is a
//   tDispatcherChannel that owns its iKernelDispatcher and is reference counted, so a channel
//   closed during a call is destroyed when the call returns. Nothing is held across a call.
// Lock order: the loader's mutex before the list's and the registry's (a component's static
// constructors may register dispatchers); a library's channel mutex is held alone.
#include "wold/lib/libraries.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/lib/tComponentLib.h"
#include "wold/lib/tKernelTransportLib.h"
#include "wold/lib/tLoadedLib.h"

#include <cstring>
#include <new>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view kScheme = "woldktp://";
constexpr std::string_view kPath = "/tarnk";

void raise(i32* status, i32 code) noexcept
{
    if (status != nullptr)
        *status = mergeStatusCodes(*status, code);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool isLocalHost(std::string_view host) noexcept
{
    if (host.empty())
        return false;
    if (equalsIgnoringCase(host, "localhost") || host == "127.0.0.1")
        return true;
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return false;
    const std::string_view own(name, ::strnlen(name, sizeof(name)));
    return !own.empty() && equalsIgnoringCase(host, own);
}

// 0, -50001 for something that is not a location at all, -50002 for a location that names
// nothing this machine serves. The location comes from stored settings: nothing is assumed.
i32 checkKernelTransportLocation(const char* location) noexcept
{
    if (location == nullptr)
        return kStatusInvalidParameter;
    const std::size_t length = ::strnlen(location, kLibMaximumLocationBytes + 1);
    if (length == 0 || length > kLibMaximumLocationBytes)
        return kStatusInvalidParameter;
    const std::string_view text(location, length);
    for (const char c : text) {
        if (c <= ' ' || c >= '\x7f')
            return kStatusInvalidParameter;
    }
    if (text.substr(0, kScheme.size()) != kScheme)
        return kStatusUnknownName;
    const std::string_view rest = text.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos || rest.substr(slash) != kPath)
        return kStatusUnknownName;
    return isLocalHost(rest.substr(0, slash)) ? 0 : kStatusUnknownName;
}

} // namespace

iLib* libLoad(const tLibLoadParameters& parameters, i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return nullptr;
    if (parameters.flags != 0) {
        raise(status, kStatusInvalidParameter);
        return nullptr;
    }
    switch (parameters.kind) {
    case kLibKindComponent:
        return tComponentLib::load(parameters.location, status);
    case kLibKindKernelTransport: {
        const i32 code = checkKernelTransportLocation(parameters.location);
        if (code < 0) {
            raise(status, code);
            return nullptr;
        }
        auto* library = new (std::nothrow) tKernelTransportLib();
        if (library == nullptr) {
            raise(status, kStatusOutOfMemory);
            return nullptr;
        }
        library->link();
        return library;
    }
    default:
        raise(status, kStatusInvalidParameter);
        return nullptr;
    }
}

void libUnload(iLib* library, i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return;
    i32 code = 0;
    tLoadedLib* loaded = tLoadedLib::takeLoaded(library, code);
    if (loaded == nullptr) {
        raise(status, code);
        return;
    }
    if (loaded->getKind() == kLibKindComponent) {
        code = static_cast<tComponentLib*>(loaded)->unload();
        if (code < 0) {
            loaded->link();
            raise(status, code);
            return;
        }
    }
    delete loaded;
}

const char* woldKernelTransportLocation() noexcept
{
    return "woldktp://localhost/tarnk";
}
