// A loaded user-mode component library: opening, counting, entry point calls and closing.
#include "wold/lib/tComponentLib.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/lib/libraries.h"
#include "wold/lib/tKernelCounterpart.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <mutex>
#include <new>

struct tComponentLib::tRecord
{
    void* handle;         // the dynamic loader's handle, also the library's identity
    tLibEntryPoint entry; // the library's own entry point
    u64 loads;            // live tComponentLib objects of this library
    tRecord* next;
};

namespace {

// Serialises everything below, including the entry point calls, so that an attach and a detach
// of one library never overlap.
std::mutex gLoaderMutex;
tComponentLib::tRecord* gRecords = nullptr; // guarded by gLoaderMutex
thread_local bool gInsideLoader = false;

void raise(i32* status, i32 code) noexcept
{
    if (status != nullptr)
        *status = mergeStatusCodes(*status, code);
}

// Static constructors and destructors run inside dlopen and dlclose; they count as being inside
// the loader too.
class tInsideLoader
{
public:
    tInsideLoader() noexcept : _previous(gInsideLoader) { gInsideLoader = true; }
    ~tInsideLoader() { gInsideLoader = _previous; }
    tInsideLoader(const tInsideLoader&) = delete;
    tInsideLoader& operator=(const tInsideLoader&) = delete;

private:
    bool _previous;
};

void* openLibrary(const char* fileName) noexcept
{
    tInsideLoader inside;
    return ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

void closeLibrary(void* handle) noexcept
{
    tInsideLoader inside;
    ::dlclose(handle);
}

int callEntry(tLibEntryPoint entry, u32 reason) noexcept
{
    tInsideLoader inside;
    return entry(reason);
}

// The entry point of the library itself: dlsym also searches the library's dependencies, and an
// entry point found there belongs to another component.
tLibEntryPoint findOwnEntry(void* handle) noexcept
{
    void* symbol = ::dlsym(handle, kLibEntrySymbol);
    if (symbol == nullptr)
        return nullptr;
    struct link_map* library = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &library) != 0 || library == nullptr)
        return nullptr;
    Dl_info info;
    struct link_map* owner = nullptr;
    if (::dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 ||
        owner != library)
        return nullptr;
    tLibEntryPoint entry = nullptr;
    static_assert(sizeof(entry) == sizeof(symbol), "function and object pointers differ");
    std::memcpy(&entry, &symbol, sizeof(entry));
    return entry;
}

tComponentLib::tRecord* findRecord(void* handle) noexcept
{
    tComponentLib::tRecord* record = gRecords;
    while (record != nullptr && record->handle != handle)
        record = record->next;
    return record;
}

void unlinkRecord(tComponentLib::tRecord* record) noexcept
{
    tComponentLib::tRecord** link = &gRecords;
    while (*link != nullptr && *link != record)
        link = &(*link)->next;
    if (*link != nullptr)
        *link = record->next;
}

} // namespace

bool tComponentLib::isInsideLoader() noexcept
{
    return gInsideLoader;
}

tComponentLib* tComponentLib::load(const char* fileName, i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return nullptr;
    if (fileName == nullptr || isInsideLoader()) {
        raise(status, kStatusInvalidParameter);
        return nullptr;
    }
    const std::size_t length = ::strnlen(fileName, kMaximumNameBytes + 1);
    if (length == 0 || length > kMaximumNameBytes ||
        std::memchr(fileName, '/', length) != nullptr) {
        raise(status, kStatusInvalidParameter);
        return nullptr;
    }

    std::lock_guard<std::mutex> guard(gLoaderMutex);
    void* handle = openLibrary(fileName);
    if (handle == nullptr) {
        raise(status, kStatusLibraryLoadFailed);
        return nullptr;
    }

    if (tRecord* record = findRecord(handle)) {
        auto* library = new (std::nothrow) tComponentLib(record);
        if (library == nullptr) {
            closeLibrary(handle);
            raise(status, kStatusOutOfMemory);
            return nullptr;
        }
        ++record->loads;
        library->link();
        return library;
    }

    const tLibEntryPoint entry = findOwnEntry(handle);
    if (entry == nullptr) {
        closeLibrary(handle);
        raise(status, kStatusLibraryLoadFailed);
        return nullptr;
    }
    // Everything that can fail is done before the entry point runs, so that an accepted attach
    // never has to be undone.
    auto* record = new (std::nothrow) tRecord{handle, entry, 1, nullptr};
    auto* library = record != nullptr ? new (std::nothrow) tComponentLib(record) : nullptr;
    if (library == nullptr) {
        delete record;
        closeLibrary(handle);
        raise(status, kStatusOutOfMemory);
        return nullptr;
    }
    if (callEntry(entry, kLibReasonProcessAttach) == 0) {
        library->_record = nullptr;
        delete library;
        delete record;
        closeLibrary(handle);
        raise(status, kStatusLibraryLoadFailed);
        return nullptr;
    }
    record->next = gRecords;
    gRecords = record;
    library->link();
    return library;
}

tComponentLib::~tComponentLib()
{
    if (_record == nullptr)
        return;
    std::lock_guard<std::mutex> guard(gLoaderMutex);
    void* handle = _record->handle;
    if (--_record->loads == 0) {
        // A detach cannot be refused; its result carries no meaning.
        callEntry(_record->entry, kLibReasonProcessDetach);
        unlinkRecord(_record);
        delete _record;
    }
    _record = nullptr;
    closeLibrary(handle);
}

tDispatcherChannel* tComponentLib::openDispatcher(const char* name, u32 reserved1, u32 reserved2,
                                                  i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return nullptr;
    const bool valid = tKernelCounterpart::isValidName(name) && reserved1 == 0 && reserved2 == 0;
    raise(status, valid ? kStatusUnknownName : kStatusInvalidParameter);
    return nullptr;
}

void tComponentLib::closeDispatcher(tDispatcherChannel*, i32* status) noexcept
{
    if (status != nullptr && *status >= 0)
        raise(status, kStatusInvalidHandle);
}

void tComponentLib::callDispatcher(tDispatcherChannel*, const void*, u32, void*, u32,
                                   u32* replyBytes, u32, u32, i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return;
    if (replyBytes != nullptr)
        *replyBytes = 0;
    raise(status, kStatusInvalidHandle);
}
