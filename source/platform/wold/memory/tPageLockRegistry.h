// Process-wide counts of page locks, so that locks of ranges that share pages nest.
#pragma once

#include "wold/base/types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

// mlock does not nest: one munlock unlocks a page however many blocks locked it. This registry
// counts the locks of every page and calls mlock when a page's count leaves 0 and munlock when it
// returns to 0, so freeing one locked block never unlocks a neighbour that shares its pages.
class tPageLockRegistry
{
public:
    static tPageLockRegistry& instance() noexcept;

    // Locks the pages that cover [address, address + size). Returns 0, -50001 for a range that
    // wraps around the address space, or -50352 when memory or the lock allowance is short; on
    // failure no count changed. Size 0 locks nothing and succeeds.
    i32 lock(const void* address, std::size_t size) noexcept;
    // Undoes one lock of exactly that range.
    void unlock(const void* address, std::size_t size) noexcept;
    // Pages that are locked now (each counted once however often it is locked).
    u64 getLockedPageCount() noexcept;

private:
    struct tSegment
    {
        std::uintptr_t end; // exclusive, page aligned
        u32 count;          // locks held on every page of the segment
    };

    tPageLockRegistry() noexcept;
    bool _pageRange(const void* address, std::size_t size, std::uintptr_t& first,
                    std::uintptr_t& last) const noexcept;
    // Makes `at` a segment boundary; may throw std::bad_alloc, leaving the map as it was.
    void _split(std::uintptr_t at);
    void _eraseUnlocked(std::uintptr_t first, std::uintptr_t last) noexcept;

    std::mutex _mutex;
    // Guarded by _mutex. Disjoint page ranges keyed by their start, each with a count > 0 between
    // calls. Segments are never merged: a range that was locked therefore stays bounded by
    // segment edges until it is unlocked, and unlocking it needs no allocation.
    std::map<std::uintptr_t, tSegment> _segments;
    std::uintptr_t _pageSize;
};
