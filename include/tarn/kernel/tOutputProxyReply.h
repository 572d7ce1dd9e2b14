// The reply of an output stream's kernel-side dispatcher, 16 bytes.
#pragma once

#include "wold/base/types.h"

#include <cstddef>
#include <type_traits>

namespace nTARN100 {

// Words in the host's byte order, no padding. The proxy zeroes the whole block before the call
// and treats a reply shorter than sizeof(this) as a failed call.
struct tOutputProxyReply
{
    u32 unused = 0;          //  0
    u32 samplesWritten = 0;  //  4: the transfer's result
    u32 samplesWritable = 0; //  8: the availability operation's result
    i32 status = 0;          // 12: the kernel side's status code
};

static_assert(std::is_standard_layout_v<tOutputProxyReply> &&
                  std::is_trivially_copyable_v<tOutputProxyReply>,
              "the reply travels as raw bytes");
static_assert(sizeof(tOutputProxyReply) == 16, "the output reply is 16 bytes");
static_assert(offsetof(tOutputProxyReply, samplesWritten) == 4 &&
                  offsetof(tOutputProxyReply, samplesWritable) == 8 &&
                  offsetof(tOutputProxyReply, status) == 12,
              "the output reply's words lie where the proxy reads them");

} // namespace nTARN100
