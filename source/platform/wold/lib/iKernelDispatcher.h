// The kernel-side end of one open dispatcher channel: answers requests one call at a time.
#pragma once

#include "wold/base/export.h"
#include "wold/base/types.h"

// Created by an iKernelDispatcherFactory for one channel and destroyed with delete when the
// channel is closed and no call is running on it any more, so create it with plain new. Its code
// must stay loaded until then.
class TARN_PLATFORM_EXPORT iKernelDispatcher
{
public:
    virtual ~iKernelDispatcher();

    // Answers one request of `operation`. May block (bounded by whatever time-out the request
    // carries); several threads may call at once when the client does. Writes at most
    // replyCapacity bytes into reply and sets *replyBytes (never null, 0 on entry) to the length
    // of the reply; a length beyond replyCapacity says the caller's buffer was too small, and the
    // transport then refuses the reply. Failures go into *status (never null, 0 on entry).
    virtual void call(const u8* request, u32 requestBytes, u8* reply, u32 replyCapacity,
                      u32* replyBytes, u32 operation, i32* status) noexcept = 0;

protected:
    iKernelDispatcher() = default;
    iKernelDispatcher(const iKernelDispatcher&) = default;
    iKernelDispatcher& operator=(const iKernelDispatcher&) = default;
};
