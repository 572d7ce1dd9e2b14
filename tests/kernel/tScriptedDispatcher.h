// A kernel-side dispatcher for the proxy tests: checks each request's length, records it, and
// answers what the test scripted.
#pragma once

#include "wold/base/types.h"
#include "wold/lib/iKernelDispatcher.h"
#include "wold/lib/iKernelDispatcherFactory.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

// What the dispatcher answers. The result word goes to the operation's place in the layout of
// the direction (input: samplesRead / samplesAvailable, output: samplesWritten /
// samplesWritable).
struct tReplyScript
{
    u32 transferred = 0;    // operation 0's result word
    u32 available = 0;      // operation 1's result word
    u32 otherWord = 0xDEAD; // the other direction's availability word, never to be returned
    i32 replyStatus = 0;    // the reply's status word
    i32 callError = 0;      // reported through the call's status instead of a reply
    i32 replyLength = -1;   // bytes of reply to deliver; -1: the whole layout
    u32 recordBytes = 0;    // when non-zero, operation 0 fills (input) or sums (output) records
    u32 delayMs = 0;        // sleeps this long before answering
    i64 t0Seconds = 0;
    u64 t0Fraction = 0;
    i64 dtSeconds = 0;
    u64 dtFraction = 0;
};

// Shared by the factory and every dispatcher it opens; guarded by its mutex.
struct tDispatcherLog
{
    std::mutex mutex;
    tReplyScript script;
    std::vector<u8> lastRequest;
    u32 lastOperation = 0xFFFFFFFF;
    u32 calls = 0;
    u32 refusedLengths = 0;
    u64 sourceSum = 0; // output transfers: the sum of the bytes read through the source address
    std::atomic<int> opened{0};
    std::atomic<int> live{0};
};

class tScriptedDispatcher : public iKernelDispatcher
{
public:
    tScriptedDispatcher(tDispatcherLog& log, bool input) noexcept;
    ~tScriptedDispatcher() override;
    tScriptedDispatcher(const tScriptedDispatcher&) = delete;
    tScriptedDispatcher& operator=(const tScriptedDispatcher&) = delete;

    void call(const u8* request, u32 requestBytes, u8* reply, u32 replyCapacity, u32* replyBytes,
              u32 operation, i32* status) noexcept override;

private:
    tDispatcherLog& _log;
    bool _input;
};

// Registers itself under a name for its lifetime and opens tScriptedDispatchers.
class tScriptedDispatcherFactory : public iKernelDispatcherFactory
{
public:
    tScriptedDispatcherFactory(const std::string& name, bool input);
    ~tScriptedDispatcherFactory() override;
    tScriptedDispatcherFactory(const tScriptedDispatcherFactory&) = delete;
    tScriptedDispatcherFactory& operator=(const tScriptedDispatcherFactory&) = delete;

    iKernelDispatcher* open(const char* name, i32* status) noexcept override;

    const std::string& name() const noexcept { return _name; }
    tDispatcherLog log;

private:
    std::string _name;
    bool _input;
};
