// An input stream whose records come from a kernel-mode stream.
#include "kernel/tInputStreamProxy.h"

#include "frame/raiseStatus.h"
#include "kernel/tProxyReplyDecoder.h"
#include "tarn/kernel/proxyOperations.h"
#include "tarn/kernel/tInputProxyReply.h"
#include "tarn/kernel/tInputProxyRequest.h"

#include <cstdint>

namespace nTARN100 {

// Turns each read or availability query into a request structure, sends it over the channel and
// lets tProxyReplyDecoder work out the result from the reply. The constructor, connect, disconnect
// and retarget just forward to the channel, which holds all the state of the connection. Both
// calls return 0 at once on a fatal status, and also when the channel call itself fails, in which
// case the reply is never decoded.
NBECK_DEFINE_BROKER_CLASS(tInputStreamProxy);

namespace {

constexpr const char* kClassName = "tInputStreamProxy";

u64 addressOf(const void* pointer) noexcept
{
    // Going through an unsigned integer of pointer size fills the upper bits with zeros where
    // pointers are narrower than 64 bits. A null pointer gives 0.
    return static_cast<u64>(reinterpret_cast<std::uintptr_t>(pointer));
}

} // namespace

tInputStreamProxy::tInputStreamProxy() noexcept = default;

tInputStreamProxy::tInputStreamProxy(iLib* kernelLibrary, const std::string& dispatcherName,
                                     tStatus2& status) noexcept
    : _channel(kernelLibrary, dispatcherName, status)
{}

tInputStreamProxy::~tInputStreamProxy() = default;

void tInputStreamProxy::connect(tStatus2& status) noexcept
{
    _channel.connect(status);
}

void tInputStreamProxy::disconnect(tStatus2& status) noexcept
{
    _channel.disconnect(status);
}

void tInputStreamProxy::retarget(const std::string& dispatcherName, tStatus2& status) noexcept
{
    _channel.retarget(dispatcherName, status);
}

u32 tInputStreamProxy::readSamples(u32 count, u32 timeoutMs, u8* destination, u8* recordMask,
                                   iStreamAttributes* attributes, tStatus2& status)
{
    if (status.isFatal())
        return 0;
    // A count of 0 passes with a null destination and is still sent to the kernel side.
    if (destination == nullptr && count != 0) {
        TARN_RAISE_INVALID(status, kClassName, "destination");
        return 0;
    }
    tInputProxyRequest request{};
    request.count = count;
    request.timeoutMs = timeoutMs;
    request.destinationAddress = addressOf(destination);
    request.recordMaskAddress = addressOf(recordMask);
    // Just a flag crosses over, not the address of the object; the decoder receives attributes on
    // this side, together with the reply.
    request.wantsAttributes = attributes != nullptr ? 1 : 0;
    // Not fatal at this point, but it may still be a code other than success.
    request.callerStatus = status.getCode();
    tInputProxyReply reply{};
    u32 replyBytes = 0;
    i32 callCode = 0;
    if (!_channel.call(&request, sizeof request, &reply, sizeof reply, kProxyOperationTransfer,
                       replyBytes, callCode, status))
        return 0;
    return tProxyReplyDecoder::inputTransfer(reply, replyBytes, callCode, count, attributes,
                                             status);
}

u32 tInputStreamProxy::getAvailableSamples(tStatus2& status)
{
    if (status.isFatal())
        return 0;
    // Count, timeout and addresses stay zero, as a query names no memory to fill.
    tInputProxyRequest request{};
    request.callerStatus = status.getCode();
    tInputProxyReply reply{};
    u32 replyBytes = 0;
    i32 callCode = 0;
    if (!_channel.call(&request, sizeof request, &reply, sizeof reply, kProxyOperationAvailable,
                       replyBytes, callCode, status))
        return 0;
    return tProxyReplyDecoder::inputAvailable(reply, replyBytes, callCode, status);
}

} // namespace nTARN100
