// Test doubles of the transfer tests: generic streams that deliver scripted counts and statuses,
// a buffered input stream that writes a scripted number of records, a recording scaling strategy
// and a supervisor map.
#pragma once

#include "cairn/iPrimitiveSupervisorMap.h"
#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/tScalingStrategy.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/iInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iOutputStream.h"
#include "tarn/streams/iOutputStreamPrimitiveSupervisor.h"

#include <cstring>
#include <map>
#include <vector>

namespace nTransferTest {

using namespace nTARN100;

// One call's answer: deliver min(asked, count) records (or exactly count when force is set, to
// play a stream that claims more than it was asked for) and raise code.
struct tAnswer
{
    // The default is the largest u32, so no request can exceed it and an untouched answer delivers
    // the full amount asked. With count 5, a request for 8 gives 5 and a request for 3 gives 3,
    // unless force is set.
    u32 count = 0xFFFFFFFFu;
    // Zero raises nothing. Any other code is raised after the data has moved, so one call can both
    // deliver records and report an error or warning.
    i32 code = 0;
    bool force = false;
};

// What one stream call received.
struct tCall
{
    u32 asked = 0;
    u32 timeoutMs = 0;
    // Only the addresses are kept, not the bytes behind them. They serve to check which buffer and
    // mask were passed, and must not be read once the caller's memory is gone.
    const u8* buffer = nullptr;
    const u8* mask = nullptr;
};

// Record k of stream s holds the byte s * 16 + k % 16 in every byte.
inline u8 patternByte(u32 stream, u32 k)
{
    // Stream 2, record 19 gives 2 * 16 + 3 = 35. Values repeat every 16 records, and streams 0 to
    // 15 never share a byte; from stream 16 on the cast to u8 wraps, so 16 looks like 0.
    return static_cast<u8>(stream * 16 + k % 16);
}

// Each read takes the next answer from script, logs what it was asked in calls and fills the
// destination with the pattern of its stream index. Tests load script and available beforehand and
// inspect calls afterwards.
class tScriptedInputStream : public iInputStream
{
    NBECK_IDENTITY(tScriptedInputStream, iInputStream)

public:
    tScriptedInputStream(u32 index, u32 recordBytes) : _index(index), _recordBytes(recordBytes) {}

    u32 readSamples(u32 count, u32 timeoutMs, u8* destination, u8* recordMask,
                    iStreamAttributes* /*attributes*/, tStatus2& status) override
    {
        // A call that arrives with a fatal status leaves no trace: it is not logged and uses up no
        // answer, so script and calls stay in step.
        if (status.isFatal())
            return 0;
        calls.push_back({count, timeoutMs, destination, recordMask});
        // Taken by value, because the erase below would leave a reference to the front element
        // dangling. An exhausted script falls back to the default answer, which delivers
        // everything asked.
        const tAnswer answer = script.empty() ? tAnswer{} : script.front();
        if (!script.empty())
            script.erase(script.begin());
        // Asked for 4: an answer of 2 delivers 2, an answer of 6 delivers 4, and a forced 6 claims
        // 6.
        const u32 delivered = answer.force || answer.count < count ? answer.count : count;
        // The second bound keeps a forced claim inside the caller's buffer: asked for 4 and forced
        // to 6, it writes 4 records yet returns 6. A null destination skips the writing but not
        // the count. The pattern restarts at record 0 on each call.
        if (destination != nullptr)
            for (u32 k = 0; k < delivered && k < count; ++k)
                std::memset(destination + std::size_t{k} * _recordBytes, patternByte(_index, k),
                            _recordBytes);
        // Raised last, so the records are already in place and the count is still returned beside
        // the error.
        if (answer.code != 0)
            TARN_RAISE(status, answer.code);
        return delivered;
    }
    u32 getAvailableSamples(tStatus2& status) override
    {
        if (status.isFatal())
            return 0;
        // Set directly by the test; reads do not reduce it.
        return available;
    }

    std::vector<tAnswer> script;
    std::vector<tCall> calls;
    u32 available = 0;

private:
    u32 _index;
    u32 _recordBytes;
};

// The output counterpart: answers come from script in the same way, and the accepted bytes are
// gathered in written so that a test can compare them with what was sent.
class tScriptedOutputStream : public iOutputStream
{
    NBECK_IDENTITY(tScriptedOutputStream, iOutputStream)

public:
    explicit tScriptedOutputStream(u32 recordBytes) : _recordBytes(recordBytes) {}

    u32 writeSamples(u32 count, u32 timeoutMs, const u8* source, u8* recordMask,
                     tStatus2& status) override
    {
        if (status.isFatal())
            return 0;
        calls.push_back({count, timeoutMs, source, recordMask});
        const tAnswer answer = script.empty() ? tAnswer{} : script.front();
        if (!script.empty())
            script.erase(script.begin());
        const u32 accepted = answer.force || answer.count < count ? answer.count : count;
        // A forced claim above the request appends nothing, since copying that many records would
        // read past the end of source. Asked for 4 and forced to 6, written stays as it was and 6
        // is returned.
        if (source != nullptr && accepted <= count)
            written.insert(written.end(), source, source + std::size_t{accepted} * _recordBytes);
        if (answer.code != 0)
            TARN_RAISE(status, answer.code);
        return accepted;
    }
    u32 getAvailableSamples(tStatus2& status) override
    {
        if (status.isFatal())
            return 0;
        return available;
    }

    std::vector<tAnswer> script;
    std::vector<tCall> calls;
    // Accepted records of successive calls, end to end, without any mark between calls.
    std::vector<u8> written;
    u32 available = 0;

private:
    u32 _recordBytes;
};

// A buffered input stream that writes `records` records of the pattern into the destination,
// however many it was asked for, and reports them; for the raw array's limit.
class tOverdeliveringBufferStream : public iBufferInputStream
{
    NBECK_IDENTITY(tOverdeliveringBufferStream, iBufferInputStream)

public:
    explicit tOverdeliveringBufferStream(u32 recordBytes) : _recordBytes(recordBytes) {}

    u32 readSamples(u32 /*readerID*/, u32 /*count*/, tReadLocation::tReference /*reference*/,
                    i32 /*offset*/, u32 /*timeoutMs*/, ::nFELL100::iWriteable<u8>* destination,
                    iStreamAttributes* /*attributes*/, tStatus2& status) override
    {
        // The size follows records alone and ignores the requested count, which is how the
        // destination gets offered more than was asked for. Every byte is 0x5A, unlike the
        // per-record values of patternByte.
        std::vector<u8> bytes(std::size_t{records} * _recordBytes, 0x5A);
        const u32 accepted =
            destination->write(bytes.data(), static_cast<u32>(bytes.size()), status);
        // The destination counts in bytes, so the result is converted to whole records: with
        // 16-byte records, 40 accepted bytes count as 2. The record size must not be zero.
        return accepted / _recordBytes;
    }
    u64 getSampleNumber(u32, tReadLocation::tReference, i32, tStatus2&) override { return 0; }
    u32 getAvailableSamples(u32, tReadLocation::tReference, i32, tStatus2&) override { return 0; }
    u64 getAcquiredSampleCount(tStatus2&) override { return 0; }
    u32 getSampleSizeInBytes(tStatus2&) override { return _recordBytes; }

    u32 records = 0;

private:
    u32 _recordBytes;
};

// A strategy that records every scaleSamples and setMask call; it copies what it is handed
// (input) or fills the records with fill (output).
class tRecordingStrategy : public tScalingStrategy
{
public:
    // The arguments of one scaleSamples call. The buffer pointers are copied, not their contents,
    // so later writes to the same memory show through them; values keeps the data that must
    // survive.
    struct tScaleCall
    {
        u32 requested = 0;
        u32 alreadyTransferred = 0;
        u32 count = 0;
        std::vector<void*> buffers;
        std::vector<u32> strides;
    };

    tRecordingStrategy() : tScalingStrategy(iScaler::kScaledF64) {}

    void scaleSamples(u32 requestedCount, u32 alreadyTransferred, u32 sampleCount,
                      const std::vector<void*>& rawBuffers, const std::vector<u32>& rawStrides,
                      tStatus2& status) noexcept override
    {
        if (status.isFatal())
            return;
        // Only the first buffer is read or filled; further buffers are merely noted in calls. An
        // empty transfer skips this block but is still counted and logged.
        if (sampleCount > 0 && !rawBuffers.empty()) {
            auto* first = static_cast<u8*>(rawBuffers[0]);
            // A negative fill leaves the buffer alone, as input needs. Otherwise the whole span is
            // set: 3 samples at a stride of 16 set 48 bytes.
            if (fill >= 0)
                std::memset(first, fill, std::size_t{sampleCount} * rawStrides[0]);
            // The channel 0 value (first u32) of every record handed over.
            for (u32 k = 0; k < sampleCount; ++k) {
                // Copied through memcpy because a record need not be aligned for u32. The stride
                // must be at least 4 bytes. As this runs after the fill, output calls log the fill
                // itself: a fill of 1 reads back as 0x01010101.
                u32 value = 0;
                std::memcpy(&value, first + std::size_t{k} * rawStrides[0], sizeof value);
                values.push_back(value);
            }
        }
        ++callCount;
        if (keepCalls)
            calls.push_back(
                {requestedCount, alreadyTransferred, sampleCount, rawBuffers, rawStrides});
        // The failing call has already been recorded and its data handled, so a test can see the
        // call that raised the code.
        if (failWith != 0)
            TARN_RAISE(status, failWith);
    }
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override
    {
        if (status.isFatal())
            return 0;
        // The check has to come before the write to the first byte below, which would otherwise
        // make every mask look dirty. The mask must hold at least one byte.
        bool zeroed = true;
        for (u32 i = 0; i < recordMaskSize; ++i)
            zeroed = zeroed && recordMask[i] == 0;
        maskCalls.push_back({bufferIndex, recordMaskSize, zeroed});
        recordMask[0] = 0xFF;
        return 1;
    }

    struct tMaskCall
    {
        u32 bufferIndex = 0;
        u32 size = 0;
        bool wasZeroed = false;
    };
    std::vector<tScaleCall> calls;
    std::vector<tMaskCall> maskCalls;
    // Grows over successive calls, so a gap or repeat between two transfers shows up as a break in
    // the sample counter.
    std::vector<u32> values;
    int fill = -1;
    i32 failWith = 0;
    // false: only count the calls, so that a call allocates nothing (once values has room).
    bool keepCalls = true;
    u32 callCount = 0;
};

// The lifecycle steps of a supervisor that does nothing but hand out its stream.
#define TRANSFER_TEST_EMPTY_LIFECYCLE                                                              \
    void initialize(const ::nGILL100::iPrimitiveSettings&, ::nGILL100::iRuntimeFacade*, tStatus2&) \
        override                                                                                   \
    {}                                                                                             \
    void deploy(const ::nGILL100::iPrimitiveSettings&, tStatus2&) override {}                      \
    void link(::nGILL100::iPrimitiveSupervisorMap&, tStatus2&) override {}                         \
    void reserveResource(tStatus2&) override {}                                                    \
    void linkResource(tStatus2&) override {}                                                       \
    void unlinkResource(tStatus2&) override {}                                                     \
    void releaseResource(tStatus2&) override {}                                                    \
    void unlink(tStatus2&) override {}                                                             \
    void control(u32, ::nGILL100::iControlParameterBlock*, ::nGILL100::iControlParameterBlock*,    \
                 tStatus2&) override                                                               \
    {}                                                                                             \
    void requestCancel(tStatus2&) override {}                                                      \
    void commitCancel(tStatus2&) override {}

// Holds its stream by value and hands out its address, so that pointer is valid only while the
// supervisor lives. Tests script the stream through the public member.
class tFakeInputStreamSupervisor : public iInputStreamPrimitiveSupervisor
{
    NBECK_IDENTITY(tFakeInputStreamSupervisor, iInputStreamPrimitiveSupervisor)

public:
    tFakeInputStreamSupervisor(u32 index, u32 recordBytes) : stream(index, recordBytes) {}
    TRANSFER_TEST_EMPTY_LIFECYCLE
    iInputStream* getInputStreamPtr(tStatus2&) override { return &stream; }

    tScriptedInputStream stream;
};

class tFakeOutputStreamSupervisor : public iOutputStreamPrimitiveSupervisor
{
    NBECK_IDENTITY(tFakeOutputStreamSupervisor, iOutputStreamPrimitiveSupervisor)

public:
    explicit tFakeOutputStreamSupervisor(u32 recordBytes) : stream(recordBytes) {}
    TRANSFER_TEST_EMPTY_LIFECYCLE
    iOutputStream* getOutputStreamPtr(tStatus2&) override { return &stream; }

    tScriptedOutputStream stream;
};

// A supervisor map over a plain table.
class tTableMap : public ::nGILL100::iPrimitiveSupervisorMap
{
public:
    ::nGILL100::iPrimitiveSupervisor* getSupervisor(u32 id, tStatus2& status) override
    {
        if (status.isFatal())
            return nullptr;
        // Looked up with find, as indexing would insert a null entry for an unknown id. An unknown
        // id yields null and raises no status.
        const auto found = supervisors.find(id);
        return found != supervisors.end() ? found->second : nullptr;
    }
    const ::nGILL100::iPrimitiveSettings* getSettings(u32 /*id*/, tStatus2& /*status*/) override
    {
        return nullptr;
    }

    // The table does not own the supervisors; whoever fills it must keep them alive while lookups
    // can happen.
    std::map<u32, ::nGILL100::iPrimitiveSupervisor*> supervisors;
};

} // namespace nTransferTest
