// Process-wide counts of page locks: splitting, locking and unlocking page ranges.
#include "wold/memory/tPageLockRegistry.h"

#include "wold/base/woldStatus.h"

#include <new>
#include <sys/mman.h>
#include <unistd.h>

// The first call builds the registry in static storage, and C++ makes that initialisation run once
// even when several threads arrive together.
tPageLockRegistry& tPageLockRegistry::instance() noexcept
{
    // Never destroyed: blocks may still be freed by static destructors that run after ours.
    alignas(tPageLockRegistry) static unsigned char storage[sizeof(tPageLockRegistry)];
    // Only the pointer is a static with an initialiser, and a pointer has no destructor to run at
    // exit.
    static tPageLockRegistry* registry = new (storage) tPageLockRegistry();
    return *registry;
}

tPageLockRegistry::tPageLockRegistry() noexcept
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // The masks in _pageRange work only because a page size is a power of two.
    _pageSize = pageSize > 0 ? static_cast<std::uintptr_t>(pageSize) : 4096;
}

// Rounds the range outwards to whole pages. With 4096-byte pages, address 0x1ff0 and size 0x20
// give first 0x1000 and last 0x3000, so two pages. False means the end, or its rounding up, would
// pass the top of the address space.
bool tPageLockRegistry::_pageRange(const void* address, std::size_t size, std::uintptr_t& first,
                                   std::uintptr_t& last) const noexcept
{
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    // The first test must come first: it shows that start + size does not wrap, which the second
    // one relies on.
    if (size > UINTPTR_MAX - start || start + size > UINTPTR_MAX - (_pageSize - 1))
        return false;
    first = start & ~(_pageSize - 1);
    last = (start + size + _pageSize - 1) & ~(_pageSize - 1);
    return true;
}

// Cutting [0x1000, 0x4000) with count 2 at 0x2000 leaves [0x1000, 0x2000) and [0x2000, 0x4000),
// both with count 2. An address in a gap or already on an edge changes nothing.
void tPageLockRegistry::_split(std::uintptr_t at)
{
    auto it = _segments.upper_bound(at);
    if (it == _segments.begin())
        return;
    --it;
    if (it->first < at && at < it->second.end) {
        // The insertion may throw, so it comes before the old segment is shortened.
        _segments.emplace_hint(std::next(it), at, tSegment{it->second.end, it->second.count});
        it->second.end = at;
    }
}

void tPageLockRegistry::_eraseUnlocked(std::uintptr_t first, std::uintptr_t last) noexcept
{
    // Callers split at both ends first, so no segment visited here reaches past last.
    for (auto it = _segments.lower_bound(first); it != _segments.end() && it->first < last;) {
        if (it->second.count == 0)
            it = _segments.erase(it);
        else
            ++it;
    }
}

i32 tPageLockRegistry::lock(const void* address, std::size_t size) noexcept
{
    if (size == 0)
        return 0;
    std::uintptr_t first = 0;
    std::uintptr_t last = 0;
    if (!_pageRange(address, size, first, last))
        return kStatusInvalidParameter;

    std::lock_guard<std::mutex> guard(_mutex);
    // Cover [first, last) with segments; the gaps get segments of count 0 for now.
    try {
        _split(first);
        _split(last);
        std::uintptr_t position = first;
        auto it = _segments.lower_bound(first);
        while (position < last) {
            if (it != _segments.end() && it->first == position) {
                // The split at last guarantees that this end is not beyond last.
                position = it->second.end;
                ++it;
                continue;
            }
            // With [0x2000, 0x3000) present, locking [0x1000, 0x4000) adds [0x1000, 0x2000) and
            // [0x3000, 0x4000).
            const std::uintptr_t gapEnd =
                it != _segments.end() && it->first < last ? it->first : last;
            it = std::next(_segments.emplace_hint(it, position, tSegment{gapEnd, 0}));
            position = gapEnd;
        }
    } catch (const std::bad_alloc&) {
        // Splits already made may stay, because both halves carry the same count.
        _eraseUnlocked(first, last);
        return kStatusOutOfMemory;
    }

    const auto begin = _segments.lower_bound(first);
    for (auto it = begin; it != _segments.end() && it->first < last; ++it) {
        if (it->second.count != 0)
            continue;
        if (::mlock(reinterpret_cast<void*>(it->first), it->second.end - it->first) != 0) {
            for (auto done = begin; done != it; ++done) {
                // Counts have not risen yet, so a 0 here marks a segment locked by this very call;
                // the others belong to earlier locks.
                if (done->second.count == 0)
                    ::munlock(reinterpret_cast<void*>(done->first), done->second.end - done->first);
            }
            _eraseUnlocked(first, last);
            return kStatusOutOfMemory;
        }
    }
    // Counts rise only after every mlock has succeeded, so a failure above leaves them unchanged.
    for (auto it = begin; it != _segments.end() && it->first < last; ++it)
        ++it->second.count;
    return 0;
}

void tPageLockRegistry::unlock(const void* address, std::size_t size) noexcept
{
    if (size == 0)
        return;
    std::uintptr_t first = 0;
    std::uintptr_t last = 0;
    if (!_pageRange(address, size, first, last))
        return;

    std::lock_guard<std::mutex> guard(_mutex);
    try {
        // No-ops for a range that is still locked as a whole (see _segments).
        _split(first);
        _split(last);
    } catch (const std::bad_alloc&) {
        return; // the pages stay locked, which is the safe side
    }
    for (auto it = _segments.lower_bound(first); it != _segments.end() && it->first < last;) {
        // Erasing at 0 restores the rule that stored counts are positive between calls.
        if (--it->second.count == 0) {
            ::munlock(reinterpret_cast<void*>(it->first), it->second.end - it->first);
            it = _segments.erase(it);
        } else {
            ++it;
        }
    }
}

u64 tPageLockRegistry::getLockedPageCount() noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    u64 pages = 0;
    // Segments are disjoint and page aligned, so the division is exact and no page counts twice.
    for (const auto& [start, segment] : _segments)
        pages += (segment.end - start) / _pageSize;
    return pages;
}
