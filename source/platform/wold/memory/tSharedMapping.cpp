// Memory files mapped shared between processes.
#include "wold/memory/tSharedMapping.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/memory/tMemFaultInjector.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void raise(i32* status, i32 code) noexcept
{
    if (status != nullptr)
        *status = mergeStatusCodes(*status, code);
}

} // namespace

tSharedMapping::~tSharedMapping()
{
    release();
}

void tSharedMapping::create(std::size_t size, const char* name, i32* status) noexcept
{
    // Both early returns come before release(), so a mapping already held survives them.
    if (status != nullptr && *status < 0)
        return;
    if (size == 0) {
        raise(status, kStatusInvalidParameter);
        return;
    }
    release();
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    // An oversized request is refused before the injector is asked, so it does not count as an
    // allocation.
    if (size > SIZE_MAX - (page - 1) || tMemFaultInjector::consumeShouldFail()) {
        raise(status, kStatusOutOfMemory);
        return;
    }
    // With 4096-byte pages, 5000 bytes become 8192.
    const std::size_t mapped = (size + page - 1) / page * page;
    const int descriptor = ::memfd_create(name != nullptr ? name : "tarn-shared", MFD_CLOEXEC);
    if (descriptor < 0) {
        raise(status, kStatusOutOfMemory);
        return;
    }
    // A new memory file has length 0, and touching mapped pages beyond its end would raise SIGBUS.
    if (::ftruncate(descriptor, static_cast<off_t>(mapped)) != 0) {
        ::close(descriptor);
        raise(status, kStatusOutOfMemory);
        return;
    }
    void* pointer = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (pointer == MAP_FAILED) {
        ::close(descriptor);
        raise(status, kStatusOutOfMemory);
        return;
    }
    // The fields are set only once every step has succeeded; until then they keep the empty state
    // left by release().
    _pointer = pointer;
    _size = size;
    _mappedSize = mapped;
    _fileDescriptor = descriptor;
}

void tSharedMapping::release() noexcept
{
    if (_pointer != nullptr)
        ::munmap(_pointer, _mappedSize);
    // Descriptor 0 is valid, so -1 stands for none.
    if (_fileDescriptor >= 0)
        ::close(_fileDescriptor);
    // Clearing the fields makes a repeated release harmless, as when the destructor follows an
    // explicit call.
    _pointer = nullptr;
    _size = 0;
    _mappedSize = 0;
    _fileDescriptor = -1;
}
