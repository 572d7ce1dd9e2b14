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

// What libAcquireHold hands out: the record of the held library.
struct tLibHold
{
    u64 holds = 0; // guarded by gRecordsMutex
};

struct tComponentLib::tRecord : tLibHold
{
    tRecord(void* opened, const void* linkMap, tLibEntryPoint entryPoint) noexcept
        : handle(opened), image(linkMap), entry(entryPoint)
    {}

    void* handle;         // the dynamic loader's handle, also the library's identity
    const void* image;    // the library's link map, to find the library of an address
    tLibEntryPoint entry; // the library's own entry point
    u64 loads = 1;        // live tComponentLib objects of this library
    tRecord* next = nullptr;
};

namespace {

// Serialises everything below, including the entry point calls, so that an attach and a detach
// of one library never overlap.
std::mutex gLoaderMutex;
// Guards the list of records and the holds on them; taken after gLoaderMutex, or alone by the
// holds, which objects take and give back at any time (also inside an entry point).
std::mutex gRecordsMutex;
tComponentLib::tRecord* gRecords = nullptr; // changed under both mutexes, read under either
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

// The link map of the library that contains address, or null.
const void* imageOf(const void* address) noexcept
{
    Dl_info info;
    struct link_map* owner = nullptr;
    if (address == nullptr ||
        ::dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0)
        return nullptr;
    return owner;
}

// The symbol `name` of the library itself: dlsym also searches the library's dependencies, and
// an entry point found there belongs to another component.
tLibEntryPoint findOwnSymbol(void* handle, const void* image, const char* name) noexcept
{
    void* symbol = ::dlsym(handle, name);
    if (symbol == nullptr || imageOf(symbol) != image)
        return nullptr;
    tLibEntryPoint entry = nullptr;
    static_assert(sizeof(entry) == sizeof(symbol), "function and object pointers differ");
    std::memcpy(&entry, &symbol, sizeof(entry));
    return entry;
}

// The entry point under the library's own name (see kLibEntrySymbol), else under the plain one.
tLibEntryPoint findOwnEntry(void* handle, const void* image, const char* fileName) noexcept
{
    char name[tComponentLib::kMaximumNameBytes + 32];
    std::size_t length = std::strlen(kLibEntrySymbol);
    std::memcpy(name, kLibEntrySymbol, length);
    name[length++] = '_';
    const char* stem = std::strncmp(fileName, "lib", 3) == 0 ? fileName + 3 : fileName;
    const char* end = std::strstr(stem, ".so");
    if (end == nullptr)
        end = stem + std::strlen(stem);
    for (const char* c = stem; c != end && length + 1 < sizeof name; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                           (*c >= '0' && *c <= '9') || *c == '_';
        name[length++] = plain ? *c : '_';
    }
    name[length] = '\0';
    if (tLibEntryPoint entry = findOwnSymbol(handle, image, name))
        return entry;
    return findOwnSymbol(handle, image, kLibEntrySymbol);
}

const void* imageOfHandle(void* handle) noexcept
{
    struct link_map* library = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &library) != 0)
        return nullptr;
    return library;
}

tComponentLib::tRecord* findRecord(void* handle) noexcept
{
    tComponentLib::tRecord* record = gRecords;
    while (record != nullptr && record->handle != handle)
        record = record->next;
    return record;
}

// Caller holds gRecordsMutex.
tComponentLib::tRecord* findRecordOfImage(const void* image) noexcept
{
    tComponentLib::tRecord* record = gRecords;
    while (record != nullptr && record->image != image)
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

    const void* image = imageOfHandle(handle);
    const tLibEntryPoint entry = image != nullptr ? findOwnEntry(handle, image, fileName) : nullptr;
    if (entry == nullptr) {
        closeLibrary(handle);
        raise(status, kStatusLibraryLoadFailed);
        return nullptr;
    }
    // Everything that can fail is done before the entry point runs, so that an accepted attach
    // never has to be undone.
    auto* record = new (std::nothrow) tRecord(handle, image, entry);
    auto* library = record != nullptr ? new (std::nothrow) tComponentLib(record) : nullptr;
    if (library == nullptr) {
        delete record;
        closeLibrary(handle);
        raise(status, kStatusOutOfMemory);
        return nullptr;
    }
    const int accepted = callEntry(entry, kLibReasonProcessAttach);
    if (accepted <= 0) {
        library->_record = nullptr;
        delete library;
        delete record;
        closeLibrary(handle);
        raise(status, accepted < 0 ? accepted : kStatusLibraryLoadFailed);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> records(gRecordsMutex);
        record->next = gRecords;
        gRecords = record;
    }
    library->link();
    return library;
}

i32 tComponentLib::unload() noexcept
{
    if (_record == nullptr)
        return 0;
    std::lock_guard<std::mutex> guard(gLoaderMutex);
    void* handle = _record->handle;
    if (_record->loads == 1) {
        {
            // Unlinked before the detach, so that no hold can be taken on a library going away.
            std::lock_guard<std::mutex> records(gRecordsMutex);
            if (_record->holds != 0)
                return kStatusLibraryInUse;
            unlinkRecord(_record);
        }
        // A detach cannot be refused; its result carries no meaning.
        callEntry(_record->entry, kLibReasonProcessDetach);
        delete _record;
    } else {
        --_record->loads;
    }
    _record = nullptr;
    closeLibrary(handle);
    return 0;
}

tComponentLib::~tComponentLib()
{
    // Only libUnload destroys a counted object, after unload succeeded.
    unload();
}

tLibHold* libAcquireHold(const void* address) noexcept
{
    const void* image = imageOf(address);
    if (image == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> records(gRecordsMutex);
    tComponentLib::tRecord* record = findRecordOfImage(image);
    if (record != nullptr)
        ++record->holds;
    return record;
}

void libReleaseHold(tLibHold* hold) noexcept
{
    if (hold == nullptr)
        return;
    std::lock_guard<std::mutex> records(gRecordsMutex);
    --hold->holds;
}

u64 libGetHoldCount(const void* address) noexcept
{
    const void* image = imageOf(address);
    if (image == nullptr)
        return 0;
    std::lock_guard<std::mutex> records(gRecordsMutex);
    const tComponentLib::tRecord* record = findRecordOfImage(image);
    return record != nullptr ? record->holds : 0;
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
