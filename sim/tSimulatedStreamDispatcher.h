// The kernel-side end of a stream proxy's channel: decodes the proxy's request, performs it on
// the kernel-mode stream and encodes the reply.
#pragma once

#include "sim/tSimulatedStreamDispatchLink.h"
#include "wold/lib/iKernelDispatcher.h"
#include "wold/lib/iKernelDispatcherFactory.h"

#include <memory>

namespace nTARNSIM100 {

// One per open channel, either direction (the link says which). The request and reply are the
// proxies' blocks (tarn/kernel/tInputProxyRequest.h and the three others). Refused on the
// transport (-50001, no reply): an operation other than transfer (0) and availability (1), a
// request whose length is not its block's, a reply buffer whose capacity is not its block's.
// A dispatcher that is gone (detached or closed) answers -50004 on the transport. Everything the
// stream reports travels in the reply's status word: operation 0 moves up to count records
// between the client's address and the stream (an input reply carries T0 and DT when
// attributes were asked for), operation 1 answers the availability word. A cancelled dispatcher
// answers -88710 in the status word, with nothing moved, until it is resumed.
class tSimulatedStreamDispatcher final : public iKernelDispatcher
{
public:
    explicit tSimulatedStreamDispatcher(std::shared_ptr<tSimulatedStreamDispatchLink> link) noexcept
        : _link(std::move(link))
    {}
    void call(const u8* request, u32 requestBytes, u8* reply, u32 replyCapacity, u32* replyBytes,
              u32 operation, i32* status) noexcept override;

private:
    // What a call was admitted with.
    struct tAdmission
    {
        ::nTARN100::iInputStream* input = nullptr;
        ::nTARN100::iOutputStream* output = nullptr;
        tSimulatedDispatcherFault fault;
        i32 refusal = 0;        // transport error: the dispatcher is gone
        bool cancelled = false; // answered -88710 without a stream call
    };

    tAdmission _admit() noexcept;
    void _leave() noexcept;
    // A slow reply's wait of up to waitMs; false when a cancel or a detach ended it.
    bool _waitSlowly(u32 waitMs) noexcept;
    bool _beforeServing(const tAdmission& admission, u32 operation, i32 expiredCode, u32& timeoutMs,
                        tStatus2& status) noexcept;
    void _callInput(const tAdmission& admission, const u8* request, u8* reply, u32* replyBytes,
                    u32 operation) noexcept;
    void _callOutput(const tAdmission& admission, const u8* request, u8* reply, u32* replyBytes,
                     u32 operation) noexcept;

    std::shared_ptr<tSimulatedStreamDispatchLink> _link;
};

// Registered under the proxy settings' dispatcherName by a dispatcher supervisor.
class tSimulatedStreamDispatcherFactory final : public iKernelDispatcherFactory
{
public:
    explicit tSimulatedStreamDispatcherFactory(
        std::shared_ptr<tSimulatedStreamDispatchLink> link) noexcept
        : _link(std::move(link))
    {}
    iKernelDispatcher* open(const char* name, i32* status) noexcept override;

private:
    std::shared_ptr<tSimulatedStreamDispatchLink> _link;
};

} // namespace nTARNSIM100
