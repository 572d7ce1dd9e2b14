// A component library that registered classes with the broker, kept alive by its classes' users.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

#include <atomic>

namespace nBECK100 {

// Classes registered by a library that the broker loaded carry a reference on it, so the library
// stays loaded while any tClass value of it exists. Classes of the calling library itself carry
// none (a null library).
class TARN_PLATFORM_EXPORT tLibrary
{
public:
    tLibrary() noexcept = default;
    tLibrary(const tLibrary&) = delete;
    tLibrary& operator=(const tLibrary&) = delete;
    virtual ~tLibrary();

    void addRef() noexcept { _references.fetch_add(1, std::memory_order_relaxed); }
    // Drops a reference; the last one calls onLastRelease.
    void release() noexcept;
    u32 getReferenceCount() const noexcept { return _references.load(); }

protected:
    virtual void onLastRelease() noexcept {}

private:
    std::atomic<u32> _references{0};
};

} // namespace nBECK100
