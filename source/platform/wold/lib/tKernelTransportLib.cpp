// The kernel counterpart as a loaded library: opening, calling and closing dispatcher channels.
#include "wold/lib/tKernelTransportLib.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"
#include "wold/lib/iKernelDispatcher.h"
#include "wold/lib/libraries.h"
#include "wold/lib/tDispatcherChannel.h"
#include "wold/lib/tKernelCounterpart.h"

#include <new>

namespace {

// Opens dispatchers by name, wraps each in a reference-counted channel and keeps the open channels
// in a doubly linked list per library object. A call looks its channel up under the mutex, takes a
// reference and then runs the dispatcher without the mutex, so calls can overlap each other and a
// close. Closing unlinks the channel and drops the list's reference; the destructor does the same
// for whatever is left.
void raise(i32* status, i32 code) noexcept
{
    if (status != nullptr)
        *status = mergeStatusCodes(*status, code);
}

bool failed(const i32* status) noexcept
{
    return status != nullptr && *status < 0;
}

} // namespace

tKernelTransportLib::tKernelTransportLib() noexcept : tLoadedLib(kLibKindKernelTransport) {}

tKernelTransportLib::~tKernelTransportLib()
{
    tDispatcherChannel* channel = nullptr;
    {
        // The whole list is detached under the mutex and released after it, so dispatcher
        // destructors run without the lock.
        std::lock_guard<std::mutex> guard(_mutex);
        channel = _channels;
        _channels = nullptr;
    }
    while (channel != nullptr) {
        // Read before release, which may delete the channel.
        tDispatcherChannel* following = channel->next;
        channel->release();
        channel = following;
    }
}

tDispatcherChannel* tKernelTransportLib::openDispatcher(const char* name, u32 reserved1,
                                                        u32 reserved2, i32* status) noexcept
{
    if (failed(status))
        return nullptr;
    if (!tKernelCounterpart::isValidName(name) || reserved1 != 0 || reserved2 != 0) {
        raise(status, kStatusInvalidParameter);
        return nullptr;
    }
    // A local code keeps a factory's warning apart from the caller's status until the channel
    // exists; if the allocation fails, only out of memory is reported.
    i32 code = 0;
    iKernelDispatcher* dispatcher = tKernelCounterpart::_openDispatcher(name, &code);
    if (dispatcher == nullptr) {
        raise(status, code);
        return nullptr;
    }
    auto* channel = new (std::nothrow) tDispatcherChannel(dispatcher);
    if (channel == nullptr) {
        delete dispatcher;
        raise(status, kStatusOutOfMemory);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> guard(_mutex);
        channel->next = _channels;
        if (_channels != nullptr)
            _channels->previous = channel;
        // The channel's initial reference belongs to this list; the pointer returned to the caller
        // carries none of its own.
        _channels = channel;
    }
    raise(status, code);
    return channel;
}

// On true, the list's reference passes to the caller, which must release it. Of two threads
// closing one channel, one gets true, so that reference is dropped once.
bool tKernelTransportLib::_unlink(tDispatcherChannel* channel) noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    tDispatcherChannel* node = _channels;
    while (node != nullptr && node != channel)
        node = node->next;
    if (node == nullptr)
        return false;
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        _channels = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    node->previous = nullptr;
    node->next = nullptr;
    return true;
}

tDispatcherChannel* tKernelTransportLib::_acquire(tDispatcherChannel* channel) noexcept
{
    std::lock_guard<std::mutex> guard(_mutex);
    for (tDispatcherChannel* node = _channels; node != nullptr; node = node->next) {
        if (node == channel) {
            // Taken while the mutex still keeps the channel listed; after unlocking, a close could
            // delete it before the count went up.
            node->acquire();
            return node;
        }
    }
    return nullptr;
}

void tKernelTransportLib::closeDispatcher(tDispatcherChannel* channel, i32* status) noexcept
{
    if (failed(status))
        return;
    if (channel == nullptr || !_unlink(channel)) {
        raise(status, kStatusInvalidHandle);
        return;
    }
    // With one call running, the count goes from 2 to 1 here, and that call's own release destroys
    // the dispatcher.
    channel->release();
}

void tKernelTransportLib::callDispatcher(tDispatcherChannel* channel, const void* request,
                                         u32 requestBytes, void* reply, u32 replyCapacity,
                                         u32* replyBytes, u32 operation, u32 reserved,
                                         i32* status) noexcept
{
    if (failed(status))
        return;
    // Cleared before the checks, so a call refused below reports 0 bytes.
    if (replyBytes != nullptr)
        *replyBytes = 0;
    if ((request == nullptr && requestBytes != 0) || (reply == nullptr && replyCapacity != 0) ||
        reserved != 0) {
        raise(status, kStatusInvalidParameter);
        return;
    }
    tDispatcherChannel* open = channel != nullptr ? _acquire(channel) : nullptr;
    if (open == nullptr) {
        raise(status, kStatusInvalidHandle);
        return;
    }
    u32 produced = 0;
    i32 code = 0;
    open->dispatcher().call(static_cast<const u8*>(request), requestBytes, static_cast<u8*>(reply),
                            replyCapacity, &produced, operation, &code);
    open->release();
    // A dispatcher that reports 20 bytes for a capacity of 16 fails the call, and the reply size
    // stays 0.
    if (produced > replyCapacity) {
        raise(status, mergeStatusCodes(code, kStatusInvalidParameter));
        return;
    }
    if (replyBytes != nullptr)
        *replyBytes = produced;
    // An error from the dispatcher does not clear the reply size set above.
    raise(status, code);
}
