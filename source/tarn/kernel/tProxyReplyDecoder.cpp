// What a stream proxy makes of one reply of its kernel-side dispatcher.
#include "kernel/tProxyReplyDecoder.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/iStreamAttributes.h"
#include "wold/time/tSSTimeAbsolute.h"
#include "wold/time/tSSTimeValue.h"

namespace nTARN100 {

namespace {

constexpr u32 kNoLimit = 0xFFFFFFFF;

} // namespace

bool tProxyReplyDecoder::_accept(u32 replyBytes, u32 layoutBytes, i32 callCode,
                                 tStatus2& status) noexcept
{
    if (callCode != 0)
        TARN_RAISE(status, callCode);
    if (callCode < 0)
        return false;
    // The reply block was zeroed, but a short reply would leave its missing words to be read as
    // a count and a status that the kernel side never sent.
    if (replyBytes < layoutBytes) {
        TARN_RAISE(status, kStatusProxyReplyTooShort);
        return false;
    }
    return true;
}

u32 tProxyReplyDecoder::_result(u32 word, u32 limit, i32 kernelStatus, tStatus2& status) noexcept
{
    if (kernelStatus != 0)
        TARN_RAISE(status, kernelStatus);
    // More than was asked for would make a caller place the next records past its buffer.
    if (word > limit) {
        TARN_RAISE(status, kStatusStreamResultBeyondRequest);
        return limit;
    }
    return word;
}

u32 tProxyReplyDecoder::inputTransfer(const tInputProxyReply& reply, u32 replyBytes, i32 callCode,
                                      u32 requested, iStreamAttributes* attributes,
                                      tStatus2& status) noexcept
{
    if (!_accept(replyBytes, sizeof reply, callCode, status))
        return 0;
    if (attributes != nullptr) {
        attributes->setT0(tSSTimeAbsolute(reply.t0Seconds, reply.t0Fraction), status);
        attributes->setDT(tSSTimeValue(reply.dtSeconds, reply.dtFraction), status);
    }
    return _result(reply.samplesRead, requested, reply.status, status);
}

u32 tProxyReplyDecoder::inputAvailable(const tInputProxyReply& reply, u32 replyBytes, i32 callCode,
                                       tStatus2& status) noexcept
{
    if (!_accept(replyBytes, sizeof reply, callCode, status))
        return 0;
    return _result(reply.samplesAvailable, kNoLimit, reply.status, status);
}

u32 tProxyReplyDecoder::outputTransfer(const tOutputProxyReply& reply, u32 replyBytes, i32 callCode,
                                       u32 requested, tStatus2& status) noexcept
{
    if (!_accept(replyBytes, sizeof reply, callCode, status))
        return 0;
    return _result(reply.samplesWritten, requested, reply.status, status);
}

u32 tProxyReplyDecoder::outputAvailable(const tOutputProxyReply& reply, u32 replyBytes,
                                        i32 callCode, tStatus2& status) noexcept
{
    if (!_accept(replyBytes, sizeof reply, callCode, status))
        return 0;
    return _result(reply.samplesWritable, kNoLimit, reply.status, status);
}

} // namespace nTARN100
