// The engine of one side of a circular buffer: windows, its own position, the partner's position.
#pragma once

#include "brae/braeStatus.h"
#include "brae/tBufferPosition.h"
#include "brae/tCompositeMemBlockReference.h"
#include "fell/iReadable.h"
#include "fell/iWriteable.h"
#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

namespace nBRAE100 {

// An accessor owns one position (ownPosition), which it advances and publishes, and watches the
// partner's (otherPosition). A reader's own position is the read position and its partner the
// write position, seen with offset 0; a writer's own position is the write position and its
// partner the read position, seen with an offset of one buffer, so that the writer runs at most
// one buffer ahead of the reader.
//
// Positions are byte counts since the start that never wrap; the byte of position p lies at
// buffer offset p mod bufferBytes. The own position is lapBase + the cursor's buffer offset.
//
// The caller takes a window (acquireWindow), copies into or out of the bytes at
// getWindowPointer(), and gives back what it used (releaseWindow). A window never crosses the
// end of the buffer, a memory block boundary or the next publish point.
//
// One accessor is used by one thread at a time; the only blocking is the wait on the partner's
// position inside acquireWindow, seekTo and getReferencePosition, bounded by the partner
// position's time-out and ended by a status stored in it (cancel). Every operation does nothing
// (returning 0) when the status already holds an error.
class TARN_PLATFORM_EXPORT tBufferAccessor
{
public:
    enum tAnchor : u32 {
        kAnchorOwn = 0,          // the own current position
        kAnchorZero = 1,         // position 0, the first byte of the stream
        kAnchorPartner = 2,      // the partner's position plus offset, read without waiting
        kAnchorPartnerFinal = 3, // the partner's final position plus offset, once it is final
    };
    enum tAcquireMode : u32 {
        kAcquireFollowing = 0, // later acquisitions of one transfer: the cached partner first
        kAcquireFirst = 1,     // the first acquisition of a transfer: reads (waits for) the partner
    };

    // Waiting for the partner's final position waits for this position, which no stream reaches.
    static constexpr u64 kFinalPositionTarget = 0xFFFFFFFF00000000ull;

    // The partner's record as this side sees it: position plus offset, rounded down to whole
    // samples; reservedEnd plus offset; the partner's status.
    struct tPartnerView
    {
        u64 position = 0;
        u64 reservedEnd = 0;
        i32 statusCode = 0;
    };

    // No positions; syncThreshold 1, sampleBytes 1, checkLapped 1; boundedByPartner,
    // reserveWindow, lappedIsFatal and keepLappedReferences set, every other option clear.
    tBufferAccessor() noexcept = default;
    tBufferAccessor(const tBufferAccessor&) = delete;
    tBufferAccessor& operator=(const tBufferAccessor&) = delete;

    // Takes the buffer from the position's memory (-50001 when it is empty or larger than
    // 0xFFFFFFFF bytes), places the cursor at offset 0 and resets the accessor.
    void attachOwnPosition(tBufferPosition* position, tStatus2& status) noexcept;
    void attachOtherPosition(tBufferPosition* position, u32 offset, tStatus2& status) noexcept;
    // Forgets both positions and the buffer, so that nothing points at them once their owners
    // release them; the accessor transfers nothing until positions are attached again.
    void detachPositions() noexcept;
    // Bytes between publications (0: only when asked); publishes a zero record when an own
    // position is attached.
    void setSyncThreshold(u32 bytes, tStatus2& status) noexcept;
    // Granularity: windows and computed positions are whole multiples of it (0 counts as 1).
    void setSampleBytes(u32 bytes, tStatus2& status) noexcept;

    void setStopOnPartnerStatus(u32 value, tStatus2& status) noexcept;
    void setBoundedByPartner(u32 value, tStatus2& status) noexcept;
    void setProtectUnread(u32 value, tStatus2& status) noexcept;
    void setIgnoreHighWaterMark(u32 value, tStatus2& status) noexcept;
    void setAllowAheadOfPartner(u32 value, tStatus2& status) noexcept;
    void setReserveWindow(u32 value, tStatus2& status) noexcept;
    void setWakeOnFlush(u32 value, tStatus2& status) noexcept;
    void setLappedIsFatal(u32 value, tStatus2& status) noexcept;
    void setKeepLappedReferences(u32 value, tStatus2& status) noexcept;

    // Back to position 0 with nothing cached, and a zero record published (no wake-up).
    void resetAccessor(tStatus2& status) noexcept;

    // Makes up to windowBytes contiguous bytes available at the cursor (possibly none: 50400 when
    // the partner did not get far enough within the time-out, 223800 when it stopped). Returns
    // the window's size. A wait for the partner ends once one more sample is there (written, or
    // room for it); a reader that passes awaitedBytes instead sleeps until that many bytes from
    // the own position are there (at most one buffer), its partner stops, a status is stored or
    // the time-out ends, and then takes what is there as before.
    u32 acquireWindow(u32 requestedBytes, u32 mode, tStatus2& status,
                      u32 awaitedBytes = 0) noexcept;
    // The caller used bytes of the window (at most the window); advances, reports laps (223801),
    // a partner behind this side (223802) and a partner status (223800).
    void releaseWindow(u32 bytes, tStatus2& status) noexcept;
    void publishPosition(u32 wake, u32 advance, tStatus2& status) noexcept;
    void flushPosition(tStatus2& status) noexcept;

    // The position of anchor + offset (see tAnchor), 0 on failure; partner, when given, receives
    // the partner's record as read for the computation (or read for the caller).
    u64 getReferencePosition(u32 anchor, i64 offset, u32 wait, tPartnerView* partner,
                             tStatus2& status) noexcept;
    // Moves the own position to anchor + offset, waiting (bounded by the partner's time-out) for
    // the partner to get there; returns the distance moved. A partner that does not get there
    // leaves the own position where it was; reached, when given, tells whether the own position
    // is now at anchor + offset (false also when the seek failed).
    i64 seekTo(u32 anchor, i64 offset, tStatus2& status, bool* reached = nullptr) noexcept;
    // Bytes that can be transferred from anchor + offset without waiting.
    u32 getAvailableBytes(u32 anchor, i32 offset, tStatus2& status) noexcept;
    // The partner's record position (without offset); 223800 when its status is non-zero.
    u64 getOtherPosition(tStatus2& status) noexcept;
    // Tells the partner that this side stopped (positive code; 0 is sent as 223800) or failed
    // (negative code): publishes the current position with that status and wakes the partner.
    // Later publications keep the status until the accessor is reset.
    void signalStatus(const tStatus2& given, tStatus2& status) noexcept;
    // Moves up to count bytes from the buffer into destination; returns the bytes moved. The
    // lap warnings are reported as a reader sees them (50410, 50411).
    u32 readBytes(nFELL100::iWriteable<u8>& destination, u32 count, tStatus2& status) noexcept;
    // The writer's twin: moves up to count bytes from source into the buffer at the own position;
    // returns the bytes moved. Stops at the first window that stays empty (50400 when no room came
    // within the time-out, 223800 when the partner stopped), at an error of either side, or when
    // the source delivers nothing. The lap warnings are reported as a writer sees them (50411 the
    // partner took bytes beyond those written, 50410 this side is more than a buffer ahead).
    u32 writeBytes(nFELL100::iReadable<u8>& source, u32 count, tStatus2& status) noexcept;

    // The typed layer's translation of the lap warnings left in status.
    static void translateForReader(tStatus2& status) noexcept;
    static void translateForWriter(tStatus2& status) noexcept;
    // How a transfer reports: an error wins (the array side's before the accessor's); a status of
    // one side alone is taken; of two warnings the accessor's, except that its 223800 gives way
    // when the partner's embedded status is itself 223800 or everything was transferred.
    static void combineTransferStatus(tStatus2& status, const tStatus2& accessorStatus,
                                      const tStatus2& arrayStatus, bool allTransferred) noexcept;

    u64 getOwnPosition() const noexcept { return _lapBase + _cursor.getBufferOffset(); }
    u8* getWindowPointer() const noexcept { return _cursor.current; }
    u32 getWindowBytes() const noexcept { return _windowBytes; }
    u32 getBufferBytes() const noexcept { return _bufferBytes; }
    u32 getSampleBytes() const noexcept { return _sampleBytes; }
    u32 getSyncThreshold() const noexcept { return _syncThreshold; }
    u64 getNextPublishPoint() const noexcept { return _nextPublishPoint; }
    u64 getLapBase() const noexcept { return _lapBase; }
    u64 getHighWaterMark() const noexcept { return _highWaterMark; }
    u32 getCheckLapped() const noexcept { return _checkLapped; }
    u32 isAborted() const noexcept { return _aborted; }
    tBufferPosition* getOwnPositionObject() const noexcept { return _ownPosition; }
    tBufferPosition* getOtherPositionObject() const noexcept { return _otherPosition; }
    u32 getOtherPositionOffset() const noexcept { return _otherPositionOffset; }

private:
    u64 _roundDown(u64 value) const noexcept
    {
        return _sampleBytes > 1 ? value - value % _sampleBytes : value;
    }
    u64 _roundUp(u64 value) const noexcept
    {
        const u64 rest = _sampleBytes > 1 ? value % _sampleBytes : 0;
        return rest == 0 ? value : value + (_sampleBytes - rest);
    }
    bool _tracksHighWater() const noexcept
    {
        return _protectUnread != 0 && _ignoreHighWaterMark == 0;
    }
    // Reads the partner's record in mode (waiting for target in modes other than 2).
    tPartnerView _readPartner(u64 target, u32 mode, tStatus2& status) noexcept;
    // _readPartner, keeping what it read as the cached partner record.
    tPartnerView _readAndCachePartner(u64 target, u32 mode, tStatus2& status) noexcept;
    // Whether the cached partner record still stands for the partner's: the partner published
    // nothing since but steps forward (its change sequence stayed) and no status is stored in
    // its position. Looks only at the partner's rarely written line, never at its record.
    bool _partnerCacheHolds() const noexcept
    {
        return _partnerCached && _otherPosition->getStoredStatus() == 0 &&
               _otherPosition->getChangeSequence() == _cachedPartnerChange;
    }
    void _forgetPartner() noexcept { _partnerCached = false; }
    void _publishBeforeBlocking(u64 reach, tStatus2& status) noexcept;
    void _advanceCursor(u32 bytes, tStatus2& status) noexcept;
    void _placeCursor(u64 position, tStatus2& status) noexcept;
    static void _raisePartnerStatus(tStatus2& status, i32 code, i32 partnerCode, i32 line) noexcept;

    tBufferPosition* _ownPosition = nullptr;              // not owned
    tBufferPosition* _otherPosition = nullptr;            // not owned
    const tCompositeMemBlockReference* _memory = nullptr; // the own position's memory
    tCompositeMemBlockReference::tCursor _cursor;
    u32 _otherPositionOffset = 0; // added to every position read from the partner
    u32 _bufferBytes = 0;
    u32 _windowBytes = 0;      // bytes left in the current window
    u64 _lapBase = 0;          // position of buffer offset 0 in the current lap
    u64 _nextPublishPoint = 1; // the own position is published on reaching it
    u32 _aborted = 0;          // set by signalStatus
    i32 _signalledStatus = 0;  // the status signalled, kept in later publications
    u64 _highWaterMark = 0;    // highest position published (with high-water tracking)
    u64 _lastPublishedPosition = 0;
    // The values of this side's last publication through publishPosition, while known to be the
    // record's (any other publication makes them unknown).
    u64 _lastPublishedReservedEnd = 0;
    i32 _lastPublishedCode = 0;
    u32 _lastPublishedSequence = 0; // the record's sequence after that publication
    bool _lastPublicationKnown = false;
    u32 _checkLapped = 1;
    u32 _syncThreshold = 1;
    u32 _sampleBytes = 1;
    // The partner's record (as this side sees it) from the last read that kept it, and the
    // partner's change sequence read before that record. While the sequence stays, the partner
    // only moved forward since and its status is the cached one: a transfer the cached record
    // allows needs no look at the partner's record, whose line the partner rewrites at every
    // publication. Forgotten when this side moves back or its positions change.
    tPartnerView _cachedPartner;
    u64 _cachedOtherPosition = 0; // partner position (plus offset) found by this transfer's first
    u32 _cachedPartnerChange = 0;
    bool _partnerCached = false;
    u32 _stopOnPartnerStatus = 0;
    u32 _boundedByPartner = 1;
    u32 _protectUnread = 0;
    u32 _ignoreHighWaterMark = 0;
    u32 _allowAheadOfPartner = 0;
    u32 _reserveWindow = 1;
    u32 _wakeOnFlush = 0;
    u32 _lappedIsFatal = 1;
    u32 _keepLappedReferences = 1;
};

} // namespace nBRAE100
