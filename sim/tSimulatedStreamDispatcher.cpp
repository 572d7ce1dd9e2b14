// The simulated kernel-side stream dispatcher: the proxies' requests performed on a kernel-mode
// stream, and the faults it can be told to show.
#include "sim/tSimulatedStreamDispatcher.h"

#include "moss/tStatus2.h"
#include "sim/simStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/proxyOperations.h"
#include "tarn/kernel/tInputProxyReply.h"
#include "tarn/kernel/tInputProxyRequest.h"
#include "tarn/kernel/tOutputProxyReply.h"
#include "tarn/kernel/tOutputProxyRequest.h"
#include "tarn/streams/tStreamAttributes.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>

namespace nTARNSIM100 {

namespace {

// Turns each raw request block into one stream call and one reply block. A call checks the block
// sizes, is admitted through the link shared with the registration, passes the fault stage and
// only then reaches the stream. The link's mutex guards admission, leaving and the slow wait, but
// is not held during the stream call, so a cancel can get in meanwhile. Admission raises an
// in-flight count that must be lowered exactly once afterwards. Refusals go to the transport
// status with a reply length of 0; later outcomes travel inside the reply.
constexpr u32 kInfiniteTimeout = 0xFFFFFFFFu;

// The reply's length after the fault: the whole block, or the short length asked for.
template <class tReply>
u32 faultReplyLength(const tSimulatedDispatcherFault& fault) noexcept
{
    if (fault.kind != tSimulatedDispatcherFault::kShortReply)
        return sizeof(tReply);
    // A value at or above the block size is cut to one byte less, so the reply is short whatever
    // was asked for: with a 40-byte block, 12 gives 12 and 100 gives 39.
    return fault.value < sizeof(tReply) ? fault.value : static_cast<u32>(sizeof(tReply) - 1);
}

template <class tPointer>
tPointer* clientPointer(u64 address) noexcept
{
    // The stream uses this address directly, so the client's memory must be reachable from the
    // thread that runs the call. An address of 0 becomes a null pointer.
    return reinterpret_cast<tPointer*>(static_cast<std::uintptr_t>(address));
}

} // namespace

// The order of the checks decides what is counted: a refused call counts nowhere, a cancelled one
// counts as served but not as in flight, and an admitted one counts as both.
tSimulatedStreamDispatcher::tAdmission tSimulatedStreamDispatcher::_admit() noexcept
{
    tAdmission admission;
    std::lock_guard<std::mutex> guard(_link->mutex);
    if (!_link->attached) {
        admission.refusal = kStatusInvalidHandle;
        return admission;
    }
    // The fault is copied, so a call keeps the one it was admitted with even if another is set
    // while it runs.
    admission.fault = _link->fault;
    if (admission.fault.kind == tSimulatedDispatcherFault::kClosed) {
        admission.refusal = kStatusInvalidHandle;
        return admission;
    }
    ++_link->callsServed;
    if (_link->cancelled) {
        admission.cancelled = true;
        return admission;
    }
    // The pointers are taken and the count is raised under the same lock as the attached check, so
    // a detach cannot slip in between and miss this call.
    admission.input = _link->input;
    admission.output = _link->output;
    ++_link->inFlight;
    return admission;
}

void tSimulatedStreamDispatcher::_leave() noexcept
{
    {
        std::lock_guard<std::mutex> guard(_link->mutex);
        --_link->inFlight;
    }
    // Notifying after the lock is released lets a woken thread take the mutex at once. Slow
    // replies wait on the same condition and simply test their predicate again.
    _link->changed.notify_all();
}

bool tSimulatedStreamDispatcher::_waitSlowly(u32 waitMs) noexcept
{
    std::unique_lock<std::mutex> lock(_link->mutex);
    // The predicate is tested before sleeping, so a cancel that came after admission still ends
    // the wait. wait_for returns the predicate's last value, hence the negation: true means the
    // full time went by.
    const bool ended = _link->changed.wait_for(lock, std::chrono::milliseconds(waitMs), [this] {
        return !_link->attached || _link->cancelled ||
               _link->fault.kind == tSimulatedDispatcherFault::kClosed;
    });
    return !ended;
}

void tSimulatedStreamDispatcher::call(const u8* request, u32 requestBytes, u8* reply,
                                      u32 replyCapacity, u32* replyBytes, u32 operation,
                                      i32* status) noexcept
{
    *replyBytes = 0;
    const bool input = _link->inputDirection;
    const u32 requestLength =
        input ? sizeof(nTARN100::tInputProxyRequest) : sizeof(nTARN100::tOutputProxyRequest);
    const u32 replyLength =
        input ? sizeof(nTARN100::tInputProxyReply) : sizeof(nTARN100::tOutputProxyReply);
    // Lengths must match exactly, because the handlers copy whole blocks in and out without
    // checking again. This comes before admission, so a malformed request is not counted as
    // served.
    if ((operation != nTARN100::kProxyOperationTransfer &&
         operation != nTARN100::kProxyOperationAvailable) ||
        request == nullptr || requestBytes != requestLength || reply == nullptr ||
        replyCapacity != replyLength) {
        *status = kStatusInvalidParameter;
        return;
    }
    const tAdmission admission = _admit();
    if (admission.refusal < 0) {
        *status = admission.refusal;
        return;
    }
    if (input)
        _callInput(admission, request, reply, replyBytes, operation);
    else
        _callOutput(admission, request, reply, replyBytes, operation);
    // A cancelled admission never raised the in-flight count, so leaving here would lower it for a
    // call that was not inside.
    if (!admission.cancelled)
        _leave();
}

// The faults that come before the stream is asked: a cancelled dispatcher, a scripted error
// code, a slow reply (whose wait counts against the request's time-out: one that runs out first
// ends the call with expiredCode). True when the stream is to serve the call.
bool tSimulatedStreamDispatcher::_beforeServing(const tAdmission& admission, u32 operation,
                                                i32 expiredCode, u32& timeoutMs,
                                                tStatus2& status) noexcept
{
    const tSimulatedDispatcherFault& fault = admission.fault;
    if (admission.cancelled) {
        status.raise(nTARN100::kStatusCancelled, "tarnsim", __FILE__, __LINE__);
        return false;
    }
    if (fault.kind == tSimulatedDispatcherFault::kErrorCode) {
        status.raiseCode(fault.code);
        return false;
    }
    if (fault.kind != tSimulatedDispatcherFault::kSlowReply)
        return true;
    const bool transfer = operation == nTARN100::kProxyOperationTransfer;
    // The comparison is strict: a time-out equal to the delay does not expire but reaches the
    // stream as 0. Availability requests ignore the time-out and wait the full delay.
    const bool expires = transfer && timeoutMs != kInfiniteTimeout && timeoutMs < fault.value;
    if (!_waitSlowly(expires ? timeoutMs : fault.value)) {
        status.raise(nTARN100::kStatusCancelled, "tarnsim", __FILE__, __LINE__);
        return false;
    }
    if (expires) {
        status.raise(expiredCode, "tarnsim", __FILE__, __LINE__);
        return false;
    }
    // With a time-out of 100 and a delay of 30 the stream gets 70; with 20 and 30 the call has
    // already ended after 20. The subtraction therefore cannot wrap, and an infinite time-out
    // stays infinite.
    if (transfer && timeoutMs != kInfiniteTimeout)
        timeoutMs -= fault.value;
    return true;
}

void tSimulatedStreamDispatcher::_callInput(const tAdmission& admission, const u8* requestBytes,
                                            u8* replyBytes, u32* replyLength,
                                            u32 operation) noexcept
{
    // Copying into a local block avoids any alignment demand on the caller's bytes and lets the
    // fault stage shorten the time-out without touching the request.
    nTARN100::tInputProxyRequest request;
    std::memcpy(&request, requestBytes, sizeof request);
    nTARN100::tInputProxyReply reply;
    tStatus2 status;
    const tSimulatedDispatcherFault& fault = admission.fault;
    const bool perform = _beforeServing(admission, operation, nTARN100::kStatusReadTimedOut,
                                        request.timeoutMs, status);
    if (perform && operation == nTARN100::kProxyOperationTransfer) {
        nTARN100::tStreamAttributes attributes;
        reply.samplesRead = admission.input->readSamples(
            request.count, request.timeoutMs, clientPointer<u8>(request.destinationAddress),
            clientPointer<u8>(request.recordMaskAddress),
            request.wantsAttributes != 0 ? &attributes : nullptr, status);
        if (request.wantsAttributes != 0) {
            tStatus2 ignored; // the getters never report
            reply.t0Seconds = attributes.getT0(ignored).getSeconds();
            reply.t0Fraction = attributes.getT0(ignored).getFraction();
            reply.dtSeconds = attributes.getDT(ignored).getSeconds();
            reply.dtFraction = attributes.getDT(ignored).getFraction();
        }
        // Only the reported count grows, not the data moved: 10 records read with a value of 5 are
        // reported as 15.
        if (fault.kind == tSimulatedDispatcherFault::kCountAbove)
            reply.samplesRead += fault.value;
    } else if (perform) {
        reply.samplesAvailable = admission.input->getAvailableSamples(status);
    }
    reply.status = status.getCode();
    // The whole block is copied even for a short reply; only the reported length is cut.
    std::memcpy(replyBytes, &reply, sizeof reply);
    *replyLength = faultReplyLength<nTARN100::tInputProxyReply>(fault);
}

void tSimulatedStreamDispatcher::_callOutput(const tAdmission& admission, const u8* requestBytes,
                                             u8* replyBytes, u32* replyLength,
                                             u32 operation) noexcept
{
    nTARN100::tOutputProxyRequest request;
    std::memcpy(&request, requestBytes, sizeof request);
    nTARN100::tOutputProxyReply reply;
    tStatus2 status;
    const tSimulatedDispatcherFault& fault = admission.fault;
    // The expiry code differs from the input side: a delayed write that runs out of time reports
    // missing room, not a read time-out.
    const bool perform = _beforeServing(admission, operation, nTARN100::kStatusWriteNoRoomRunning,
                                        request.timeoutMs, status);
    if (perform && operation == nTARN100::kProxyOperationTransfer) {
        reply.samplesWritten = admission.output->writeSamples(
            request.count, request.timeoutMs, clientPointer<const u8>(request.sourceAddress),
            clientPointer<u8>(request.recordMaskAddress), status);
        if (fault.kind == tSimulatedDispatcherFault::kCountAbove)
            reply.samplesWritten += fault.value;
    } else if (perform) {
        reply.samplesWritable = admission.output->getAvailableSamples(status);
    }
    reply.status = status.getCode();
    std::memcpy(replyBytes, &reply, sizeof reply);
    *replyLength = faultReplyLength<nTARN100::tOutputProxyReply>(fault);
}

iKernelDispatcher* tSimulatedStreamDispatcherFactory::open(const char* /*name*/,
                                                           i32* status) noexcept
{
    // The new dispatcher shares the link, so the link outlives the factory while a channel is
    // still open. On a failed allocation the caller gets null together with the status.
    auto* dispatcher = new (std::nothrow) tSimulatedStreamDispatcher(_link);
    if (dispatcher == nullptr)
        *status = kStatusOutOfMemory;
    return dispatcher;
}

} // namespace nTARNSIM100
