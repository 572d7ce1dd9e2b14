// Windows over the circular buffer, publication of the own position, anchors and lap detection.
#include "brae/tBufferAccessor.h"

#include "brae/braeStatus.h"
#include "brae/tEmbeddedStatusStatusDescription.h"

#include <algorithm>

namespace nBRAE100 {

namespace {

constexpr const char* kComponent = "tarnu";

void raise(tStatus2& status, i32 code, i32 line) noexcept
{
    status.raise(code, kComponent, __FILE__, line);
}

// Merges only an error of a partner read into status: the record's own status is reported by
// the caller under its own code.
void mergeError(tStatus2& status, const tStatus2& local) noexcept
{
    if (local.isFatal())
        status.merge(local);
}

} // namespace

void tBufferAccessor::_raisePartnerStatus(tStatus2& status, i32 code, i32 partnerCode,
                                          i32 line) noexcept
{
    if (!tStatus2::wouldTake(status.getCode(), code))
        return;
    const tStatus2 partner(partnerCode);
    tStatus2 local;
    const tEmbeddedStatusStatusDescription embedded(partner, local);
    status.raise(code, kComponent, __FILE__, line, local.isFatal() ? nullptr : &embedded);
}

tBufferAccessor::tPartnerView tBufferAccessor::_readPartner(u64 target, u32 mode,
                                                            tStatus2& status) noexcept
{
    tPartnerView view;
    if (_otherPosition == nullptr)
        return view;
    const tBufferPositionValues values = _otherPosition->waitForPosition(target, mode, status);
    // A partner seen without offset produces this side's data: only its whole samples count. A
    // partner seen one buffer on consumes what this side produces, and every byte it has taken is
    // room, also when it stopped inside a sample that straddles the end of the buffer; rounding it
    // down would hold this side back from a sample the partner waits for.
    view.position = _otherPositionOffset == 0 ? _roundDown(values.position)
                                              : values.position + _otherPositionOffset;
    view.reservedEnd = values.reservedEnd + _otherPositionOffset;
    view.statusCode = values.statusCode;
    return view;
}

tBufferAccessor::tPartnerView tBufferAccessor::_readAndCachePartner(u64 target, u32 mode,
                                                                    tStatus2& status) noexcept
{
    // A read that fails at once returns no record of the partner: nothing to keep.
    if (_otherPosition == nullptr || status.isFatal())
        return _readPartner(target, mode, status);
    // The change sequence first: a change published while the record is read shows as a moved
    // sequence at the next look, never as a record older than the sequence.
    const u32 change = _otherPosition->getChangeSequence();
    const tPartnerView view = _readPartner(target, mode, status);
    _cachedPartner = view;
    _cachedPartnerChange = change;
    _partnerCached = true;
    return view;
}

void tBufferAccessor::_placeCursor(u64 position, tStatus2& status) noexcept
{
    // Back or forward, the checks made against the cached partner assumed the old position.
    _forgetPartner();
    if (_memory == nullptr || _bufferBytes == 0)
        return;
    const u64 offset = position % _bufferBytes;
    _memory->setCursor(_cursor, offset, status);
    if (status.isFatal())
        return;
    _lapBase = position - offset;
}

void tBufferAccessor::_publishBeforeBlocking(u64 reach, tStatus2& status) noexcept
{
    // A side that waits for its partner first shows the partner how far it got: otherwise two
    // sides in the middle of transfers, each between publish points, could wait for each other
    // for ever (the partner may be waiting for exactly the bytes or room not yet published).
    if (_otherPosition == nullptr || getOwnPosition() == _lastPublishedPosition)
        return;
    // The record first: a partner that is far enough needs no look at the clock.
    const tBufferPositionValues partner = _otherPosition->readRecord();
    if (partner.statusCode != 0 || partner.position + _otherPositionOffset >= reach)
        return;
    iTimerTimeout* timeout = _otherPosition->getTimeout();
    i32 code = 0;
    if (timeout == nullptr || timeout->isExpired(&code) != 0)
        return; // the wait will not block
    publishPosition(0, 0, status);
}

void tBufferAccessor::attachOwnPosition(tBufferPosition* position, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    if (position == nullptr || position->getMemory().isEmpty() ||
        position->getMemory().getTotalSize() > 0xFFFFFFFFull) {
        raise(status, kStatusInvalidParameter, __LINE__);
        return;
    }
    _ownPosition = position;
    _memory = &position->getMemory();
    _bufferBytes = static_cast<u32>(_memory->getTotalSize());
    _memory->setCursorToBlock(_cursor, 0, status);
    resetAccessor(status);
}

void tBufferAccessor::attachOtherPosition(tBufferPosition* position, u32 offset,
                                          tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _otherPosition = position;
    _otherPositionOffset = offset;
    _forgetPartner();
}

void tBufferAccessor::detachPositions() noexcept
{
    _ownPosition = nullptr;
    _otherPosition = nullptr;
    _memory = nullptr;
    _cursor = tCompositeMemBlockReference::tCursor{};
    _bufferBytes = 0;
    _windowBytes = 0;
    _lapBase = 0;
    _cachedOtherPosition = 0;
    _forgetPartner();
    _lastPublicationKnown = false;
}

void tBufferAccessor::setSyncThreshold(u32 bytes, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _syncThreshold = bytes;
    _nextPublishPoint = bytes;
    if (_ownPosition != nullptr) {
        _ownPosition->writeRecord(0, 0, 0, status, 0);
        _lastPublishedPosition = 0;
        _lastPublicationKnown = false;
    }
}

void tBufferAccessor::setSampleBytes(u32 bytes, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _sampleBytes = bytes == 0 ? 1 : bytes;
    _forgetPartner(); // the cached partner position is rounded to the old granularity
}

#define NBRAE_OPTION_SETTER(name, field)                                                           \
    void tBufferAccessor::name(u32 value, tStatus2& status) noexcept                               \
    {                                                                                              \
        if (status.isNotFatal())                                                                   \
            (field) = value;                                                                       \
    }

NBRAE_OPTION_SETTER(setStopOnPartnerStatus, _stopOnPartnerStatus)
NBRAE_OPTION_SETTER(setBoundedByPartner, _boundedByPartner)
NBRAE_OPTION_SETTER(setAllowAheadOfPartner, _allowAheadOfPartner)
NBRAE_OPTION_SETTER(setReserveWindow, _reserveWindow)
NBRAE_OPTION_SETTER(setWakeOnFlush, _wakeOnFlush)
NBRAE_OPTION_SETTER(setLappedIsFatal, _lappedIsFatal)
NBRAE_OPTION_SETTER(setKeepLappedReferences, _keepLappedReferences)

#undef NBRAE_OPTION_SETTER

void tBufferAccessor::setProtectUnread(u32 value, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _protectUnread = value;
    _checkLapped = _protectUnread == 0 ? 1 : 0;
}

void tBufferAccessor::setIgnoreHighWaterMark(u32 value, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _ignoreHighWaterMark = value;
    _checkLapped = _protectUnread == 0 ? 1 : 0;
}

void tBufferAccessor::resetAccessor(tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    if (_memory != nullptr)
        _memory->setCursorToBlock(_cursor, 0, status);
    _windowBytes = 0;
    _lapBase = 0;
    _aborted = 0;
    _signalledStatus = 0;
    _highWaterMark = 0;
    // A partner position remembered from the previous run would hand out stale bytes.
    _cachedOtherPosition = 0;
    _forgetPartner();
    _nextPublishPoint = _syncThreshold;
    _checkLapped = _protectUnread == 0 ? 1 : 0;
    _lastPublishedPosition = 0;
    _lastPublicationKnown = false;
    if (_ownPosition != nullptr)
        _ownPosition->writeRecord(0, 0, 0, status, 0);
}

u32 tBufferAccessor::acquireWindow(u32 requestedBytes, u32 mode, tStatus2& status,
                                   u32 awaitedBytes) noexcept
{
    if (status.isFatal() || _ownPosition == nullptr) {
        return 0;
    }
    const u64 own = getOwnPosition();
    u64 limit = _bufferBytes - _cursor.getBufferOffset();
    if (_syncThreshold != 0) {
        // A publish point inside a sample moves to that sample's end, so that whole samples
        // still reach it (the threshold need not be a multiple of the sample size).
        const u64 publishPoint = _roundUp(_nextPublishPoint);
        const u64 toPublishPoint = publishPoint > own ? publishPoint - own : 0;
        if (toPublishPoint < limit)
            limit = toPublishPoint;
    }
    const u64 leftInBlock = _cursor.getBytesLeftInBlock();
    if (leftInBlock < limit)
        limit = leftInBlock;
    if (_reserveWindow != 0 && requestedBytes < limit)
        limit = requestedBytes;

    if (_boundedByPartner != 0 && _otherPosition != nullptr) {
        // A reader needs one more sample written, a writer room for one more sample.
        // (The end of the sample at the cursor: own + sampleBytes, unless the cursor stands inside
        // a sample that straddled the end of the buffer.)
        const u64 needed = _roundUp(own + 1);
        const u64 target =
            (limit == 0 || needed < _otherPositionOffset) ? 0 : needed - _otherPositionOffset;
        const u64 reach = target + _otherPositionOffset;
        // A caller that needs more than one sample to finish sleeps until that much is there (or
        // the wait ends otherwise): at most one buffer beyond the own position, which the partner
        // can always reach once this side has published.
        u64 awaitedTarget = target;
        if (awaitedBytes > 0 && limit != 0 && _otherPositionOffset == 0) {
            const u64 awaited = _roundDown(
                own + std::min<u64>(awaitedBytes, _bufferBytes - _bufferBytes % _sampleBytes));
            if (awaited > awaitedTarget)
                awaitedTarget = awaited;
        }
        bool decided = false;
        if (mode != kAcquireFirst) {
            if (_cachedOtherPosition >= reach) {
                const u64 room = _cachedOtherPosition > own ? _cachedOtherPosition - own : 0;
                if (room < limit)
                    limit = room;
                decided = true;
            } else {
                iTimerTimeout* timeout = _otherPosition->getTimeout();
                i32 code = 0;
                if (timeout == nullptr || timeout->isExpired(&code) != 0) {
                    raise(status, kStatusNoDataYet, __LINE__);
                    limit = 0;
                    decided = true;
                }
            }
        }
        if (!decided) {
            // The first acquisition of a transfer takes the cached partner record when it holds
            // and already allows all the caller asked for and awaits: a fresh read would end at
            // once, on a record that differs from the cached one only by room that this transfer
            // does not need (its later acquisitions go by the record this one takes).
            tPartnerView partner;
            const u64 covered = std::max({reach, awaitedTarget + _otherPositionOffset,
                                          own + static_cast<u64>(requestedBytes)});
            if (mode == kAcquireFirst && _partnerCacheHolds() &&
                _cachedPartner.position >= covered) {
                partner = _cachedPartner;
            } else {
                _publishBeforeBlocking(awaitedTarget + _otherPositionOffset, status);
                tStatus2 waitStatus;
                partner = _readAndCachePartner(awaitedTarget, tBufferPosition::kWaitRefreshAndBlock,
                                               waitStatus);
                mergeError(status, waitStatus);
            }
            // Later acquisitions of the transfer use what this read found.
            _cachedOtherPosition = partner.position;
            if (_stopOnPartnerStatus != 0 && partner.statusCode != 0) {
                _raisePartnerStatus(status, kStatusPartnerFinished, partner.statusCode, __LINE__);
                limit = 0;
            } else if (partner.position >= reach) {
                const u64 room = partner.position > own ? partner.position - own : 0;
                if (room < limit)
                    limit = room;
            } else {
                if (partner.statusCode == 0)
                    raise(status, kStatusNoDataYet, __LINE__);
                else
                    _raisePartnerStatus(status, kStatusPartnerFinished, partner.statusCode,
                                        __LINE__);
                limit = 0;
            }
        }
    }
    // Windows end on sample boundaries. Only a sample that straddles the end of the buffer (or
    // of a block) is handed out in two pieces: nothing else could ever move it.
    const u64 end = _roundDown(own + limit);
    if (end > own)
        limit = end - own;
    else if (limit == 0 || limit != leftInBlock)
        limit = 0;
    _windowBytes = static_cast<u32>(limit);
    if (_reserveWindow != 0)
        publishPosition(0, 0, status);
    return _windowBytes;
}

void tBufferAccessor::_advanceCursor(u32 bytes, tStatus2& status) noexcept
{
    if (bytes < _cursor.getBytesLeftInBlock()) {
        _cursor.current += bytes;
        return;
    }
    if (_cursor.getBufferOffset() + bytes == _bufferBytes) {
        // The end of the buffer: the next byte is offset 0 of the following lap.
        _memory->setCursorToBlock(_cursor, 0, status);
        _lapBase += _bufferBytes;
        return;
    }
    _memory->moveCursor(_cursor, static_cast<i64>(bytes), status);
}

void tBufferAccessor::releaseWindow(u32 bytes, tStatus2& status) noexcept
{
    if (status.isFatal() || _ownPosition == nullptr)
        return;
    // Never more than the window: the bytes beyond it were not checked against the partner.
    if (bytes > _windowBytes)
        bytes = _windowBytes;
    const u64 own = getOwnPosition();
    if (_otherPosition != nullptr) {
        // The cached record decides every check below as a fresh one would: the partner only
        // moved forward since, keeps the cached status and, bounded by this side, cannot have
        // reserved beyond it (a partner that is not publishes every record as a change). Only a
        // partner behind this side may have caught up since, so that case looks again.
        tPartnerView partner;
        if (_partnerCacheHolds() && (_allowAheadOfPartner != 0 || _cachedPartner.position >= own))
            partner = _cachedPartner;
        else
            partner = _readAndCachePartner(0, tBufferPosition::kWaitRefreshOnly, status);
        if (status.isFatal())
            return;
        // Checked after the bytes were copied: a lap now means they may have been overwritten
        // while they were read.
        if (_checkLapped != 0 && own + _bufferBytes < partner.reservedEnd &&
            !(_stopOnPartnerStatus != 0 && partner.statusCode != 0))
            raise(status, kStatusPartnerLapped, __LINE__);
        if (_allowAheadOfPartner == 0 && partner.position < own)
            raise(status, kStatusPartnerBehind, __LINE__);
        if (partner.statusCode != 0)
            _raisePartnerStatus(status, kStatusPartnerFinished, partner.statusCode, __LINE__);
    }
    _windowBytes -= bytes;
    _advanceCursor(bytes, status);
    if (_windowBytes == 0 && _syncThreshold != 0 && getOwnPosition() >= _nextPublishPoint)
        publishPosition(1, 1, status);
}

void tBufferAccessor::publishPosition(u32 wake, u32 advance, tStatus2& status) noexcept
{
    if (status.isFatal() || _ownPosition == nullptr)
        return;
    const u64 own = getOwnPosition();
    const u64 reservedEnd = _reserveWindow != 0 ? own + _windowBytes : own;
    // Bounded: every window since the partner's last change was limited by the partner's record
    // (the checks of a partner that caches this side's record rely on it).
    const bool bounded =
        _boundedByPartner != 0 && _otherPosition != nullptr && _partnerCacheHolds();
    const i32 code = _aborted != 0 ? _signalledStatus : 0;
    // The same values once more tell nobody anything: skipped where nobody else learns of a
    // publication (no notify hook, no wake-up event to signal) and no stored status is to be
    // reported. A waiter for these values was woken when they were published. The record's
    // sequence shows whether anybody else published through the position since.
    const bool repeated =
        _lastPublicationKnown && own == _lastPublishedPosition &&
        _ownPosition->getRecord().recordSequence.load(std::memory_order_relaxed) ==
            _lastPublishedSequence &&
        reservedEnd == _lastPublishedReservedEnd && code == _lastPublishedCode &&
        _ownPosition->getNotifyHook() == nullptr &&
        (wake == 0 || _ownPosition->getKind() != tBufferPosition::kKindSignalling) &&
        _ownPosition->getStoredStatus() == 0;
    if (!repeated) {
        const std::atomic<u32>& sequence = _ownPosition->getRecord().recordSequence;
        const u32 before = sequence.load(std::memory_order_relaxed);
        _ownPosition->writeRecord(own, reservedEnd, code, status, wake, bounded);
        // Known only when these values were published (a stored status publishes nothing).
        _lastPublishedSequence = sequence.load(std::memory_order_relaxed);
        _lastPublicationKnown = _lastPublishedSequence != before;
        _lastPublishedReservedEnd = reservedEnd;
        _lastPublishedCode = code;
    }
    _lastPublishedPosition = own;
    if (_tracksHighWater()) {
        if (own < _highWaterMark) {
            // Back over bytes that the partner was allowed to overwrite.
            _checkLapped = 1;
        } else {
            _highWaterMark = own;
            _checkLapped = 0;
        }
    }
    if (advance != 0 && _syncThreshold != 0) {
        // The next multiple of the threshold beyond own. The publish point is always such a
        // multiple (it starts at the threshold), and own mostly lies within one threshold before
        // or after it: then no division is needed.
        const u64 next = _nextPublishPoint;
        if (own >= next && own - next < _syncThreshold)
            _nextPublishPoint = next + _syncThreshold;
        else if (own >= next || next - own > _syncThreshold)
            _nextPublishPoint = (own / _syncThreshold + 1) * _syncThreshold;
    }
}

void tBufferAccessor::flushPosition(tStatus2& status) noexcept
{
    publishPosition(_wakeOnFlush, 0, status);
}

u64 tBufferAccessor::getReferencePosition(u32 anchor, i64 offset, u32 wait, tPartnerView* partner,
                                          tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    tPartnerView view;
    bool partnerRead = false;
    u64 anchorValue = 0;
    switch (anchor) {
    case kAnchorOwn:
        anchorValue = getOwnPosition();
        break;
    case kAnchorZero:
        break;
    case kAnchorPartner:
        view = _readPartner(0, tBufferPosition::kWaitRefreshOnly, status);
        partnerRead = true;
        anchorValue = view.position;
        break;
    case kAnchorPartnerFinal:
        view = _readPartner(wait != 0 ? kFinalPositionTarget : 0,
                            tBufferPosition::kWaitRefreshAndBlock, status);
        partnerRead = true;
        if (partner != nullptr)
            *partner = view;
        if (status.isFatal())
            return 0;
        if (view.statusCode == 0) {
            raise(status, kStatusNoDataYet, __LINE__);
            return 0;
        }
        if (view.statusCode < 0) {
            _raisePartnerStatus(status, kStatusPartnerFailed, view.statusCode, __LINE__);
            return 0;
        }
        anchorValue = view.position;
        break;
    default:
        break;
    }
    if (status.isFatal())
        return 0;
    u64 result = 0;
    if (offset < 0) {
        const u64 back = static_cast<u64>(-(offset + 1)) + 1;
        if (back > anchorValue) {
            raise(status, kStatusPositionBeforeStart, __LINE__);
            if (partner != nullptr && partnerRead)
                *partner = view;
            return 0;
        }
        result = anchorValue - back;
    } else {
        result = anchorValue + static_cast<u64>(offset);
    }
    if (_keepLappedReferences == 0 && _bufferBytes != 0) {
        if (!partnerRead) {
            view = _readPartner(0, tBufferPosition::kWaitRefreshOnly, status);
            partnerRead = true;
        }
        if (result + _bufferBytes < view.reservedEnd) {
            const u64 behind = view.reservedEnd - _bufferBytes - result;
            result += (behind + _bufferBytes - 1) / _bufferBytes * _bufferBytes;
        }
    }
    result = _roundDown(result);
    if (partner != nullptr) {
        if (!partnerRead)
            view = _readPartner(0, tBufferPosition::kWaitRefreshOnly, status);
        *partner = view;
    }
    return status.isFatal() ? 0 : result;
}

i64 tBufferAccessor::seekTo(u32 anchor, i64 offset, tStatus2& status, bool* reached) noexcept
{
    if (reached != nullptr)
        *reached = false;
    if (status.isFatal() || _ownPosition == nullptr)
        return 0;
    tStatus2 local;
    u64 target = getReferencePosition(anchor, offset, 1, nullptr, local);
    if (local.isFatal() || local.getCode() == kStatusNoDataYet) {
        status.merge(local);
        return 0;
    }
    status.merge(local);
    const u64 own = getOwnPosition();
    bool arrived = true;
    if (_boundedByPartner != 0 && _otherPosition != nullptr) {
        const u64 waitTarget = target > _otherPositionOffset ? target - _otherPositionOffset : 0;
        _publishBeforeBlocking(waitTarget + _otherPositionOffset, status);
        const tPartnerView partner =
            _readPartner(waitTarget, tBufferPosition::kWaitRefreshAndBlock, status);
        if (status.isFatal())
            return 0;
        if (target > partner.position) {
            // The partner did not get there: stay. Without a partner status it was the time-out,
            // which is not an error of the seek; the caller learns it through reached.
            arrived = false;
            target = own;
            if (partner.statusCode != 0)
                _raisePartnerStatus(status, kStatusPartnerFailed, partner.statusCode, __LINE__);
        }
        if (partner.statusCode != 0)
            _raisePartnerStatus(status, kStatusPartnerFinished, partner.statusCode, __LINE__);
    }
    _placeCursor(target, status);
    _windowBytes = 0;
    publishPosition(1, 1, status);
    if (reached != nullptr)
        *reached = arrived && status.isNotFatal();
    return static_cast<i64>(target - own);
}

u32 tBufferAccessor::getAvailableBytes(u32 anchor, i32 offset, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    tStatus2 local;
    tPartnerView partner;
    const u64 position = getReferencePosition(anchor, offset, 0, &partner, local);
    if (local.getCode() == kStatusNoDataYet)
        return 0;
    const u64 maximum = _roundDown(0xFFFFFFFFull);
    if (_boundedByPartner == 0 && _checkLapped == 0) {
        // Nothing limits the transfer, but a failed computation is still reported.
        if (local.isFatal()) {
            status.merge(local);
            return 0;
        }
        return static_cast<u32>(maximum);
    }
    status.merge(local);
    if (status.isFatal())
        return 0;
    if (_stopOnPartnerStatus != 0 && partner.statusCode != 0) {
        _raisePartnerStatus(status, kStatusPartnerFinished, partner.statusCode, __LINE__);
        return 0;
    }
    if (_protectUnread == 0 || (_ignoreHighWaterMark == 0 && position < _highWaterMark)) {
        if (position + _bufferBytes < partner.reservedEnd) {
            raise(status, kStatusPartnerLapped, __LINE__);
            if (_lappedIsFatal != 0)
                return 0;
        }
    }
    if (partner.statusCode != 0)
        _raisePartnerStatus(status, kStatusPartnerFinished, partner.statusCode, __LINE__);
    if (_boundedByPartner == 0)
        return static_cast<u32>(maximum);
    if (position <= partner.position) {
        const u64 distance = partner.position - position;
        return static_cast<u32>(distance < maximum ? distance : maximum);
    }
    if (_allowAheadOfPartner == 0)
        raise(status, kStatusPartnerBehind, __LINE__);
    return 0;
}

u64 tBufferAccessor::getOtherPosition(tStatus2& status) noexcept
{
    if (status.isFatal() || _otherPosition == nullptr)
        return 0;
    const tBufferPositionValues values =
        _otherPosition->waitForPosition(0, tBufferPosition::kWaitRefreshOnly, status);
    if (status.isFatal())
        return 0;
    if (values.statusCode != 0)
        _raisePartnerStatus(status, kStatusPartnerFinished, values.statusCode, __LINE__);
    return values.position;
}

void tBufferAccessor::signalStatus(const tStatus2& given, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // A side that stops without a code of its own reports that it has finished.
    i32 code = given.getCode();
    if (code == 0) {
        code = kStatusPartnerFinished;
        raise(status, code, __LINE__);
    } else {
        status.merge(given);
    }
    _aborted = 1;
    _signalledStatus = code;
    if (_ownPosition == nullptr)
        return;
    const u64 own = getOwnPosition();
    // Published even when the given status is an error: that is the news for the partner.
    tStatus2 publishStatus;
    _ownPosition->writeRecord(own, own, code, publishStatus, 1);
    _lastPublishedPosition = own;
    _lastPublicationKnown = false;
    status.merge(publishStatus);
}

void tBufferAccessor::translateForReader(tStatus2& status) noexcept
{
    const i32 code = status.getCode();
    if (code != kStatusPartnerLapped && code != kStatusPartnerBehind)
        return;
    status.clear();
    raise(status, code == kStatusPartnerLapped ? kStatusDataOverwritten : kStatusReaderAhead,
          __LINE__);
}

void tBufferAccessor::translateForWriter(tStatus2& status) noexcept
{
    const i32 code = status.getCode();
    if (code != kStatusPartnerLapped && code != kStatusPartnerBehind)
        return;
    status.clear();
    raise(status, code == kStatusPartnerLapped ? kStatusReaderAhead : kStatusDataOverwritten,
          __LINE__);
}

void tBufferAccessor::combineTransferStatus(tStatus2& status, const tStatus2& accessorStatus,
                                            const tStatus2& arrayStatus,
                                            bool allTransferred) noexcept
{
    if (arrayStatus.isFatal()) {
        status.merge(arrayStatus);
        return;
    }
    if (accessorStatus.isFatal()) {
        status.merge(accessorStatus);
        return;
    }
    if (accessorStatus.isSuccess() || arrayStatus.isSuccess()) {
        status.merge(accessorStatus.isSuccess() ? arrayStatus : accessorStatus);
        return;
    }
    if (accessorStatus.getCode() == kStatusPartnerFinished) {
        tStatus2 partner;
        tEmbeddedStatusStatusDescription::extractEmbeddedStatus(accessorStatus, partner);
        if (allTransferred || partner.getCode() == kStatusPartnerFinished) {
            status.merge(arrayStatus);
            return;
        }
    }
    status.merge(accessorStatus);
}

u32 tBufferAccessor::readBytes(nFELL100::iWriteable<u8>& destination, u32 count,
                               tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (count == 0) {
        releaseWindow(0, status);
        return 0;
    }
    tStatus2 accessorStatus;
    tStatus2 destinationStatus;
    u32 remaining = count;
    u32 mode = kAcquireFirst;
    while (remaining > 0 && accessorStatus.isNotFatal() && destinationStatus.isNotFatal()) {
        if (_windowBytes == 0) {
            // The read needs all of remaining: it sleeps until that is there, not at every
            // publication on the way.
            acquireWindow(remaining, mode, accessorStatus, remaining);
            mode = kAcquireFollowing;
            if (_windowBytes == 0)
                break;
        }
        const u32 bytes = remaining < _windowBytes ? remaining : _windowBytes;
        const u32 accepted = destination.write(_cursor.current, bytes, destinationStatus);
        releaseWindow(accepted > bytes ? bytes : accepted, accessorStatus);
        if (accepted == 0)
            break;
        remaining -= accepted > bytes ? bytes : accepted;
    }
    flushPosition(accessorStatus);
    combineTransferStatus(status, accessorStatus, destinationStatus, remaining == 0);
    translateForReader(status);
    return count - remaining;
}

u32 tBufferAccessor::writeBytes(nFELL100::iReadable<u8>& source, u32 count,
                                tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    tStatus2 accessorStatus;
    tStatus2 sourceStatus;
    u32 remaining = count;
    if (count == 0) {
        releaseWindow(0, accessorStatus);
    } else {
        u32 mode = kAcquireFirst;
        while (remaining > 0 && accessorStatus.isNotFatal() && sourceStatus.isNotFatal()) {
            if (_windowBytes == 0) {
                acquireWindow(remaining, mode, accessorStatus);
                mode = kAcquireFollowing;
                if (accessorStatus.isFatal())
                    _windowBytes = 0; // nothing of a failed acquisition may be written later
                if (_windowBytes == 0)
                    break;
            }
            const u32 bytes = remaining < _windowBytes ? remaining : _windowBytes;
            u32 delivered = source.read(_cursor.current, bytes, sourceStatus);
            if (delivered > bytes)
                delivered = bytes; // a source that claims more than it was asked for
            releaseWindow(delivered, accessorStatus);
            if (delivered == 0)
                break;
            remaining -= delivered;
        }
    }
    flushPosition(accessorStatus);
    combineTransferStatus(status, accessorStatus, sourceStatus, remaining == 0);
    translateForWriter(status);
    return count - remaining;
}

} // namespace nBRAE100
