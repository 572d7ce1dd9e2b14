// Puts arbitrary reply bytes of any claimed length and any call code through the proxies' reply
// decoding: a failed call or a short reply gives 0 and an error, a result never exceeds the
// request, and the status never ends better than what the reply and the call allow.
#include "kernel/tProxyReplyDecoder.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/tInputProxyReply.h"
#include "tarn/kernel/tOutputProxyReply.h"
#include "tarn/streams/tStreamAttributes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using nTARN100::tProxyReplyDecoder;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

template <class T>
T take(const std::uint8_t*& data, std::size_t& size)
{
    T value{};
    const std::size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

// The checks every decoding shares.
void checkOutcome(u32 result, u32 limit, u32 replyBytes, u32 layoutBytes, i32 callCode,
                  i32 replyStatus, i32 before, const tStatus2& status)
{
    check(result <= limit);
    if (callCode < 0) {
        check(result == 0 && status.getCode() == tStatus2::mergeCodes(before, callCode));
        return;
    }
    if (replyBytes < layoutBytes) {
        check(result == 0 && status.isFatal());
        return;
    }
    // An error of the kernel side or of the call is never lost.
    if (replyStatus < 0 || callCode < 0)
        check(status.isFatal());
    if (before > 0 || replyStatus > 0 || callCode > 0)
        check(!status.isSuccess());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const u8 selector = take<u8>(data, size);
    const u32 replyBytes = take<u32>(data, size);
    const i32 callCode = take<i32>(data, size);
    const u32 requested = take<u32>(data, size);
    i32 before = take<i32>(data, size);
    if (before < 0)
        before = 0; // a proxy never decodes after an error on entry
    tStatus2 status(before);
    u32 result = 0;
    if ((selector & 2) == 0) {
        nTARN100::tInputProxyReply reply;
        std::memcpy(&reply, data, size < sizeof reply ? size : sizeof reply);
        nTARN100::tStreamAttributes attributes;
        if ((selector & 1) == 0) {
            result = tProxyReplyDecoder::inputTransfer(reply, replyBytes, callCode, requested,
                                                       (selector & 4) != 0 ? &attributes : nullptr,
                                                       status);
            checkOutcome(result, requested, replyBytes, sizeof reply, callCode, reply.status,
                         before, status);
            if (callCode >= 0 && replyBytes >= sizeof reply && (selector & 4) != 0 &&
                !status.isFatal())
                check(attributes.getT0(status) ==
                      tSSTimeAbsolute(reply.t0Seconds, reply.t0Fraction));
        } else {
            result = tProxyReplyDecoder::inputAvailable(reply, replyBytes, callCode, status);
            checkOutcome(result, 0xFFFFFFFF, replyBytes, sizeof reply, callCode, reply.status,
                         before, status);
            if (callCode >= 0 && replyBytes >= sizeof reply)
                check(result == reply.samplesAvailable);
        }
    } else {
        nTARN100::tOutputProxyReply reply;
        std::memcpy(&reply, data, size < sizeof reply ? size : sizeof reply);
        if ((selector & 1) == 0) {
            result =
                tProxyReplyDecoder::outputTransfer(reply, replyBytes, callCode, requested, status);
            checkOutcome(result, requested, replyBytes, sizeof reply, callCode, reply.status,
                         before, status);
            if (callCode >= 0 && replyBytes >= sizeof reply && reply.samplesWritten > requested)
                check(result == requested && status.isFatal());
        } else {
            result = tProxyReplyDecoder::outputAvailable(reply, replyBytes, callCode, status);
            checkOutcome(result, 0xFFFFFFFF, replyBytes, sizeof reply, callCode, reply.status,
                         before, status);
            if (callCode >= 0 && replyBytes >= sizeof reply)
                check(result == reply.samplesWritable);
        }
    }
    return 0;
}
