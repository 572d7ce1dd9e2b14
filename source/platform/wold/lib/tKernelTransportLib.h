// The kernel counterpart as a loaded library: its open channels and the synchronous calls.
#pragma once

#include "wold/base/types.h"
#include "wold/lib/tLoadedLib.h"

#include <mutex>

class tDispatcherChannel;

// One object per load of the kernel transport. The channels it opened are known only to it: a
// channel pointer that is not in its list is refused without being dereferenced.
class tKernelTransportLib final : public tLoadedLib
{
public:
    tKernelTransportLib() noexcept;
    // Closes the channels still open.
    ~tKernelTransportLib() override;

    tDispatcherChannel* openDispatcher(const char* name, u32 reserved1, u32 reserved2,
                                       i32* status) noexcept override;
    void closeDispatcher(tDispatcherChannel* channel, i32* status) noexcept override;
    using iLib::callDispatcher;
    void callDispatcher(tDispatcherChannel* channel, const void* request, u32 requestBytes,
                        void* reply, u32 replyCapacity, u32* replyBytes, u32 operation,
                        u32 reserved, i32* status) noexcept override;

private:
    // The channel when it is open on this library (with one more reference), else null.
    tDispatcherChannel* _acquire(tDispatcherChannel* channel) noexcept;
    // Removes the channel from the list; false when it is not there.
    bool _unlink(tDispatcherChannel* channel) noexcept;

    std::mutex _mutex;
    tDispatcherChannel* _channels = nullptr; // guarded by _mutex: the open channels
};
