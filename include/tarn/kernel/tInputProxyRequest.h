// The request an input stream proxy sends its kernel-side dispatcher, 32 bytes.
#pragma once

#include "wold/base/types.h"

#include <cstddef>
#include <type_traits>

namespace nTARN100 {

// Words in the host's byte order, one after the other; the struct has no padding, so it is the
// block byte for byte. The addresses are client addresses at full pointer width: the kernel side
// writes the records (and reads the mask) through them, so a truncated address would send the
// samples elsewhere. A dispatcher refuses a request whose length is not sizeof(this). For the
// availability operation only callerStatus has a meaning; the proxy sends the other words as 0.
struct tInputProxyRequest
{
    u32 count = 0;              //  0: samples wanted
    u32 timeoutMs = 0;          //  4: 0xFFFFFFFF waits without limit
    u64 destinationAddress = 0; //  8: count sample records
    u64 recordMaskAddress = 0;  // 16: one record's byte mask, 0 for none
    u32 wantsAttributes = 0;    // 24: 1 when the caller passed an attributes object
    i32 callerStatus = 0;       // 28: the caller's status code at the time of the call
};

static_assert(std::is_standard_layout_v<tInputProxyRequest> &&
                  std::is_trivially_copyable_v<tInputProxyRequest>,
              "the request travels as raw bytes");
static_assert(sizeof(tInputProxyRequest) == 32, "the input request is 32 bytes");
static_assert(offsetof(tInputProxyRequest, destinationAddress) == 8 &&
                  offsetof(tInputProxyRequest, recordMaskAddress) == 16 &&
                  offsetof(tInputProxyRequest, wantsAttributes) == 24 &&
                  offsetof(tInputProxyRequest, callerStatus) == 28,
              "the input request's words lie where the dispatcher reads them");

} // namespace nTARN100
