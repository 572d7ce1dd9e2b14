// The common base of the transfer controllers: time-out, sample sizes and their buffers, the
// shared timer of a transfer over several streams, and the lock of the queries.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iRuntimeFacade.h"
#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "streams/tTimeoutTimer.h"
#include "tarn/export.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/iScalingStrategy.h"
#include "tarn/streams/iTransferController.h"
#include "wold/base/types.h"

#include <new>
#include <vector>

namespace nTARN100 {

// The time-out is kept in seconds as given and in milliseconds as the streams take it:
// +infinity is kInfiniteTimeoutMs; every finite value saturates into 0 ... kLargestFiniteTimeoutMs
// (negative values give 0, values at or beyond the top and NaN give kLargestFiniteTimeoutMs), so
// that no finite time-out equals the infinite marker.
//
// Per stream the controller keeps the size of one sample record and a scratch buffer of that size
// (for the record masks), and, for scaled transfers over several streams, one record buffer that
// holds count records of every stream: stream i's part starts at the sum of sampleSize(j) × count
// over the streams j before it (getRecordPointers), laid out for the largest count so far. The
// controller owns the scratch and record buffers; it does not own the runtime facade.
//
// A transfer over one stream gives that stream the whole time-out; a transfer over several arms
// one timer and gives each stream call only what is left of it. The transfers take no lock of
// their own (callers serialise them: two transfers through one controller must not overlap); the
// derived controllers' queries are bracketed by the runtime facade's entry and exit.
class TARN_EXPORT tTransferController : public virtual iTransferController
{
    NBECK_IDENTITY(tTransferController, iTransferController)

public:
    static constexpr u32 kInfiniteTimeoutMs = 0xFFFFFFFFu;
    static constexpr u32 kLargestFiniteTimeoutMs = 0xFFFFFFFEu;

    tTransferController() noexcept = default;
    // Frees the scratch and record buffers.
    ~tTransferController() override;
    tTransferController(const tTransferController&) = delete;
    tTransferController& operator=(const tTransferController&) = delete;

    // The seconds exactly as last set (0 for a new controller).
    f64 getTimeout(tStatus2& status) noexcept override;
    void setTimeout(f64 seconds, tStatus2& status) noexcept override;
    // The saturating conversion described above.
    static u32 toMilliseconds(f64 seconds) noexcept;

    u32 getTimeoutMs() const noexcept { return _timeoutMs; }
    u32 isTimeoutInfinite() const noexcept { return _timeoutInfinite; }
    // The facade whose entry and exit bracket the queries; not owned (null: queries are refused
    // with -88702).
    void setLock(::nGILL100::iRuntimeFacade* facade) noexcept { _lock = facade; }

    u32 getStreamCount() const noexcept { return _streamCount; }
    const std::vector<u32>& getSampleSizes() const noexcept { return _sampleSizes; }
    u32 getScratchBytes() const noexcept { return _scratchBytes; }
    // Stream i's scratch buffer, of its sample size; null beyond the streams.
    u8* getScratchBuffer(u32 stream) const noexcept
    {
        return stream < _scratchBuffers.size() ? _scratchBuffers[stream] : nullptr;
    }
    // Per stream, the start of its part of the record buffer: the raw buffer list of a scale call.
    const std::vector<void*>& getRecordPointers() const noexcept { return _recordPointers; }
    u32 getRecordBufferBytes() const noexcept { return _recordBufferBytes; }

protected:
    // Enters the facade; false (with -88702 when the facade gave no error of its own) when it was
    // refused or there is none.
    bool _enterLock(tStatus2& status) noexcept;
    void _leaveLock(tStatus2& status) noexcept;

    // Copies the sizes and allocates one scratch buffer per stream (-50352 without memory; the
    // sizes are then cleared again). Frees what the controller held before.
    void _setSampleSizes(const std::vector<u32>& sampleSizes, tStatus2& status) noexcept;
    // Frees every scratch buffer and the record buffer and forgets the sizes.
    void _clearSampleSizes() noexcept;
    // Makes the record buffer hold count records of every stream (or one when count is 0):
    // -50001 when that is more than 0xFFFFFFFF bytes, the allocator's code when it fails (the
    // buffer is then gone and every record pointer null).
    void _prepareRecordBuffer(u32 count, tStatus2& status) noexcept;

    // Copies a stream list that has one sample size per stream and no null entry (and, for
    // buffered streams, sizes equal to the streams' record sizes) into copy; false, with -50001
    // naming the field of className at fault or -50352 without memory, when it cannot. Every
    // controller takes its streams through it.
    template <typename tStream>
    static bool _copyStreams(const std::vector<tStream*>& streams,
                             const std::vector<u32>& sampleSizes, std::vector<tStream*>& copy,
                             const char* className, tStatus2& status) noexcept
    {
        if (streams.size() != sampleSizes.size()) {
            TARN_RAISE_INVALID(status, className, "sampleSizeVtr");
            return false;
        }
        for (std::size_t i = 0; i < streams.size(); ++i) {
            if (streams[i] == nullptr) {
                TARN_RAISE_INVALID(status, className, "streams");
                return false;
            }
            // A buffered stream knows its record size: the sizes given must be exactly those,
            // since they are the strides the records are handed on with.
            if constexpr (requires(tStream * stream, tStatus2 & local) {
                              stream->getSampleSizeInBytes(local);
                          }) {
                tStatus2 local;
                if (sampleSizes[i] == 0 ||
                    sampleSizes[i] != streams[i]->getSampleSizeInBytes(local)) {
                    TARN_RAISE_INVALID(status, className, "sampleSizeVtr");
                    return false;
                }
            }
        }
        try {
            copy = streams;
        } catch (const std::bad_alloc&) {
            TARN_RAISE(status, kStatusOutOfMemory);
            return false;
        }
        return true;
    }

    // The entry check of every transfer: true (the transfer does nothing and returns 0) when the
    // status holds an error, and with -50001 naming field (or "streams") of className when target
    // is null or the controller has no streams.
    static bool _refusesTransfer(const void* target, const char* field, bool noStreams,
                                 const char* className, tStatus2& status) noexcept;

    // Calls call(i, asked, mask) for each of the streamCount streams i in order while the status
    // holds no error, each asked for the smallest count an earlier stream gave (count at first)
    // and, with masks, given its mask rebuilt by the strategy (else null); a result above the
    // request is clamped. Returns the smallest count, 0 when a mask could not be built.
    template <typename tCall>
    u32 _eachStream(std::size_t streamCount, u32 count, bool masks, iScalingStrategy* strategy,
                    const tCall& call, tStatus2& status) noexcept
    {
        u32 smallest = count;
        for (u32 i = 0; i < streamCount && status.isNotFatal(); ++i) {
            u8* mask = masks ? _buildMask(i, *strategy, status) : nullptr;
            if (status.isFatal())
                return 0;
            const u32 kept = _clampResult(call(i, smallest, mask), smallest, status);
            smallest = kept < smallest ? kept : smallest;
        }
        return smallest;
    }

    // Arms and starts the shared timer for two or more streams and a finite time-out.
    void _beginTransfer(tStatus2& status) noexcept;
    // The time-out of the next stream call: what is left of the shared timer, else timeoutMs.
    u32 _streamTimeoutMs() noexcept;
    // Stops the shared timer and merges its status (a clock warning, 50202).
    void _endTransfer(tStatus2& status) noexcept;

    // A stream's result, clamped to what it was asked for (-88711 when it claimed more: the
    // next stream's place and the client's buffer end where the request ends).
    static u32 _clampResult(u32 delivered, u32 asked, tStatus2& status) noexcept;
    // Stream i's record mask, rebuilt in its scratch buffer (zeroed, then the strategy's
    // setMask); null when the status then holds an error.
    u8* _buildMask(u32 stream, iScalingStrategy& strategy, tStatus2& status) noexcept;

    u32 _streamCount = 0;

private:
    void _freeBuffers() noexcept;

    f64 _timeoutSeconds = 0.0;
    u32 _timeoutInfinite = 0;
    u32 _timeoutMs = 0; // kInfiniteTimeoutMs when infinite
    tTimeoutTimer _timer;
    bool _timerStarted = false;
    std::vector<u32> _sampleSizes;      // bytes per record, per stream
    std::vector<u8*> _scratchBuffers;   // owned, one per stream
    u32 _scratchBytes = 0;              // sum of the sample sizes
    std::vector<void*> _recordPointers; // into _recordBuffer, one per stream
    u8* _recordBuffer = nullptr;        // owned
    u32 _recordBufferBytes = 0;
    u32 _recordCount = 0; // the count the record pointers are laid out for
    ::nGILL100::iRuntimeFacade* _lock = nullptr;
};

} // namespace nTARN100
