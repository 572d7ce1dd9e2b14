// A loaded library: a user-mode component, or the kernel counterpart reached through the transport.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

// An open dispatcher channel; only the library that opened it knows what is inside.
class tDispatcherChannel;

// Obtained from libLoad and given back to libUnload. Every operation does nothing when *status
// already holds an error; status may be null (failures are then only visible in the result).
// The operations may be called from any thread; the library must not be unloaded while one is
// running.
class TARN_PLATFORM_EXPORT iLib
{
public:
    virtual ~iLib();
    iLib(const iLib&) = delete;
    iLib& operator=(const iLib&) = delete;

    // Opens a channel to the dispatcher registered under `name` (reserved words 0). Errors:
    // -50001 a null, empty or overlong name or a non-zero reserved word, -50002 no dispatcher of
    // that name (always for a user-mode component, which has none), -50352 no memory, or the
    // dispatcher's own refusal. Returns null on error.
    virtual tDispatcherChannel* openDispatcher(const char* name, u32 reserved1, u32 reserved2,
                                               i32* status) noexcept = 0;
    // Closes a channel of this library; the dispatcher is destroyed once no call is running on
    // it any more. -50004 when the channel is not open on this library.
    virtual void closeDispatcher(tDispatcherChannel* channel, i32* status) noexcept = 0;
    // One synchronous request and reply: blocks until the dispatcher has answered. `operation`
    // tells the dispatcher what the request means; reserved is 0. On success *replyBytes (may be
    // null) receives the length of the reply, at most replyCapacity; a reply that does not fit
    // is refused, never written past the capacity. Errors: -50004 a channel not open on this
    // library, -50001 a null buffer with a non-zero length, a non-zero reserved word or a reply
    // larger than replyCapacity (then *replyBytes is 0), and whatever the dispatcher reports.
    // Several threads may call on one channel at once; the dispatcher then sees concurrent
    // calls.
    virtual void callDispatcher(tDispatcherChannel* channel, const void* request, u32 requestBytes,
                                void* reply, u32 replyCapacity, u32* replyBytes, u32 operation,
                                u32 reserved, i32* status) noexcept = 0;
    // The same with operation 0.
    void callDispatcher(tDispatcherChannel* channel, const void* request, u32 requestBytes,
                        void* reply, u32 replyCapacity, u32* replyBytes, i32* status) noexcept
    {
        callDispatcher(channel, request, requestBytes, reply, replyCapacity, replyBytes, 0, 0,
                       status);
    }

protected:
    iLib() = default;
};
