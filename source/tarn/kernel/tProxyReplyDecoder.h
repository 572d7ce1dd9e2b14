// What a stream proxy makes of one reply of its kernel-side dispatcher, apart from the transport,
// so that any bytes and any length can be put through it.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/kernel/tInputProxyReply.h"
#include "tarn/kernel/tOutputProxyReply.h"
#include "wold/base/types.h"

namespace nTARN100 {

class iStreamAttributes;

// Each operation takes the reply block (zeroed before the call), the number of reply bytes the
// transport delivered and the code the call left (0 when it succeeded), and returns the
// operation's result. The status holds no error on entry (the proxy returns before the call
// otherwise). In this order:
//   1. a failed call (a negative callCode) raises that code and gives 0; a reply shorter than its
//      layout raises -88712 and gives 0; a warning of the call is merged and decoding goes on;
//   2. an input transfer stamps the attributes (when given) with the reply's T0 and DT, even when
//      the kernel side left them zero;
//   3. the kernel side's status word is merged by the usual rule (a warning never replaces a
//      warning, nothing replaces an error);
//   4. the result word is returned; a transfer's count above the request is clamped to the
//      request and -88711 raised.
class TARN_EXPORT tProxyReplyDecoder
{
public:
    static u32 inputTransfer(const tInputProxyReply& reply, u32 replyBytes, i32 callCode,
                             u32 requested, iStreamAttributes* attributes,
                             tStatus2& status) noexcept;
    static u32 inputAvailable(const tInputProxyReply& reply, u32 replyBytes, i32 callCode,
                              tStatus2& status) noexcept;
    static u32 outputTransfer(const tOutputProxyReply& reply, u32 replyBytes, i32 callCode,
                              u32 requested, tStatus2& status) noexcept;
    static u32 outputAvailable(const tOutputProxyReply& reply, u32 replyBytes, i32 callCode,
                               tStatus2& status) noexcept;

private:
    // Step 1: false when the call failed or the reply is too short (the error raised).
    static bool _accept(u32 replyBytes, u32 layoutBytes, i32 callCode, tStatus2& status) noexcept;
    // Steps 3 and 4; limit is the request (0xFFFFFFFF for an availability).
    static u32 _result(u32 word, u32 limit, i32 kernelStatus, tStatus2& status) noexcept;
};

} // namespace nTARN100
