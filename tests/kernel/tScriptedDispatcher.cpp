// A kernel-side dispatcher for the proxy tests.
#include "tScriptedDispatcher.h"

#include "tarn/kernel/tInputProxyReply.h"
#include "tarn/kernel/tInputProxyRequest.h"
#include "tarn/kernel/tOutputProxyReply.h"
#include "tarn/kernel/tOutputProxyRequest.h"
#include "wold/lib/tKernelCounterpart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

namespace {

// Answers proxy calls on the kernel side: each opened dispatcher checks a request's size and
// operation, records it in the shared log and replies from the script kept there. A test sets the
// factory's log.script before a call and reads the counters and lastRequest afterwards. One flag,
// fixed at construction, selects the input or output layouts for request and reply alike. The
// log's mutex covers the script and the recorded request, while opened and live are atomics that
// need no lock.
constexpr i32 kInvalidParameter = -50001;

// Reports the scripted length even when it copies nothing, so a test can present a short or an
// oversized reply. A length of 4 copies 4 bytes, one beyond the block copies just the block, and
// one beyond replyCapacity leaves the buffer alone.
template <class tReply>
void deliver(const tReply& block, const tReplyScript& script, u8* reply, u32 replyCapacity,
             u32* replyBytes)
{
    const u32 length =
        script.replyLength < 0 ? u32{sizeof block} : static_cast<u32>(script.replyLength);
    *replyBytes = length;
    if (length <= replyCapacity)
        std::memcpy(reply, &block, std::min<u32>(length, sizeof block));
}

} // namespace

tScriptedDispatcher::tScriptedDispatcher(tDispatcherLog& log, bool input) noexcept
    : _log(log), _input(input)
{
    _log.live.fetch_add(1);
}

tScriptedDispatcher::~tScriptedDispatcher()
{
    _log.live.fetch_sub(1);
}

void tScriptedDispatcher::call(const u8* request, u32 requestBytes, u8* reply, u32 replyCapacity,
                               u32* replyBytes, u32 operation, i32* status) noexcept
{
    tReplyScript script;
    {
        // Copying the script under the lock fixes the answers for this call and lets the delay
        // below run unlocked.
        std::lock_guard<std::mutex> guard(_log.mutex);
        script = _log.script;
        ++_log.calls;
        _log.lastOperation = operation;
        _log.lastRequest.assign(request, request + requestBytes);
    }
    const u32 expected =
        _input ? sizeof(nTARN100::tInputProxyRequest) : sizeof(nTARN100::tOutputProxyRequest);
    // Checked before the request is copied into its struct, because that copy reads the full
    // layout size. A refused request is already in calls and lastRequest.
    if (requestBytes != expected || operation > 1) {
        std::lock_guard<std::mutex> guard(_log.mutex);
        ++_log.refusedLengths;
        *status = kInvalidParameter;
        return;
    }
    if (script.delayMs != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMs));
    // A scripted call error leaves reply and replyBytes untouched. On success status stays as the
    // caller set it.
    if (script.callError != 0) {
        *status = script.callError;
        return;
    }
    if (_input) {
        nTARN100::tInputProxyRequest in;
        std::memcpy(&in, request, sizeof in);
        nTARN100::tInputProxyReply out;
        out.status = script.replyStatus;
        // The word this operation does not answer with gets otherWord, so a proxy that reads the
        // wrong field returns 0xDEAD by default.
        if (operation == 0) {
            out.samplesRead = script.transferred;
            out.samplesAvailable = script.otherWord;
            if (in.wantsAttributes != 0) {
                out.t0Seconds = script.t0Seconds;
                out.t0Fraction = script.t0Fraction;
                out.dtSeconds = script.dtSeconds;
                out.dtFraction = script.dtFraction;
            }
            // Writes through the full-width address, never more records than were asked for.
            const u32 records = std::min(script.transferred, in.count);
            if (script.recordBytes != 0 && records != 0) {
                auto* destination =
                    reinterpret_cast<u8*>(static_cast<std::uintptr_t>(in.destinationAddress));
                // Bytes count up from 1 and wrap: two 4-byte records become 1 to 8, and the 256th
                // byte is 0.
                for (u32 i = 0; i < records * script.recordBytes; ++i)
                    destination[i] = static_cast<u8>(i + 1);
            }
        } else {
            out.samplesRead = script.otherWord;
            out.samplesAvailable = script.available;
        }
        deliver(out, script, reply, replyCapacity, replyBytes);
    } else {
        nTARN100::tOutputProxyRequest in;
        std::memcpy(&in, request, sizeof in);
        nTARN100::tOutputProxyReply out;
        out.status = script.replyStatus;
        if (operation == 0) {
            out.samplesWritten = script.transferred;
            out.samplesWritable = script.otherWord;
            const u32 records = std::min(script.transferred, in.count);
            if (script.recordBytes != 0 && records != 0) {
                const auto* source =
                    reinterpret_cast<const u8*>(static_cast<std::uintptr_t>(in.sourceAddress));
                u64 sum = 0;
                for (u32 i = 0; i < records * script.recordBytes; ++i)
                    sum += source[i];
                // The sum is built unlocked and only stored under the lock. A transfer without
                // records keeps the previous sum.
                std::lock_guard<std::mutex> guard(_log.mutex);
                _log.sourceSum = sum;
            }
        } else {
            out.samplesWritten = script.otherWord;
            out.samplesWritable = script.available;
        }
        deliver(out, script, reply, replyCapacity, replyBytes);
    }
}

tScriptedDispatcherFactory::tScriptedDispatcherFactory(const std::string& name, bool input)
    : _name(name), _input(input)
{
    i32 status = 0;
    // Registers the raw this pointer, so the factory must stay at one address until its destructor
    // unregisters the name.
    tKernelCounterpart::registerDispatcher(_name.c_str(), this, &status);
    EXPECT_EQ(status, 0) << _name;
}

tScriptedDispatcherFactory::~tScriptedDispatcherFactory()
{
    i32 status = 0;
    tKernelCounterpart::unregisterDispatcher(_name.c_str(), &status);
}

iKernelDispatcher* tScriptedDispatcherFactory::open(const char* /*name*/, i32* status) noexcept
{
    // The dispatcher keeps a reference to this factory's log and must not outlive it. A throwing
    // new would end the program here, since open is noexcept.
    auto* dispatcher = new (std::nothrow) tScriptedDispatcher(log, _input);
    if (dispatcher == nullptr) {
        *status = -50352;
        return nullptr;
    }
    log.opened.fetch_add(1);
    return dispatcher;
}
