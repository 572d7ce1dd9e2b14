// The request an output stream proxy sends its kernel-side dispatcher, 32 bytes.
#pragma once

#include "wold/base/types.h"

#include <cstddef>
#include <type_traits>

namespace nTARN100 {

// Words in the host's byte order, no padding. The addresses are client addresses at full pointer
// width: the kernel side reads the records and the mask through them. A dispatcher refuses a
// request whose length is not sizeof(this). For the availability operation only callerStatus has
// a meaning; the proxy sends the other words as 0.
struct tOutputProxyRequest
{
    u32 count = 0;             //  0: samples to write
    u32 timeoutMs = 0;         //  4: 0xFFFFFFFF waits without limit
    u64 sourceAddress = 0;     //  8: count sample records
    u64 recordMaskAddress = 0; // 16: one record's byte mask, 0 for none
    i32 callerStatus = 0;      // 24: the caller's status code at the time of the call
    u32 unused = 0;            // 28
};

static_assert(std::is_standard_layout_v<tOutputProxyRequest> &&
                  std::is_trivially_copyable_v<tOutputProxyRequest>,
              "the request travels as raw bytes");
static_assert(sizeof(tOutputProxyRequest) == 32, "the output request is 32 bytes");
static_assert(offsetof(tOutputProxyRequest, sourceAddress) == 8 &&
                  offsetof(tOutputProxyRequest, recordMaskAddress) == 16 &&
                  offsetof(tOutputProxyRequest, callerStatus) == 24,
              "the output request's words lie where the dispatcher reads them");

} // namespace nTARN100
