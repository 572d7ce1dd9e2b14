// The reply of an input stream's kernel-side dispatcher, 48 bytes.
#pragma once

#include "wold/base/types.h"

#include <cstddef>
#include <type_traits>

namespace nTARN100 {

// Words in the host's byte order, no padding. The two times are stored as their whole seconds
// (i64, rounded towards minus infinity) and the fraction in units of 2^-64 s (u64), the parts of
// tSSTimeAbsolute and tSSTimeValue. The proxy zeroes the whole block before the call and treats
// a reply shorter than sizeof(this) as a failed call.
struct tInputProxyReply
{
    u32 samplesRead = 0;      //  0: the transfer's result
    u32 samplesAvailable = 0; //  4: the availability operation's result
    i64 t0Seconds = 0;        //  8: time of the first sample read (when attributes were wanted)
    u64 t0Fraction = 0;       // 16
    i64 dtSeconds = 0;        // 24: sample period (when attributes were wanted)
    u64 dtFraction = 0;       // 32
    i32 status = 0;           // 40: the kernel side's status code
    u32 unused = 0;           // 44
};

static_assert(std::is_standard_layout_v<tInputProxyReply> &&
                  std::is_trivially_copyable_v<tInputProxyReply>,
              "the reply travels as raw bytes");
static_assert(sizeof(tInputProxyReply) == 48, "the input reply is 48 bytes");
static_assert(offsetof(tInputProxyReply, samplesAvailable) == 4 &&
                  offsetof(tInputProxyReply, t0Seconds) == 8 &&
                  offsetof(tInputProxyReply, dtSeconds) == 24 &&
                  offsetof(tInputProxyReply, status) == 40,
              "the input reply's words lie where the proxy reads them");

} // namespace nTARN100
