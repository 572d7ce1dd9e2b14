// An output stream whose records go to a kernel-mode stream.
#include "kernel/tOutputStreamProxy.h"

#include "frame/raiseStatus.h"
#include "kernel/tProxyReplyDecoder.h"
#include "tarn/kernel/proxyOperations.h"
#include "tarn/kernel/tOutputProxyReply.h"
#include "tarn/kernel/tOutputProxyRequest.h"

#include <cstdint>

namespace nTARN100 {

// Sends records the other way: the request carries the address of the caller's source memory, not
// the records themselves, and the decoder turns the reply into the returned number. Writing and
// querying share one request type and differ in the operation code passed to the channel.
// Connection handling is left entirely to the channel, so this class keeps no state of its own
// besides it. A fatal status on entry means that nothing is sent.
NBECK_DEFINE_BROKER_CLASS(tOutputStreamProxy);

namespace {

constexpr const char* kClassName = "tOutputStreamProxy";

u64 addressOf(const void* pointer) noexcept
{
    // The request field is a u64 whatever the pointer size of this process, hence the widening.
    return static_cast<u64>(reinterpret_cast<std::uintptr_t>(pointer));
}

} // namespace

tOutputStreamProxy::tOutputStreamProxy() noexcept = default;

tOutputStreamProxy::tOutputStreamProxy(iLib* kernelLibrary, const std::string& dispatcherName,
                                       tStatus2& status) noexcept
    : _channel(kernelLibrary, dispatcherName, status)
{}

tOutputStreamProxy::~tOutputStreamProxy() = default;

void tOutputStreamProxy::connect(tStatus2& status) noexcept
{
    _channel.connect(status);
}

void tOutputStreamProxy::disconnect(tStatus2& status) noexcept
{
    _channel.disconnect(status);
}

void tOutputStreamProxy::retarget(const std::string& dispatcherName, tStatus2& status) noexcept
{
    _channel.retarget(dispatcherName, status);
}

u32 tOutputStreamProxy::writeSamples(u32 count, u32 timeoutMs, const u8* source, u8* recordMask,
                                     tStatus2& status)
{
    if (status.isFatal())
        return 0;
    // Refused before any call is made, since the kernel side is told to take count records from
    // this address.
    if (source == nullptr && count != 0) {
        TARN_RAISE_INVALID(status, kClassName, "source");
        return 0;
    }
    tOutputProxyRequest request{};
    request.count = count;
    request.timeoutMs = timeoutMs;
    request.sourceAddress = addressOf(source);
    // A null mask is not refused here and travels as address 0.
    request.recordMaskAddress = addressOf(recordMask);
    request.callerStatus = status.getCode();
    tOutputProxyReply reply{};
    u32 replyBytes = 0;
    i32 callCode = 0;
    // The structure sizes go along with the pointers, and replyBytes and callCode come back
    // separately from the status. The decoder gets both, plus count, to judge the reply against
    // what was asked.
    if (!_channel.call(&request, sizeof request, &reply, sizeof reply, kProxyOperationTransfer,
                       replyBytes, callCode, status))
        return 0;
    return tProxyReplyDecoder::outputTransfer(reply, replyBytes, callCode, count, status);
}

u32 tOutputStreamProxy::getAvailableSamples(tStatus2& status)
{
    if (status.isFatal())
        return 0;
    // The braces zero the whole request, so the fields a query does not set reach the other side
    // as 0 and not as leftover stack contents.
    tOutputProxyRequest request{};
    request.callerStatus = status.getCode();
    tOutputProxyReply reply{};
    u32 replyBytes = 0;
    i32 callCode = 0;
    if (!_channel.call(&request, sizeof request, &reply, sizeof reply, kProxyOperationAvailable,
                       replyBytes, callCode, status))
        return 0;
    return tProxyReplyDecoder::outputAvailable(reply, replyBytes, callCode, status);
}

} // namespace nTARN100
