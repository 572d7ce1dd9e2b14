// Memory that another process can see: an anonymous memory file mapped shared.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <cstddef>

// A mapping of a memory file (memfd) with MAP_SHARED: a child process forked while the mapping
// exists sees the same bytes at the same address, and a process given the file descriptor can
// map them too. The bytes start zero-filled; the size is rounded up to whole pages. The
// descriptor stays open while the mapping exists (getFileDescriptor), closed on exec.
//
// Not thread-safe: one mapping is created and released by one thread; its bytes may be used by
// any thread and process. Operations that take a status pointer do nothing when *status already
// holds an error; creation counts as one allocation of tMemFaultInjector.
class TARN_PLATFORM_EXPORT tSharedMapping
{
public:
    tSharedMapping() noexcept = default;
    ~tSharedMapping();
    tSharedMapping(const tSharedMapping&) = delete;
    tSharedMapping& operator=(const tSharedMapping&) = delete;

    // Releases what is held, then maps size bytes (at least one page). Errors: -50001 for size
    // 0, -50352 when the file or the mapping cannot be had (the mapping is then empty). name only
    // labels the file for diagnostics (may be null).
    void create(std::size_t size, const char* name, i32* status) noexcept;
    // Unmaps and closes; the mapping is empty.
    void release() noexcept;

    void* getPointer() const noexcept { return _pointer; }
    // The bytes asked for at create (the mapping itself covers whole pages).
    std::size_t getSize() const noexcept { return _size; }
    std::size_t getMappedSize() const noexcept { return _mappedSize; }
    int getFileDescriptor() const noexcept { return _fileDescriptor; }
    bool isEmpty() const noexcept { return _pointer == nullptr; }

private:
    void* _pointer = nullptr;
    std::size_t _size = 0;
    std::size_t _mappedSize = 0;
    int _fileDescriptor = -1;
};
