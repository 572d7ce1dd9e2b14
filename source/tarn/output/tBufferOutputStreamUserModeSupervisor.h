// The runtime object of a user-mode buffered output stream: buffer, positions, dispatcher, writes.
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
#include "tarn/streams/iBufferOutputStream.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"
#include "tarn/streams/tBufferDescriptionBlock.h"
#include "wold/base/types.h"

#include <atomic>
#include <string>

namespace nTARN100 {

class tBufferOutputStreamUserModeSettings;

// Created by the framework under "nTARN100::tBufferOutputStreamUserModeSupervisor" and driven
// through the primitive lifecycle; clients write through its iBufferOutputStream view.
//
// The supervisor owns the circular buffer, the write position (its own) and the read position
// (the dispatcher's), both in this process. The dispatcher, another primitive linked by runtime
// primitive ID, learns the buffer at reserveResource (control 256 with the buffer description),
// takes the written samples towards the device and publishes the read position from its own
// threads, and gives the buffer back at releaseResource (control 257), after which the supervisor
// waits until both busy cells are 0 before it frees anything. Arm and stop (controls 1 and 3)
// are forwarded to it; start (2) is not, and is refused while nothing has been written.
//
// Locks: every stream operation runs inside the synchronizer (the runtime facade, then the
// stream lock), so writes of one stream are serialised and commitCancel can wait for the write
// in progress. The lifecycle operations take no lock; the framework serialises them.
// requestCancel may come from any thread: it stores -88710 in both positions, which ends every
// wait at once and fails every write until the next arm.
//
// Writes before the start and after a stop never wait; the first of them is placed relative to
// sample 0 and starts a new run. A write while running blocks only inside the accessor's waits
// on the read position, bounded by one time-out for the whole write (milliseconds, 0xFFFFFFFF
// without limit).
class TARN_EXPORT tBufferOutputStreamUserModeSupervisor
    : public iBufferOutputStreamPrimitiveSupervisor,
      public iBufferOutputStream
{
    NBECK_IDENTITY(tBufferOutputStreamUserModeSupervisor, iBufferOutputStreamPrimitiveSupervisor,
                   iBufferOutputStream)
    NBECK_CONCRETE_BROKER_CLASS(tBufferOutputStreamUserModeSupervisor)

public:
    // A write time-out without limit, in milliseconds.
    static constexpr u32 kInfiniteTimeout = tBufferStreamResources::kInfiniteTimeout;
    // The interval at which releaseResource looks at the busy cells again.
    static constexpr u64 kBusyPollMilliseconds = tSupervisorBusyCells::kPollMilliseconds;
    // A write error's kEntryWriteReference: the current write position, or the first sample.
    static constexpr u32 kReferenceValueCurrent = 10430;
    static constexpr u32 kReferenceValueFirst = 10424;
    // No sample counter primitive.
    static constexpr u32 kNoPrimitiveID = 0xFFFFFFFFu;
    // The sample counter's answer: u64 count, u32 code.
    static constexpr u32 kSampleCounterReplyBytes = 12;

    tBufferOutputStreamUserModeSupervisor() noexcept;
    // Frees everything the supervisor owns; does not talk to the dispatcher.
    ~tBufferOutputStreamUserModeSupervisor() override;
    tBufferOutputStreamUserModeSupervisor(const tBufferOutputStreamUserModeSupervisor&) = delete;
    tBufferOutputStreamUserModeSupervisor&
    operator=(const tBufferOutputStreamUserModeSupervisor&) = delete;

    // Lifecycle.
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    // -89000 for settings of another class. -50001 for a buffer geometry that cannot work
    // (0-byte samples, a buffer of 0 samples, or more than 0xFFFFFFFF bytes); then nothing at
    // all changes. The write mode, the sample counter's control code and the start threshold are
    // applied at every deployment; the rest only when the settings require modified links (or
    // before the first initialize), the updater proxy only when its mode was modified.
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override;
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    // A dispatcher that fails control 256 undoes the reservation; one that answers -88710 or
    // -88709 keeps it. A failure after the dispatcher took the buffer gives it back (257, then
    // the busy-cell wait) before anything is freed.
    void reserveResource(tStatus2& status) override;
    void linkResource(tStatus2& status) override;
    void unlinkResource(tStatus2& status) override;
    // Waits, without bound, until the dispatcher has cleared both busy cells.
    void releaseResource(tStatus2& status) override;
    void unlink(tStatus2& status) override;
    // 1 arm, 2 start, 3 stop, 4 disarm; other codes are ignored; the blocks are not used. Arm,
    // start and stop before reserveResource are refused with -50001 (nothing to arm, start or
    // stop); disarm then does nothing.
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void requestCancel(tStatus2& status) override;
    void commitCancel(tStatus2& status) override;
    iBufferOutputStream* getBufferOutputStreamPtr(tStatus2& status) override;

    // Stream operations (see iBufferOutputStream). writerID is ignored. A reference other than
    // the two defined ones, an offset whose byte distance does not fit in 32 signed bits and a
    // null source are refused with -50001 and nothing is written; so is any operation before
    // reserveResource.
    u32 writeSamples(u32 writerID, u32 count, tWriteLocation::tReference reference, i32 offset,
                     u32 timeoutMs, ::nFELL100::iReadable<u8>* source, tStatus2& status) override;
    u64 getSampleNumber(u32 writerID, tWriteLocation::tReference reference, i32 offset,
                        tStatus2& status) override;
    u32 getAvailableSamples(u32 writerID, tWriteLocation::tReference reference, i32 offset,
                            tStatus2& status) override;
    // From a linked sample counter (its count as it gives it), else the count frozen at the
    // last stop, else the dispatcher's read position in samples.
    u64 getGeneratedSampleCount(u32 writerID, tStatus2& status) override;
    u32 getSampleSizeInBytes(tStatus2& /*status*/) override { return _sampleBytes; }

    // What deploy and the controls put in force, for inspection.
    u32 getBufferBytes() const noexcept { return _bufferBytes; }
    u32 getSampleBytes() const noexcept { return _sampleBytes; }
    u32 getSyncThreshold() const noexcept { return _syncThreshold; }
    u32 getProtect() const noexcept { return _protect; }
    u32 getMinimumBytesBeforeStart() const noexcept { return _minimumBytesBeforeStart; }
    u32 getWriteBeforeStartOnly() const noexcept { return _writeBeforeStartOnly; }
    u32 getDispatcherID() const noexcept { return _dispatcherID; }
    u32 getSampleCounterID() const noexcept { return _sampleCounterID; }
    ::nGILL100::iPrimitiveSupervisor* getDispatcher() const noexcept { return _dispatcher; }
    ::nGILL100::iPrimitiveSupervisor* getSampleCounter() const noexcept { return _sampleCounter; }
    const ::nBRAE100::tBufferUpdaterProxy* getBufferUpdater() const noexcept
    {
        return _bufferUpdater;
    }
    bool isRunning() const noexcept { return _running.load(std::memory_order_acquire) != 0; }
    bool isReserved() const noexcept { return _writePosition != nullptr; }
    bool isDataWritten() const noexcept { return _dataWritten != 0; }
    // The stream's write position in bytes (0 before reserveResource).
    u64 getWritePositionBytes() const noexcept;

private:
    // Reference and offset as an accessor anchor and byte offset.
    struct tLocation
    {
        u32 anchor = 0;
        i64 byteOffset = 0;
    };
    // How a write ended, in the order in which they are reported.
    enum tWriteEnd : u32 {
        kEndComplete,
        kEndStopped,     // the dispatcher finished or failed
        kEndNoRoom,      // no room within the time-out (or before the start)
        kEndBeforeStart, // the location lies before sample 0
        kEndUnderflow,   // the dispatcher took samples beyond the location
    };

    // The operations themselves, run inside the synchronizer.
    u32 _writeSamples(u32 count, tWriteLocation::tReference reference, i32 offset, u32 timeoutMs,
                      ::nFELL100::iReadable<u8>* source, tStatus2& status) noexcept;
    u64 _getSampleNumber(tWriteLocation::tReference reference, i32 offset,
                         tStatus2& status) noexcept;
    u32 _getAvailableSamples(tWriteLocation::tReference reference, i32 offset,
                             tStatus2& status) noexcept;
    u64 _getGeneratedSampleCount(tStatus2& status) noexcept;

    // false, with -50001, for a reference other than the two, or an offset whose bytes do not
    // fit in 32 signed bits.
    bool _translate(tWriteLocation::tReference reference, i32 offset, tLocation& location,
                    tStatus2& status) const noexcept;
    // Without regeneration: the location lies before what the dispatcher has already taken;
    // target is then the location's byte position.
    bool _isBehindDispatcher(const tLocation& location, u64& target) const noexcept;
    // The special outcomes of the accessor are returned without being merged; every other one
    // is merged. true when the write may go on.
    bool _classify(const tStatus2& local, tStatus2& status) const noexcept;
    // Moves count samples from source, in pieces that fit 32 bits; returns the bytes moved.
    // With regeneration, overtaken tells that the dispatcher got ahead of the samples while they
    // were copied (the warning is left to the caller, which describes it).
    u64 _transfer(u32 count, ::nFELL100::iReadable<u8>& source, tWriteEnd& end, tStatus2& stopped,
                  bool& overtaken, tStatus2& status) noexcept;
    void _raiseWrite(tStatus2& status, i32 code, tWriteLocation::tReference reference, i32 offset,
                     const u64* writePositionSample, const u32* bufferSamples,
                     i32 line) const noexcept;
    // An underflow with, beside the location, what the dispatcher generated without this write's
    // data: the samples from requestedSample up to the first one it has not taken yet, that
    // first one (from which written data is on time again), and the write position.
    // code is -200289, or the warning 50411 of a dispatcher that regenerated old samples.
    void _raiseUnderflow(tStatus2& status, i32 code, tWriteLocation::tReference reference,
                         i32 offset, u64 requestedSample) const noexcept;
    tBufferDescriptionBlock _describeBuffer(const tSyncHandle& lockHandle) const noexcept;
    void _freeResources() noexcept;
    void _deleteBufferUpdater() noexcept;
    void _takeBufferBack() noexcept;
    void _forward(u32 code, tStatus2& status) noexcept;
    void _stop(tStatus2& status) noexcept;

    tStatus2 _constructionStatus; // declared before the buffer, which reports into it
    u32 _initialized = 0;
    u32 _dataWritten = 0; // a sample reached the buffer since the reservation
    std::atomic<u32> _running{0};
    u32 _prestartWriteSeen = 0; // the first write of this run (while not running) has happened
    u64 _stoppedGeneratedCount = 0;
    std::atomic<u32> _stoppedCountValid{0};
    ::nBRAE100::tCompositeMemBlockReference _buffer;
    ::nBRAE100::tBufferPosition* _writePosition = nullptr;     // owned, from reserveResource
    ::nBRAE100::tBufferPosition* _readPosition = nullptr;      // owned, from reserveResource
    ::nBRAE100::tBufferUpdaterProxy* _bufferUpdater = nullptr; // owned, bufferUpdaterMode 2
    std::string _dispatcherName;
    u32 _dispatcherID = kNoPrimitiveID;
    ::nGILL100::iPrimitiveSupervisor* _dispatcher = nullptr; // linked, not owned
    ::nGILL100::iRuntimeFacade* _runtimeFacade = nullptr;    // not owned
    tBufferStreamSynchronizer _synchronizer;
    u32 _bufferBytes = 0; // bufferSizeInSamples * sampleSizeInBytes
    u32 _sampleBytes = 1;
    u32 _allowRegeneration = 0;
    u32 _writeBeforeStartOnly = 0;
    u32 _bufferUpdaterMode = 0;
    u32 _sampleCounterID = kNoPrimitiveID;
    u32 _sampleCounterControlCode = 0;
    u32 _dispatcherArgument0 = 0;
    u32 _dispatcherArgument1 = 0;
    ::nGILL100::iPrimitiveSupervisor* _sampleCounter = nullptr; // linked, not owned
    u32 _minimumBytesBeforeStart = 0;
    // The accessor configuration derived at deploy.
    u32 _protect = 1;
    u32 _syncThreshold = 1;
    // A cancel status was stored in that position; cleared by the next arm.
    std::atomic<u32> _readCancelled{0};
    std::atomic<u32> _writeCancelled{0};
    tSupervisorBusyCells _busyCells; // shared with the dispatcher
    // Declared last, so that it is freed first, right after the destructor body.
    tBufferStreamResources _resources;
};

} // namespace nTARN100
