// The faults a simulated kernel-side stream dispatcher can be told to show, for tests of the
// client side.
#pragma once

#include "wold/base/types.h"

namespace nTARNSIM100 {

// Set with the dispatcher supervisor's control kControlSetFault (an input block of three u32:
// kind, code, value) or its setFault; kept until the next one. Kind kNone is a working
// dispatcher.
struct tSimulatedDispatcherFault
{
    // The control code that sets a fault, beside the lifecycle codes.
    static constexpr u32 kControlSetFault = 0x5300;
    static constexpr u32 kBlockBytes = 12;

    enum tKind : u32 {
        kNone = 0,
        // Every call answers with status word `code` and a result of 0; the stream is not called.
        kErrorCode = 1,
        // The call is served, but the reply is `value` bytes long (at most one less than the
        // layout's).
        kShortReply = 2,
        // A transfer's result word is `value` above what the stream moved.
        kCountAbove = 3,
        // Every call waits `value` milliseconds before it is served. A transfer's time-out counts
        // the wait: one shorter than the wait answers, when it expires, the stream's time-out
        // error with nothing moved; a cancel or a closed dispatcher ends the wait.
        kSlowReply = 4,
        // The dispatcher is gone: its name is unregistered and channels still open answer -50004.
        kClosed = 5,
    };

    u32 kind = kNone;
    i32 code = 0;
    u32 value = 0;
};

} // namespace nTARNSIM100
