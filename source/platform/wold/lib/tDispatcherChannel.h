// One open dispatcher channel of the kernel transport: owns the kernel-side dispatcher.
#pragma once

#include "wold/base/types.h"

#include <atomic>

class iKernelDispatcher;

// Reference counted: the owning library's list of open channels holds one reference, and each
// running call holds one, so closing a channel while a call is running on it destroys the
// dispatcher only when that call has returned.
class tDispatcherChannel
{
public:
    explicit tDispatcherChannel(iKernelDispatcher* dispatcher) noexcept : _dispatcher(dispatcher) {}
    tDispatcherChannel(const tDispatcherChannel&) = delete;
    tDispatcherChannel& operator=(const tDispatcherChannel&) = delete;

    iKernelDispatcher& dispatcher() const noexcept { return *_dispatcher; }
    void acquire() noexcept { _references.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the channel and its dispatcher.
    void release() noexcept;

    // Links of the owning library's list of open channels, guarded by that library's mutex.
    tDispatcherChannel* previous = nullptr;
    tDispatcherChannel* next = nullptr;

private:
    ~tDispatcherChannel();

    std::atomic<u32> _references{1};
    iKernelDispatcher* const _dispatcher; // owned
};
