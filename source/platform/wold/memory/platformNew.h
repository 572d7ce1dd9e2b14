// Objects placed in blocks of the platform allocator, including types aligned beyond its
// minimum alignment.
#pragma once

#include "wold/base/types.h"
#include "wold/memory/memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A type that needs more than kMemMinimumAlignment (a record kept on a cache line of its own) is
// placed within a larger block, and the block's start is kept in the pointer-sized slot just
// before the object, where platformDelete finds it.
template <class T>
inline constexpr bool kPlatformOverAligned = alignof(T) > kMemMinimumAlignment;

// Whether T can be made from the arguments without throwing: an aggregate is made with braces
// (its members in order), any other type with its constructor.
template <class T, class... tArguments>
constexpr bool platformNewIsNoexcept() noexcept
{
    if constexpr (std::is_aggregate_v<T>)
        return noexcept(T{std::declval<tArguments>()...});
    else
        return std::is_nothrow_constructible_v<T, tArguments...>;
}

// Constructs a T from arguments in a block of _memNewUsingCRT, aligned for T. Returns null and
// constructs nothing when *status already holds an error or the allocation fails; the failure
// (-50352) is merged into *status, and nothing stays allocated. status may be null.
template <class T, class... tArguments>
T* platformNew(i32* status, tArguments&&... arguments) noexcept
{
    static_assert(platformNewIsNoexcept<T, tArguments&&...>(),
                  "a failing constructor would leave the block behind");
    constexpr std::size_t kExtra = kPlatformOverAligned<T> ? alignof(T) + sizeof(void*) : 0;
    void* block = _memNewUsingCRT(sizeof(T) + kExtra, 0, status);
    if (block == nullptr)
        return nullptr;
    void* memory = block;
    if constexpr (kPlatformOverAligned<T>) {
        const auto start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
        const std::uintptr_t aligned = (start + alignof(T) - 1) & ~(std::uintptr_t{alignof(T)} - 1);
        memory = reinterpret_cast<void*>(aligned);
        std::memcpy(static_cast<u8*>(memory) - sizeof(void*), &block, sizeof(void*));
    }
    if constexpr (std::is_aggregate_v<T>)
        return new (memory) T{std::forward<tArguments>(arguments)...};
    else
        return new (memory) T(std::forward<tArguments>(arguments)...);
}

// Destroys an object of platformNew<T> (T being the type it was made as), frees its block and
// sets object to null. Null does nothing.
template <class T>
void platformDelete(T*& object) noexcept
{
    if (object == nullptr)
        return;
    void* block = object;
    if constexpr (kPlatformOverAligned<T>)
        std::memcpy(&block, reinterpret_cast<u8*>(object) - sizeof(void*), sizeof(void*));
    object->~T();
    _memDelete(block);
    object = nullptr;
}
