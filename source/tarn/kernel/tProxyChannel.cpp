// The dispatcher channel of one stream proxy.
#include "kernel/tProxyChannel.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/lib/iLib.h"

#include <new>

namespace nTARN100 {

// Opens one dispatcher by name, sends requests over it and closes it again. The state that ties
// the methods together is _channel: connect sets it, call needs it, and disconnect puts it back to
// null, so that a second disconnect, or the destructor after one, finds nothing to close. retarget
// only closes and renames; another connect is needed before call works again.
tProxyChannel::tProxyChannel(iLib* kernelLibrary, const std::string& dispatcherName,
                             tStatus2& status) noexcept
    : _kernelLibrary(kernelLibrary)
{
    try {
        _dispatcherName = dispatcherName;
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
    }
}

tProxyChannel::~tProxyChannel()
{
    tStatus2 discarded;
    disconnect(discarded);
}

void tProxyChannel::connect(tStatus2& status) noexcept
{
    if (status.isFatal() || _kernelLibrary == nullptr)
        return;
    disconnect(status);
    if (status.isFatal())
        return;
    i32 code = 0;
    tDispatcherChannel* channel =
        _kernelLibrary->openDispatcher(_dispatcherName.c_str(), 0, 0, &code);
    // A positive code is a warning: it is raised, but the channel is kept, as only a negative code
    // drops it below.
    if (code != 0)
        TARN_RAISE(status, code);
    // The transport hands out no channel with an error; should one come, it is not kept.
    if (channel != nullptr && code < 0) {
        i32 ignored = 0;
        _kernelLibrary->closeDispatcher(channel, &ignored);
        channel = nullptr;
    }
    _channel = channel;
}

void tProxyChannel::disconnect(tStatus2& status) noexcept
{
    if (status.isFatal() || _kernelLibrary == nullptr || _channel == nullptr)
        return;
    i32 code = 0;
    _kernelLibrary->closeDispatcher(_channel, &code);
    // Whatever the close reported, the channel cannot be used any more.
    _channel = nullptr;
    if (code != 0)
        TARN_RAISE(status, code);
}

void tProxyChannel::retarget(const std::string& dispatcherName, tStatus2& status) noexcept
{
    // The close gets a status of its own, so that it runs even when the caller's status already
    // holds an error; only the new name is then refused.
    tStatus2 discarded;
    disconnect(discarded);
    if (status.isFatal())
        return;
    try {
        _dispatcherName = dispatcherName;
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
    }
}

bool tProxyChannel::call(const void* request, u32 requestBytes, void* reply, u32 replyCapacity,
                         u32 operation, u32& replyBytes, i32& callCode, tStatus2& status) noexcept
{
    // Zeroed before the check, so that a caller finds no stale length or code when no call was
    // made.
    replyBytes = 0;
    callCode = 0;
    if (_kernelLibrary == nullptr || _channel == nullptr) {
        TARN_RAISE(status, kStatusProxyNotConnected);
        return false;
    }
    _kernelLibrary->callDispatcher(_channel, request, requestBytes, reply, replyCapacity,
                                   &replyBytes, operation, 0, &callCode);
    return true;
}

} // namespace nTARN100
