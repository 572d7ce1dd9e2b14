// The common base of the transfer controllers.
#include "transfer/tTransferController.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/memory/memory.h"

#include <cmath>
#include <cstring>
#include <new>

namespace nTARN100 {

// Keeps what a transfer needs around its stream calls: the converted time-out, one mask buffer per
// stream, a shared record buffer and a timer. _setSampleSizes comes first, since the stream count,
// the mask buffers and the record layout all follow from it. _beginTransfer, _streamTimeoutMs and
// _endTransfer bracket the stream calls and share _timerStarted. _freeBuffers is the common way
// back to the state without streams, for failures, clearing and destruction.
NBECK_DEFINE_IDENTITY(tTransferController);

namespace {

constexpr const char* kClassName = "tTransferController";

} // namespace

tTransferController::~tTransferController()
{
    _freeBuffers();
}

f64 tTransferController::getTimeout(tStatus2& status) noexcept
{
    return status.isFatal() ? 0.0 : _timeoutSeconds;
}

void tTransferController::setTimeout(f64 seconds, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _timeoutSeconds = seconds;
    // Negative infinity does not count as infinite; toMilliseconds turns it into 0 like other
    // negative values.
    _timeoutInfinite = std::isinf(seconds) && seconds > 0.0 ? 1 : 0;
    _timeoutMs = toMilliseconds(seconds);
}

u32 tTransferController::toMilliseconds(f64 seconds) noexcept
{
    // NaN has to be caught first: it fails every comparison below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(seconds))
        return kLargestFiniteTimeoutMs;
    if (std::isinf(seconds) && seconds > 0.0)
        return kInfiniteTimeoutMs;
    if (seconds <= 0.0)
        return 0;
    // Compared before the conversion, which is undefined for values beyond the target type.
    const f64 milliseconds = std::ceil(seconds * 1000.0);
    if (milliseconds >= static_cast<f64>(kLargestFiniteTimeoutMs))
        return kLargestFiniteTimeoutMs;
    return static_cast<u32>(milliseconds);
}

bool tTransferController::_enterLock(tStatus2& status) noexcept
{
    if (status.isFatal())
        return false;
    if (_lock != nullptr && _lock->enter(status) != 0)
        return true;
    if (status.isNotFatal())
        TARN_RAISE(status, kStatusRuntimeRefusedEntry);
    return false;
}

// Call this only after _enterLock returned true, because _lock is used here without a null check.
void tTransferController::_leaveLock(tStatus2& status) noexcept
{
    // Left whatever the query reported, so that an error cannot keep the lock held.
    tStatus2 local;
    _lock->exit(local);
    status.merge(local);
}

void tTransferController::_setSampleSizes(const std::vector<u32>& sampleSizes,
                                          tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _freeBuffers();
    try {
        _sampleSizes = sampleSizes;
        // Filled with null before the first allocation, so that after a failure partway
        // _freeBuffers meets only null or owned pointers.
        _scratchBuffers.assign(sampleSizes.size(), nullptr);
        _recordPointers.assign(sampleSizes.size(), nullptr);
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        _freeBuffers();
        return;
    }
    u64 scratchBytes = 0;
    for (std::size_t i = 0; i < sampleSizes.size(); ++i) {
        scratchBytes += sampleSizes[i];
        // A record of 0 bytes still gets a buffer, so that every stream has one to mask into.
        _scratchBuffers[i] = static_cast<u8*>(
            _memNewUsingCRT(sampleSizes[i] == 0 ? 1 : sampleSizes[i], 0, &status.codeRef()));
        if (_scratchBuffers[i] == nullptr) {
            _freeBuffers();
            return;
        }
    }
    if (scratchBytes > 0xFFFFFFFFu) {
        TARN_RAISE_INVALID(status, kClassName, "sampleSizeVtr");
        _freeBuffers();
        return;
    }
    _scratchBytes = static_cast<u32>(scratchBytes);
    // Set last, and zeroed by _freeBuffers, so a count above 0 means that every stream has its
    // size and its scratch buffer.
    _streamCount = static_cast<u32>(sampleSizes.size());
}

void tTransferController::_clearSampleSizes() noexcept
{
    _freeBuffers();
}

void tTransferController::_freeBuffers() noexcept
{
    for (u8*& buffer : _scratchBuffers) {
        _memDelete(buffer);
        buffer = nullptr;
    }
    _scratchBuffers.clear();
    _sampleSizes.clear();
    _scratchBytes = 0;
    _memDelete(_recordBuffer);
    _recordBuffer = nullptr;
    _recordBufferBytes = 0;
    _recordCount = 0;
    _recordPointers.clear();
    _streamCount = 0;
}

void tTransferController::_prepareRecordBuffer(u32 count, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // In 64 bits: a 32-bit product wraps to a small buffer that the streams would overrun.
    u64 needed = u64{_scratchBytes} * count;
    if (needed == 0)
        needed = _scratchBytes;
    if (needed > 0xFFFFFFFFu) {
        TARN_RAISE_INVALID(status, kClassName, "count");
        return;
    }
    // The buffer only grows, and a smaller request keeps the old layout. With sizes 4 and 8, count
    // 100 takes 1200 bytes and puts stream 1 at 400; a later count of 10 needs 120 bytes, returns
    // here and leaves stream 1 at 400. Take the places from getRecordPointers, not from the
    // current count.
    if (needed <= _recordBufferBytes)
        return;
    // Old records are not carried over. The pointers are nulled before the allocation, so that a
    // failure leaves none pointing into the freed buffer.
    _memDelete(_recordBuffer);
    _recordBufferBytes = 0;
    _recordCount = 0;
    for (void*& pointer : _recordPointers)
        pointer = nullptr;
    _recordBuffer =
        static_cast<u8*>(_memNewUsingCRT(static_cast<std::size_t>(needed), 0, &status.codeRef()));
    if (_recordBuffer == nullptr)
        return;
    _recordBufferBytes = static_cast<u32>(needed);
    // Laid out for count records per stream (at least one), stream after stream.
    _recordCount = count == 0 ? 1 : count;
    u64 offset = 0;
    for (std::size_t i = 0; i < _recordPointers.size(); ++i) {
        _recordPointers[i] = _recordBuffer + offset;
        offset += u64{_sampleSizes[i]} * _recordCount;
    }
}

void tTransferController::_beginTransfer(tStatus2& status) noexcept
{
    _timerStarted = false;
    if (status.isFatal() || _streamCount < 2 || _timeoutInfinite != 0)
        return;
    i32 code = 0;
    _timer.reset();
    _timer.setTimeout(_timeoutMs, tTimerTimeUnit::kMilliseconds, &code);
    _timer.start(&code);
    // Only a negative code stops the transfer's timer from counting as started; a positive one is
    // let through.
    if (code < 0) {
        TARN_RAISE(status, code);
        return;
    }
    _timerStarted = true;
}

u32 tTransferController::_streamTimeoutMs() noexcept
{
    if (!_timerStarted)
        return _timeoutMs;
    i32 code = 0;
    const u64 left = _timer.remaining(tTimerTimeUnit::kMilliseconds, &code);
    // If the time left cannot be read, the next stream call gets no waiting time.
    if (code < 0)
        return 0;
    // The cap keeps the narrowing in range and a finite rest from turning into the infinite
    // marker.
    return left < kLargestFiniteTimeoutMs ? static_cast<u32>(left) : kLargestFiniteTimeoutMs;
}

void tTransferController::_endTransfer(tStatus2& status) noexcept
{
    if (!_timerStarted)
        return;
    _timerStarted = false;
    i32 code = 0;
    _timer.stop(&code);
    if (code != 0 && tStatus2::wouldTake(status.getCode(), code))
        TARN_RAISE(status, code);
}

bool tTransferController::_refusesTransfer(const void* target, const char* field, bool noStreams,
                                           const char* className, tStatus2& status) noexcept
{
    // An error already in the status is kept as it is; a null target is reported before absent
    // streams.
    if (status.isFatal())
        return true;
    if (target == nullptr) {
        TARN_RAISE_INVALID(status, className, field);
        return true;
    }
    if (noStreams) {
        TARN_RAISE_INVALID(status, className, "streams");
        return true;
    }
    return false;
}

u32 tTransferController::_clampResult(u32 delivered, u32 asked, tStatus2& status) noexcept
{
    if (delivered <= asked)
        return delivered;
    // A stream asked for 100 samples that reports 120 yields 100 together with the error.
    TARN_RAISE(status, kStatusStreamResultBeyondRequest);
    return asked;
}

u8* tTransferController::_buildMask(u32 stream, iScalingStrategy& strategy,
                                    tStatus2& status) noexcept
{
    u8* mask = getScratchBuffer(stream);
    if (status.isFatal() || mask == nullptr)
        return nullptr;
    // The buffer is reused by each transfer, so without zeroing, bytes the strategy leaves alone
    // would carry over from the previous mask.
    std::memset(mask, 0, _sampleSizes[stream]);
    strategy.setMask(stream, mask, _sampleSizes[stream], status);
    return status.isFatal() ? nullptr : mask;
}

} // namespace nTARN100
