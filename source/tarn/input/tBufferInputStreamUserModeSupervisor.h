// The runtime object of a user-mode buffered input stream: buffer, positions, dispatcher, reads.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tBufferAccessor.h"
#include "brae/tBufferPosition.h"
#include "brae/tBufferUpdaterProxy.h"
#include "brae/tCompositeMemBlockReference.h"
#include "moss/tStatus2.h"
#include "streams/tBufferStreamResources.h"
#include "streams/tBufferStreamSynchronizer.h"
#include "streams/tSupervisorBusyCells.h"
#include "tarn/export.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/tBufferDescriptionBlock.h"
#include "wold/base/types.h"
#include "wold/time/tSSTimeAbsolute.h"
#include "wold/time/tSSTimeValue.h"

#include <atomic>
#include <string>

namespace nTARN100 {

class tBufferInputStreamUserModeSettings;

// Created by the framework under "nTARN100::tBufferInputStreamUserModeSupervisor" and driven
// through the primitive lifecycle; clients read through its iBufferInputStream view.
//
// The supervisor owns the circular buffer, the read position (its own) and the write position
// (the dispatcher's), both in this process. The dispatcher, another primitive linked by runtime
// primitive ID, learns the buffer at reserveResource (control 256 with the buffer description),
// fills it and publishes the write position from its own threads, and gives the buffer back at
// releaseResource (control 257), after which the supervisor waits until both busy cells are 0
// before it frees anything. Arm and start (controls 1 and 2) are forwarded to it.
//
// Locks: every stream operation runs inside the synchronizer (the runtime facade, then the
// stream lock), so reads of one stream are serialised and commitCancel can wait for the read in
// progress. The lifecycle operations take no lock; the framework serialises them. requestCancel
// may come from any thread: it stores -88710 in both positions, which ends every wait at once.
//
// Reads before the first start and after a stop never wait. A read blocks only inside the
// accessor's waits on the write position, bounded by its time-out (milliseconds, 0xFFFFFFFF
// without limit).
class TARN_EXPORT tBufferInputStreamUserModeSupervisor
    : public iBufferInputStreamPrimitiveSupervisor,
      public iBufferInputStream
{
    NBECK_IDENTITY(tBufferInputStreamUserModeSupervisor, iBufferInputStreamPrimitiveSupervisor,
                   iBufferInputStream)
    NBECK_CONCRETE_BROKER_CLASS(tBufferInputStreamUserModeSupervisor)

public:
    // A read time-out without limit, in milliseconds.
    static constexpr u32 kInfiniteTimeout = tBufferStreamResources::kInfiniteTimeout;
    // The interval at which releaseResource looks at the busy cells again.
    static constexpr u64 kBusyPollMilliseconds = tSupervisorBusyCells::kPollMilliseconds;
    // A read error's kEntryReadReference holds this plus the read reference (the values are
    // named in the status entry list, so a rendered status says which reference it was).
    static constexpr u32 kReferenceValueBase = 10424;

    tBufferInputStreamUserModeSupervisor() noexcept;
    // Frees everything the supervisor owns; does not talk to the dispatcher.
    ~tBufferInputStreamUserModeSupervisor() override;
    tBufferInputStreamUserModeSupervisor(const tBufferInputStreamUserModeSupervisor&) = delete;
    tBufferInputStreamUserModeSupervisor&
    operator=(const tBufferInputStreamUserModeSupervisor&) = delete;

    // Lifecycle.
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    // -89000 for settings of another class, -50256 for a reserved option, -50001 for a buffer
    // geometry that cannot work (0-byte samples, a buffer of 0 samples, or more than 0xFFFFFFFF
    // bytes). The timing and record geometry (rate, sample count, pretrigger samples) are applied
    // before any check. With -89000 or -50001 nothing of the buffer configuration changes; with
    // -50256 the buffer geometry, dispatcher, overwrite and updater modes and dispatcher
    // arguments have already been applied, while the buffer updater and what is derived from
    // them (getProtectUnread, getSyncThreshold) are left as they were.
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override;
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    void reserveResource(tStatus2& status) override;
    void linkResource(tStatus2& status) override;
    void unlinkResource(tStatus2& status) override;
    // Waits, without bound, until the dispatcher has cleared both busy cells.
    void releaseResource(tStatus2& status) override;
    void unlink(tStatus2& status) override;
    // 1 arm, 2 start, 3 stop, 4 disarm; other codes are ignored; the blocks are not used.
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void requestCancel(tStatus2& status) override;
    void commitCancel(tStatus2& status) override;
    iBufferInputStream* getBufferInputStreamPtr(tStatus2& status) override;

    // Stream operations (see iBufferInputStream). readerID is ignored. A reference outside
    // 0 to 4, or an offset whose byte distance does not fit in 32 signed bits, is refused with
    // -50001 (attributes 6410 and 6411).
    u32 readSamples(u32 readerID, u32 count, tReadLocation::tReference reference, i32 offset,
                    u32 timeoutMs, ::nFELL100::iWriteable<u8>* destination,
                    iStreamAttributes* attributes, tStatus2& status) override;
    u64 getSampleNumber(u32 readerID, tReadLocation::tReference reference, i32 offset,
                        tStatus2& status) override;
    u32 getAvailableSamples(u32 readerID, tReadLocation::tReference reference, i32 offset,
                            tStatus2& status) override;
    u64 getAcquiredSampleCount(tStatus2& status) override;
    u32 getSampleSizeInBytes(tStatus2& /*status*/) override { return _sampleBytes; }

    // What deploy and the controls put in force, for inspection.
    u32 getBufferBytes() const noexcept { return _bufferBytes; }
    u32 getSampleBytes() const noexcept { return _sampleBytes; }
    u32 getSyncThreshold() const noexcept { return _syncThreshold; }
    u32 getProtectUnread() const noexcept { return _protectUnread; }
    u32 getPosttriggerSamples() const noexcept { return _posttriggerSamples; }
    u32 getHasReference() const noexcept { return _hasReference; }
    const tSSTimeValue& getDt() const noexcept { return _dt; }
    u32 getDispatcherID() const noexcept { return _dispatcherID; }
    ::nGILL100::iPrimitiveSupervisor* getDispatcher() const noexcept { return _dispatcher; }
    const ::nBRAE100::tBufferUpdaterProxy* getBufferUpdater() const noexcept
    {
        return _bufferUpdater;
    }
    bool isRunning() const noexcept { return _running.load(std::memory_order_acquire) != 0; }
    bool isReserved() const noexcept { return _readPosition != nullptr; }

private:
    // Reference and offset as an accessor anchor and byte offset.
    struct tLocation
    {
        u32 anchor = 0;
        i64 byteOffset = 0;
    };

    // What the seek and the transfer of one read met; _reportRead turns it into the read's
    // status.
    struct tReadOutcome
    {
        enum tEnd : u32 {
            kEndComplete,          // nothing kept the read from the samples it asked for
            kEndNotYetAcquired,    // the start or the rest was not there in time (or not running)
            kEndBeforeFirstSample, // the start lies before sample 0
            kEndWriterFailed,      // the writer failed before the read got its samples
            kEndBeyondFinished,    // the rest lies beyond the end of a finished acquisition
        };
        tEnd end = kEndComplete;
        // Some samples were overwritten before they were read; reported unless the end is an
        // error of its own.
        bool overwritten = false;
        tStatus2 writer;     // the writer's own status once it has finished or failed
        u64 bytes = 0;       // delivered
        u64 startSample = 0; // where the transfer began: the first sample asked for
    };

    // The operations themselves, run inside the synchronizer.
    u32 _readSamples(u32 count, tReadLocation::tReference reference, i32 offset, u32 timeoutMs,
                     ::nFELL100::iWriteable<u8>* destination, iStreamAttributes* attributes,
                     tStatus2& status) noexcept;
    u64 _getSampleNumber(tReadLocation::tReference reference, i32 offset,
                         tStatus2& status) noexcept;
    u32 _getAvailableSamples(tReadLocation::tReference reference, i32 offset,
                             tStatus2& status) noexcept;
    u64 _getAcquiredSampleCount(tStatus2& status) noexcept;

    tLocation _translate(tReadLocation::tReference reference, i32 offset,
                         tStatus2& status) const noexcept;
    // The steps of a read: move the read position to the start (true when the transfer may
    // follow), move the samples, and turn the outcome into the read's status and time stamps.
    bool _seekReadStart(const tLocation& location, tReadOutcome& outcome,
                        tStatus2& status) noexcept;
    void _transferSamples(u32 count, ::nFELL100::iWriteable<u8>& destination, tReadOutcome& outcome,
                          tStatus2& status) noexcept;
    void _reportRead(const tReadOutcome& outcome, const tLocation& location,
                     tReadLocation::tReference reference, i32 offset, tStatus2& status) noexcept;
    void _stampRead(u32 samples, iStreamAttributes& attributes) noexcept;
    // The words of the buffer description that are the input direction's own.
    tBufferDescriptionBlock _describeBuffer(const tSyncHandle& lockHandle) const noexcept;
    void _takeStartTime() noexcept;
    void _raiseRead(tStatus2& status, i32 code, tReadLocation::tReference reference, i32 offset,
                    const u64* sampleNumber, i32 line) const noexcept;
    // -200279 with, beside the location, what was lost: the samples from the first one asked
    // for up to the oldest still in the buffer, that oldest one, and the write position.
    void _raiseOverwritten(tStatus2& status, tReadLocation::tReference reference, i32 offset,
                           u64 requestedSample) const noexcept;
    void _freeResources() noexcept;
    void _deleteBufferUpdater() noexcept;
    void _forward(u32 code, ::nGILL100::iControlParameterBlock* in, tStatus2& status) noexcept;

    tStatus2 _constructionStatus; // declared before the buffer, which reports into it
    u32 _initialized = 0;
    std::atomic<u32> _running{0};
    std::atomic<u32> _t0Taken{0};
    tSSTimeAbsolute _startTime; // time of sample 0; valid while _t0Taken
    ::nBRAE100::tCompositeMemBlockReference _buffer;
    ::nBRAE100::tBufferPosition* _readPosition = nullptr;      // owned, from reserveResource
    ::nBRAE100::tBufferPosition* _writePosition = nullptr;     // owned, from reserveResource
    ::nBRAE100::tBufferUpdaterProxy* _bufferUpdater = nullptr; // owned, bufferUpdaterMode 2
    std::string _dispatcherName;
    u32 _dispatcherID = 0xFFFFFFFFu;
    ::nGILL100::iPrimitiveSupervisor* _dispatcher = nullptr; // linked, not owned
    ::nGILL100::iRuntimeFacade* _runtimeFacade = nullptr;    // not owned
    tBufferStreamSynchronizer _synchronizer;
    u32 _bufferBytes = 0; // bufferSizeInSamples * sampleSizeInBytes
    u32 _sampleBytes = 1;
    // The record geometry in force since the last start.
    tSSTimeValue _activeDt;
    u32 _activePretrigger = 0;
    u32 _activePosttrigger = 0;
    u32 _activeHasReference = 0;
    u32 _dispatcherArgument0 = 0;
    u32 _dispatcherArgument1 = 0;
    u32 _overwriteMode = 0;
    u32 _bufferUpdaterMode = 0;
    u32 _continuous = 0;
    tSSTimeValue _dt; // 1 / sampleRate, 0 for a rate of 0
    u64 _sampleCount = 0;
    u32 _pretriggerSampleCount = 0;
    u32 _posttriggerSamples = 0;
    u32 _hasReference = 0;
    // The accessor configuration derived at deploy.
    u32 _protectUnread = 1;
    u32 _syncThreshold = 1;
    // A cancel status was stored in that position; cleared by the next arm.
    std::atomic<u32> _readCancelled{0};
    std::atomic<u32> _writeCancelled{0};
    tSupervisorBusyCells _busyCells; // shared with the dispatcher
    // Declared last, so that it is freed first, right after the destructor body.
    tBufferStreamResources _resources;
};

} // namespace nTARN100
