// Lifecycle, buffer description, controls, cancel and write path of the user-mode output stream.
#include "output/tBufferOutputStreamUserModeSupervisor.h"

#include "brae/tEmbeddedStatusStatusDescription.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "moss/statusEntryNames.h"
#include "scar/tGenericStatusDescription.h"
#include "streams/bufferGeometry.h"
#include "streams/tSupervisorBufferDescription.h"
#include "streams/tSupervisorSynchronizedCall.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"
#include "wold/memory/memory.h"
#include "wold/memory/platformNew.h"
#include "wold/sync/syncObjects.h"

#include <limits>
#include <new>

namespace nTARN100 {

// Moves samples from the caller into a ring buffer shared with a dispatcher, which reads them out.
// deploy takes over the settings, link resolves the dispatcher, and reserveResource allocates the
// buffer with its two positions and hands their description over with control 256; control 257
// asks for it back before the memory goes. A non-null _writePosition marks a live reservation, and
// the write path and queries test it first. The control codes switch _running, which together with
// _prestartWriteSeen and _writeBeforeStartOnly decides where a write lands and whether it is
// allowed. Sample calls enter through tSupervisorSynchronizedCall on _synchronizer and do their
// work in the underscored twin.
NBECK_DEFINE_BROKER_CLASS(tBufferOutputStreamUserModeSupervisor);

namespace {

using ::nBRAE100::tBufferAccessor;
using ::nBRAE100::tBufferPosition;

// The classes that invalid-parameter errors name.
constexpr const char* kSettingsClassName = "nTARN100::tBufferOutputStreamUserModeSettings";
constexpr const char* kSupervisorClassName = "nTARN100::tBufferOutputStreamUserModeSupervisor";

// The dispatcher's own status carried by a 223800 or -223800 (0 when none rides on it).
tStatus2 dispatcherStatusOf(const tStatus2& status) noexcept
{
    tStatus2 dispatcher;
    if (!::nBRAE100::tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, dispatcher))
        dispatcher.setCode(0);
    return dispatcher;
}

// Both codes mean that the dispatcher has ended. _classify keeps them out of the caller's status,
// so that the write path can report the dispatcher's own status instead.
bool isPartnerCode(i32 code) noexcept
{
    return code == kStatusPartnerFinished || code == kStatusPartnerFailed;
}

} // namespace

// A constructor has no status parameter, so a failure in _buffer is kept in _constructionStatus
// until initialize merges it. Members are built in declaration order, so _constructionStatus has
// to be declared before _buffer.
tBufferOutputStreamUserModeSupervisor::tBufferOutputStreamUserModeSupervisor() noexcept
    : _buffer(_constructionStatus)
{}

tBufferOutputStreamUserModeSupervisor::~tBufferOutputStreamUserModeSupervisor()
{
    // No control 257 is sent here. A dispatcher that was given the buffer must have been made to
    // let go through releaseResource before the object is destroyed.
    _freeResources();
    _deleteBufferUpdater();
    // The resources (accessor, timer, library, lock) go with _resources.
}

// Lifecycle.

void tBufferOutputStreamUserModeSupervisor::initialize(
    const ::nGILL100::iPrimitiveSettings& settings, ::nGILL100::iRuntimeFacade* facade,
    tStatus2& status)
{
    // The construction error surfaces here, before anything is opened.
    status.merge(_constructionStatus);
    if (status.isFatal())
        return;
    _runtimeFacade = facade;
    if (!_resources.open(facade, _synchronizer, status))
        return;
    // _initialized is still 0 during this first call, which forces the relink branch of deploy, so
    // that each stored setting gets a value. It becomes 1 only after a deployment without a fatal
    // error.
    deploy(settings, status);
    if (status.isNotFatal())
        _initialized = 1;
}

// Runs at initialization and again for later settings. Some values are taken over at each call,
// while those that shape the buffer or name other primitives change only when links have to be
// rebuilt.
void tBufferOutputStreamUserModeSupervisor::deploy(const ::nGILL100::iPrimitiveSettings& settings,
                                                   tStatus2& status)
{
    const tBufferOutputStreamUserModeSettings* output =
        tBufferOutputStreamUserModeSettings::easyCast(settings, status);
    if (output == nullptr || status.isFatal())
        return;

    // The result of the query counts but its status does not: an error in asking does not fail the
    // deployment.
    tStatus2 ignored;
    const bool relink = output->requiresModifiedLinks(ignored) != 0 || _initialized == 0;
    std::string dispatcherName;
    if (relink) {
        // Everything that can fail is checked before anything is applied.
        if (!checkBufferGeometry(output->sampleSizeInBytes, output->bufferSizeInSamples,
                                 kSettingsClassName, status))
            return;
        // Copying the string may throw, so it goes into a local first. The swap further down
        // cannot fail, and an out-of-memory error leaves the stored settings as they were.
        try {
            dispatcherName = output->dispatcherName;
        } catch (...) {
            TARN_RAISE(status, kStatusOutOfMemory);
            return;
        }
    }

    // Applied at every deployment.
    _writeBeforeStartOnly = output->writeBeforeStartOnly;
    _sampleCounterControlCode = output->sampleCounterControlCode;
    // Kept in bytes, because control start compares it with a byte position.
    _minimumBytesBeforeStart = output->minimumBytesBeforeStart;

    if (relink) {
        // Only the ID is stored here; link turns it into a pointer, as it does for the sample
        // counter.
        _dispatcherID = output->runtimeDispatcherPrimitiveID;
        _sampleBytes = output->sampleSizeInBytes;
        // Relies on checkBufferGeometry having accepted both factors above. For example, 1000
        // samples of 4 bytes give 4000 bytes.
        _bufferBytes = output->bufferSizeInSamples * output->sampleSizeInBytes;
        _allowRegeneration = output->allowRegeneration;
        _bufferUpdaterMode = output->bufferUpdaterMode;
        _dispatcherName.swap(dispatcherName);
        _sampleCounterID = output->runtimeSampleCounterPrimitiveID;
        if (output->dispatcherArgumentsEnabled != 0) {
            _dispatcherArgument0 = output->dispatcherArgument0;
            _dispatcherArgument1 = output->dispatcherArgument1;
        } else {
            // Disabled arguments are stored as 0, so that values of an earlier deployment do not
            // reach the buffer description.
            _dispatcherArgument0 = 0;
            _dispatcherArgument1 = 0;
        }
        // The updater is rebuilt only when its mode changed or on the first deployment. Mode 2 is
        // the one that needs a proxy object; in the other modes none is created.
        if (output->bufferUpdaterModeModified != 0 || _initialized == 0) {
            _deleteBufferUpdater();
            if (_bufferUpdaterMode == 2)
                _bufferUpdater =
                    platformNew<::nBRAE100::tBufferUpdaterProxy>(&status.codeRef(), status);
        }
    }

    // The accessor's configuration: without regeneration the dispatcher must never get ahead of
    // the written data; a quarter buffer between publications, in whole samples.
    _protect = _allowRegeneration == 0 ? 1 : 0;
    // Computed from the stored sizes, so it also holds when this deployment did not relink.
    _syncThreshold = bufferSyncThreshold(_bufferBytes, _sampleBytes);
}

// Needs deploy to have stored the IDs and the dispatcher name, and initialize to have opened the
// kernel library that the updater receives.
void tBufferOutputStreamUserModeSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                                 tStatus2& status)
{
    if (status.isFatal())
        return;
    _dispatcher = map.getSupervisor(_dispatcherID, status);
    if (_bufferUpdater != nullptr)
        _bufferUpdater->setLibraryAndDispatcher(_resources.kernelLibrary(), _dispatcherName.c_str(),
                                                status);
    // The counter is optional. Without one, _getGeneratedSampleCount falls back on the
    // dispatcher's position in the buffer.
    if (_sampleCounterID != kNoPrimitiveID)
        _sampleCounter = map.getSupervisor(_sampleCounterID, status);
}

void tBufferOutputStreamUserModeSupervisor::unlink(tStatus2& status)
{
    if (status.isFatal())
        return;
    // From here on the control calls to the dispatcher are skipped, including the 257 that takes
    // the buffer back, so releaseResource has to run before unlink.
    _dispatcher = nullptr;
}

void tBufferOutputStreamUserModeSupervisor::linkResource(tStatus2& /*status*/) {}

void tBufferOutputStreamUserModeSupervisor::unlinkResource(tStatus2& /*status*/) {}

void tBufferOutputStreamUserModeSupervisor::reserveResource(tStatus2& status)
{
    // A second call while a reservation exists does nothing and raises no error; the existing
    // buffer and positions stay in use.
    if (status.isFatal() || _writePosition != nullptr)
        return;
    if (!_resources.isOpen()) {
        TARN_RAISE_INVALID(status, kSupervisorClassName, "initialize"); // not initialized
        return;
    }
    ::nGILL100::tFixedSizeControlParameterBlock block(tBufferDescriptionBlock::kBytes, status);
    tSyncHandle lockHandle = _resources.streamLock()->getHandle(0, &status.codeRef());

    // The buffer starts zero-filled, so bytes that were not yet written read as 0.
    _buffer.allocate(_bufferBytes, status, kMemAllocationZeroFill, 8);
    // The write position gets no time-out object, while the read position below gets the shared
    // one: a write waits for the dispatcher to advance, not for itself.
    _writePosition =
        platformNew<tBufferPosition>(&status.codeRef(), tBufferPosition::kKindPolled,
                                     static_cast<::nBRAE100::iTimerTimeout*>(nullptr), status);
    // The positions are new, so a cancel remembered from an earlier reservation must not make the
    // next arm clear a status on them.
    _writeCancelled.store(0);
    _readPosition = platformNew<tBufferPosition>(
        &status.codeRef(), tBufferPosition::kKindPolled,
        static_cast<::nBRAE100::iTimerTimeout*>(_resources.timeout()), status);
    _readCancelled.store(0);
    _busyCells.allocate(status);

    const tBufferDescriptionBlock description = _describeBuffer(lockHandle);
    description.write(block, status);

    // Records whether the dispatcher accepted the description. The failure path needs it to decide
    // whether the buffer must be asked back before it is freed.
    bool dispatcherHoldsBuffer = false;
    if (status.isNotFatal() && _dispatcher != nullptr) {
        // The dispatcher's benign answers must not undo the reservation: the stream stays
        // usable with the buffer it described.
        tStatus2 dispatcherStatus;
        // The answer goes into a status of its own, because the two codes tested below count as
        // success and must not reach the caller.
        _dispatcher->control(256, &block, nullptr, dispatcherStatus);
        if (dispatcherStatus.getCode() != kStatusCancelled &&
            dispatcherStatus.getCode() != kStatusPartnerNothingToRelease)
            status.merge(dispatcherStatus);
        dispatcherHoldsBuffer = status.isNotFatal();
    }
    if (status.isNotFatal()) {
        tBufferStreamResources::tAccessorOptions options;
        // The accessor sees the read position one whole buffer further on, which turns it into the
        // limit for writing. With a 4000-byte buffer and the dispatcher at 1000, the limit is
        // 5000; a writer at 4200 has 800 bytes of room. _isBehindDispatcher takes the same offset
        // off again.
        options.otherPositionOffset = _bufferBytes;
        options.stopOnPartnerStatus = 1;
        // Both flags follow _protect. Without regeneration, unread data must not be overwritten
        // and being lapped is an error; with regeneration, the dispatcher may repeat old data.
        options.protectUnread = _protect;
        options.lappedIsFatal = _protect;
        options.syncThreshold = _syncThreshold;
        options.sampleBytes = _sampleBytes;
        _resources.attachPositions(_buffer, _writePosition, _readPosition, options, status);
    }
    if (status.isFatal()) {
        // The dispatcher already holds the buffer: take it back before it is freed.
        if (dispatcherHoldsBuffer)
            _takeBufferBack();
        // Also frees whatever a partly failed allocation left behind, so that _writePosition does
        // not go on marking a reservation.
        _freeResources();
        return;
    }
    // A fresh reservation holds no data: control start is refused until a write has stored a
    // sample, and the first write is placed relative to sample 0.
    _dataWritten = 0;
    _prestartWriteSeen = 0;
    _running.store(0);
    _stoppedCountValid.store(0);
}

void tBufferOutputStreamUserModeSupervisor::_takeBufferBack() noexcept
{
    if (_dispatcher != nullptr) {
        // This runs when the caller's status is already fatal, so the dispatcher gets a clean
        // local one, and its answer is dropped to keep the original error.
        tStatus2 local;
        _dispatcher->control(257, nullptr, nullptr, local);
    }
    // The caller frees the memory right after this, so the wait must come after the request and
    // before the return.
    _busyCells.waitUntilPartnerLetGo();
}

tBufferDescriptionBlock
tBufferOutputStreamUserModeSupervisor::_describeBuffer(const tSyncHandle& lockHandle) const noexcept
{
    tSupervisorBufferDescription common;
    // The description is built from addresses of members and of the caller's handle, so lockHandle
    // must stay alive at least until build has run.
    common.streamLockHandle = &lockHandle;
    common.buffer = &_buffer;
    common.bufferBytes = _bufferBytes;
    common.sampleBytes = _sampleBytes;
    common.busyCells = &_busyCells;
    // Word 9 is the read position and word 10 the write position in both directions: here the
    // read position is the dispatcher's and the write position the stream's own.
    common.readPosition = _readPosition;
    common.writePosition = _writePosition;
    common.dispatcherArgument0 = _dispatcherArgument0;
    common.dispatcherArgument1 = _dispatcherArgument1;
    tBufferDescriptionBlock description = common.build();
    // The output direction: the stream writes, the dispatcher reads.
    description.updatesOwnPosition = _bufferUpdaterMode == 1 ? 1 : 0;
    description.word12 = 0;
    // The same flag goes to the accessor in reserveResource, so both sides apply one rule about
    // unread data.
    description.protectUnread = _protect;
    description.word14 = 1;
    description.word15 = 1;
    description.word16 = 1;
    description.word17 = 1;
    description.word18 = 0;
    description.word19 = 0;
    description.word20 = 1;
    description.word21 = 0;
    description.word22 = 1;
    return description;
}

// Shared by the destructor, a failed reservation and releaseResource. It does not speak to the
// dispatcher, so a caller must have ended the dispatcher's use of the buffer first.
void tBufferOutputStreamUserModeSupervisor::_freeResources() noexcept
{
    _resources.freeReservation(_buffer, _writePosition, _readPosition, _busyCells);
}

void tBufferOutputStreamUserModeSupervisor::releaseResource(tStatus2& status)
{
    // A status that is fatal on entry leaves the reservation as it is.
    if (status.isFatal())
        return;
    if (_dispatcher != nullptr && _writePosition != nullptr) {
        tStatus2 local;
        _dispatcher->control(257, nullptr, nullptr, local);
        // These two answers mean that the dispatcher had nothing to give back, which is a normal
        // outcome here. Other answers are merged, but the buffer is freed either way.
        if (local.getCode() != kStatusPartnerNothingToRelease &&
            local.getCode() != kStatusPartnerNothingToDo)
            status.merge(local);
    }
    // The dispatcher may still be touching the buffer after it has answered, so the wait has to
    // come before the memory is freed.
    _busyCells.waitUntilPartnerLetGo();
    _running.store(0);
    _freeResources();
    _dataWritten = 0;
    _prestartWriteSeen = 0;
}

u64 tBufferOutputStreamUserModeSupervisor::getWritePositionBytes() const noexcept
{
    // Returns a raw byte position, and 0 without a reservation. Unlike the sample queries it does
    // not take the synchronizer.
    return _writePosition != nullptr ? _resources.accessor()->getOwnPosition() : 0;
}

// Controls and cancel.

void tBufferOutputStreamUserModeSupervisor::_forward(u32 code, tStatus2& status) noexcept
{
    // Without a linked dispatcher the code is dropped without an error.
    if (_dispatcher != nullptr)
        _dispatcher->control(code, nullptr, nullptr, status);
}

void tBufferOutputStreamUserModeSupervisor::control(u32 code,
                                                    ::nGILL100::iControlParameterBlock* /*in*/,
                                                    ::nGILL100::iControlParameterBlock* /*out*/,
                                                    tStatus2& status)
{
    // Arm and stop insist on a reservation, while disarm merely skips its position work without
    // one.
    const bool reserved = _writePosition != nullptr;
    switch (code) {
    case kControlArm:
        if (!reserved) {
            TARN_RAISE_INVALID(status, kSupervisorClassName, "reserveResource");
            return;
        }
        // exchange reads and resets the cancel mark in one step, so a position's status is cleared
        // only if a cancel had marked it. With a fatal status the exchange is not reached, and the
        // mark survives for a later arm.
        if (status.isNotFatal() && _readCancelled.exchange(0) != 0)
            _readPosition->clearStatus();
        if (status.isNotFatal() && _writeCancelled.exchange(0) != 0)
            _writePosition->clearStatus();
        // The hooks are set before arm is forwarded, so that the updater is already in place when
        // the dispatcher arms. In modes without an updater the pointer is null.
        if (status.isNotFatal()) {
            _writePosition->setNotifyHook(_bufferUpdater);
            _readPosition->setRefreshHook(_bufferUpdater);
        }
        _forward(kControlArm, status);
        break;
    case kControlStart:
        // _dataWritten is set only by a write that stored at least one whole sample; a write that
        // copied nothing does not allow a start.
        if (_dataWritten == 0) {
            TARN_RAISE(status, kStatusStartBeforeWrite);
            return;
        }
        if (_bufferUpdaterMode == 1 && _allowRegeneration == 0) {
            tStatus2 local;
            // Offset 0 from the stream's own position gives the number of bytes written. With a
            // minimum of 4096 and 4-byte samples, 1000 samples (4000 bytes) are refused and 1024
            // samples (4096 bytes) pass.
            const u64 written = _resources.accessor()->getReferencePosition(
                tBufferAccessor::kAnchorOwn, 0, 0, nullptr, local);
            if (written < _minimumBytesBeforeStart) {
                TARN_RAISE(status, kStatusWriteTooLittleBeforeStart);
                return;
            }
        }
        if (status.isFatal())
            return;
        // The count frozen by the last stop is dropped before the run becomes visible, so that
        // queries during the new run do not return the old figure. Start, unlike arm and stop, is
        // not forwarded to the dispatcher.
        _stoppedCountValid.store(0);
        _running.store(1, std::memory_order_release);
        break;
    case kControlStop:
        if (!reserved) {
            TARN_RAISE_INVALID(status, kSupervisorClassName, "reserveResource");
            return;
        }
        _stop(status);
        break;
    case kControlDisarm:
        // After a disarm the generated count is taken from its live source again.
        _stoppedCountValid.store(0);
        if (reserved && status.isNotFatal()) {
            // Detaches the updater from both positions; the next arm attaches it again.
            _writePosition->setNotifyHook(nullptr);
            _readPosition->setRefreshHook(nullptr);
        }
        break;
    default:
        break;
    }
}

void tBufferOutputStreamUserModeSupervisor::_stop(tStatus2& status) noexcept
{
    // The count is frozen only when it was obtained: a count taken under a refused lock or from
    // a failing counter is no count.
    tStatus2 local;
    // Must be read before stop is forwarded, so that it describes the run that is ending. It goes
    // through the synchronized public call, hence a refused lock shows up in local rather than in
    // the caller's status.
    const u64 generated = getGeneratedSampleCount(0, local);
    if (local.isNotFatal()) {
        // The value is stored before the flag that lets _getGeneratedSampleCount return it.
        _stoppedGeneratedCount = generated;
        _stoppedCountValid.store(1);
    }
    _forward(kControlStop, status);
    _running.store(0, std::memory_order_release);
    // The next write begins a new run at sample 0. _dataWritten is left alone, so the stream may
    // be started again with the data already in the buffer.
    _prestartWriteSeen = 0;
}

void tBufferOutputStreamUserModeSupervisor::requestCancel(tStatus2& status)
{
    if (status.isFatal())
        return;
    // Both positions are cancelled, each with its own mark, which tells the next arm whose status
    // it has to clear.
    tBufferStreamResources::cancelPosition(_writePosition, _writeCancelled, status);
    tBufferStreamResources::cancelPosition(_readPosition, _readCancelled, status);
}

void tBufferOutputStreamUserModeSupervisor::commitCancel(tStatus2& /*status*/)
{
    // The second half of a cancel: it waits for stream operations in progress, which requestCancel
    // has told to give up.
    _resources.waitForStreamOperations();
}

iBufferOutputStream*
tBufferOutputStreamUserModeSupervisor::getBufferOutputStreamPtr(tStatus2& /*status*/)
{
    return this;
}

void tBufferOutputStreamUserModeSupervisor::_deleteBufferUpdater() noexcept
{
    tBufferStreamResources::deleteBufferUpdater(_bufferUpdater, _writePosition, _readPosition);
}

// The write path.

bool tBufferOutputStreamUserModeSupervisor::_translate(tWriteLocation::tReference reference,
                                                       i32 offset, tLocation& location,
                                                       tStatus2& status) const noexcept
{
    // The reference only picks the anchor: the stream's own position or byte 0. The offset is
    // added below, in bytes.
    switch (reference) {
    case tWriteLocation::kWriteFromCurrentWritePosition:
        location.anchor = tBufferAccessor::kAnchorOwn;
        break;
    case tWriteLocation::kWriteFromFirstSample:
        location.anchor = tBufferAccessor::kAnchorZero;
        break;
    default:
        // Any other value would land somewhere the caller did not ask for.
        _raiseWrite(status, kStatusInvalidParameter, reference, offset, nullptr, nullptr, __LINE__);
        return false;
    }
    // The byte distance is a signed 32-bit value; one that does not fit is refused rather than
    // wrapped into some other position.
    const i64 bytes = i64{offset} * static_cast<i64>(_sampleBytes);
    // With 4-byte samples an offset of 536870911 gives 2147483644 and passes, while 536870912
    // gives 2147483648 and is refused. _getAvailableSamples relies on this range when it narrows
    // the offset to 32 bits.
    if (bytes < std::numeric_limits<i32>::min() || bytes > std::numeric_limits<i32>::max()) {
        _raiseWrite(status, kStatusInvalidParameter, reference, offset, nullptr, nullptr, __LINE__);
        return false;
    }
    location.byteOffset = bytes;
    return true;
}

bool tBufferOutputStreamUserModeSupervisor::_isBehindDispatcher(const tLocation& location,
                                                                u64& target) const noexcept
{
    // target is not set on this path; the caller reads it only after a true result.
    if (_allowRegeneration != 0)
        return false; // the reference moves on by whole buffers instead
    tStatus2 local;
    tBufferAccessor::tPartnerView partner;
    target = _resources.accessor()->getReferencePosition(location.anchor, location.byteOffset, 0,
                                                         &partner, local);
    if (local.getCode() != 0 || partner.statusCode != 0)
        return false; // the seek reports it (before sample 0, a dispatcher that stopped)
    // The partner is seen one buffer on; what it may be taking ends at its reserved end.
    const u64 taken = partner.reservedEnd > _bufferBytes ? partner.reservedEnd - _bufferBytes : 0;
    // With a 4000-byte buffer and a reserved end seen at 5200, bytes below 1200 may already be
    // taken: a target of 1000 is behind, a target of 1200 is not. A reserved end within the first
    // buffer length gives 0, so nothing counts as taken.
    return target < taken;
}

bool tBufferOutputStreamUserModeSupervisor::_classify(const tStatus2& local,
                                                      tStatus2& status) const noexcept
{
    // True means that the caller may go on. False has two meanings: an expected ending, left out
    // of status for the caller to translate, or a fatal error that has already been merged.
    const i32 code = local.getCode();
    if (code == kStatusNoDataYet || code == kStatusPositionBeforeStart || isPartnerCode(code) ||
        (code == kStatusReaderAhead && _allowRegeneration == 0))
        return false;
    // Warnings reach the caller here and do not stop the operation.
    status.merge(local);
    return local.isNotFatal();
}

void tBufferOutputStreamUserModeSupervisor::_raiseWrite(tStatus2& status, i32 code,
                                                        tWriteLocation::tReference reference,
                                                        i32 offset, const u64* writePositionSample,
                                                        const u32* bufferSamples,
                                                        i32 line) const noexcept
{
    // The two pointers are optional; a null one leaves its entry out of the description.
    tGenericStatusDescription description;
    if (writePositionSample != nullptr)
        description.set(kEntryWritePositionSample, *writePositionSample);
    description.setAttributeAndCorrespondingValue(
        kEntryWriteReference, reference == tWriteLocation::kWriteFromCurrentWritePosition
                                  ? kReferenceValueCurrent
                                  : kReferenceValueFirst);
    description.setAttributeAndCorrespondingValue(kEntryWriteOffset, offset);
    if (bufferSamples != nullptr)
        description.setAttributeAndCorrespondingValue(kEntryBufferSamples, *bufferSamples);
    // line comes from the call site, so the error points at the check that failed and not at this
    // helper.
    raiseStatus(status, code, __FILE__, line, &description);
}

void tBufferOutputStreamUserModeSupervisor::_raiseUnderflow(tStatus2& status, i32 code,
                                                            tWriteLocation::tReference reference,
                                                            i32 offset,
                                                            u64 requestedSample) const noexcept
{
    // One look at the dispatcher's record: what it may be taking ends at its reserved end, so
    // the first sample it has not generated yet begins there (rounded up to a whole record).
    const ::nBRAE100::tBufferPositionValues dispatcher = _readPosition->readRecord();
    // This is the dispatcher's raw record, without the one-buffer offset that the accessor adds.
    // With 4-byte samples a reserved end of 1202 gives (1202 + 3) / 4 = 301; a write aimed at
    // sample 250 is then 51 samples stale.
    const u64 onTime = (dispatcher.reservedEnd + _sampleBytes - 1) / _sampleBytes;
    // Clamped, because the unsigned difference would wrap if the requested sample lies at or
    // beyond the on-time sample.
    const u64 stale = onTime > requestedSample ? onTime - requestedSample : 0;
    const u64 written = _resources.accessor()->getOwnPosition() / _sampleBytes;
    tGenericStatusDescription description;
    description.setAttributeAndCorrespondingValue(
        kEntryWriteReference, reference == tWriteLocation::kWriteFromCurrentWritePosition
                                  ? kReferenceValueCurrent
                                  : kReferenceValueFirst);
    description.setAttributeAndCorrespondingValue(kEntryWriteOffset, offset);
    description.set(kEntryStaleSamples, stale);
    description.set(kEntryOnTimeSample, onTime);
    description.set(kEntryLossWritePosition, written);
    raiseStatus(status, code, __FILE__, __LINE__, &description);
}

u32 tBufferOutputStreamUserModeSupervisor::writeSamples(u32 /*writerID*/, u32 count,
                                                        tWriteLocation::tReference reference,
                                                        i32 offset, u32 timeoutMs,
                                                        ::nFELL100::iReadable<u8>* source,
                                                        tStatus2& status)
{
    // The work runs inside the synchronized call and must not throw, hence the noexcept lambda.
    // The writer ID is not used: the stream has a single write position.
    return tSupervisorSynchronizedCall::run(_synchronizer, status, [&]() noexcept {
        return _writeSamples(count, reference, offset, timeoutMs, source, status);
    });
}

u32 tBufferOutputStreamUserModeSupervisor::_writeSamples(u32 count,
                                                         tWriteLocation::tReference reference,
                                                         i32 offset, u32 timeoutMs,
                                                         ::nFELL100::iReadable<u8>* source,
                                                         tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (_writePosition == nullptr) {
        TARN_RAISE_INVALID(status, kSupervisorClassName, "reserveResource");
        return 0;
    }
    if (source == nullptr) {
        TARN_RAISE_INVALID(status, kSupervisorClassName, "source");
        return 0;
    }
    tLocation location;
    if (!_translate(reference, offset, location, status))
        return 0;
    // Read once, so that placement, the write-before-start rule and the choice of the no-room
    // error agree even if the stream starts or stops during the write.
    const bool running = isRunning();
    bool firstOfRun = false;
    if (!running) {
        // The first write of a run is placed relative to sample 0, whatever its reference.
        if (_prestartWriteSeen == 0) {
            // The offset is kept, so a first write at "current + 10" lands on sample 10. reference
            // changes too, so that error descriptions name the place actually used.
            reference = tWriteLocation::kWriteFromFirstSample;
            location.anchor = tBufferAccessor::kAnchorZero;
            firstOfRun = true;
        }
    } else if (_writeBeforeStartOnly != 0) {
        // Refused before the timer is armed and before any position moves.
        _raiseWrite(status, kStatusWriteOnlyBeforeStart, reference, offset, nullptr, nullptr,
                    __LINE__);
        return 0;
    }

    u64 behindTarget = 0;
    if (_isBehindDispatcher(location, behindTarget)) {
        // Samples the dispatcher has already taken can no longer be generated, and going back
        // there would pull the published write position below the read position, hiding every
        // sample written since from the dispatcher. The write is refused whole: nothing is
        // copied and no position moves.
        _raiseUnderflow(status, kStatusWriteUnderflow, reference, offset,
                        behindTarget / _sampleBytes);
        return 0;
    }

    if (firstOfRun) {
        // A new run: the positions and high-water mark of the previous one are forgotten, so
        // that its old bytes count neither as written nor as taken.
        _resources.accessor()->resetAccessor(status);
        if (status.isFatal())
            return 0;
    }
    // Set even if this write goes on to copy nothing: a retry continues the same run and does not
    // reset the positions again.
    _prestartWriteSeen = 1;

    // One time-out for every wait of this write; none at all while not running.
    _resources.armTimer(timeoutMs, isRunning(), status);
    if (status.isFatal()) {
        // The timer is stopped with a status of its own, so that the arming error stays the one
        // reported.
        tStatus2 local;
        _resources.stopTimer(local);
        return 0;
    }

    tWriteEnd end = kEndComplete;
    tStatus2 stopped; // the dispatcher's own status once it finished or failed
    u64 bytes = 0;
    tStatus2 seekStatus;
    bool reached = false;
    // Moves the write position to the start of the write, waiting for room if needed. reached
    // stays apart from the status, because running out of time on the way can come without an
    // error code.
    _resources.accessor()->seekTo(location.anchor, location.byteOffset, seekStatus, &reached);
    u64 startSample = 0;
    bool overtaken = false;
    if (_classify(seekStatus, status)) {
        // Remembered before the transfer moves the position, since the underflow descriptions need
        // the sample at which the write began.
        startSample = _resources.accessor()->getOwnPosition() / _sampleBytes;
        if (!reached)
            end = kEndNoRoom; // the dispatcher did not make room up to the start in time
        else
            bytes = _transfer(count, *source, end, stopped, overtaken, status);
    } else {
        // These are the endings that _classify left out of status; they are recorded here and
        // raised after the timer has stopped.
        switch (seekStatus.getCode()) {
        case kStatusNoDataYet:
            end = kEndNoRoom;
            break;
        case kStatusPositionBeforeStart:
            end = kEndBeforeStart;
            break;
        case kStatusPartnerFinished:
        case kStatusPartnerFailed:
            end = kEndStopped;
            stopped = dispatcherStatusOf(seekStatus);
            break;
        default:
            break;
        }
    }
    // This one stop serves the paths through seek and transfer, ahead of turning the ending into
    // an error.
    _resources.stopTimer(status);

    switch (end) {
    case kEndComplete:
        break;
    case kEndStopped:
        // A fatal status of the dispatcher is passed on unchanged. Otherwise the generation simply
        // ended, and the error says how many samples had been written by then.
        if (stopped.isFatal()) {
            status.merge(stopped);
        } else {
            const u64 written = _resources.accessor()->getOwnPosition() / _sampleBytes;
            _raiseWrite(status, kStatusWriteGenerationFinished, reference, offset, &written,
                        nullptr, __LINE__);
        }
        break;
    case kEndNoRoom:
        // While running, the dispatcher was too slow to make room. Before the start nothing drains
        // the buffer, so the error names its capacity instead, for example 4000 / 4 = 1000
        // samples.
        if (running) {
            _raiseWrite(status, kStatusWriteNoRoomRunning, reference, offset, nullptr, nullptr,
                        __LINE__);
        } else {
            const u32 bufferSamples = _bufferBytes / _sampleBytes;
            _raiseWrite(status, kStatusWriteNoRoomBeforeStart, reference, offset, nullptr,
                        &bufferSamples, __LINE__);
        }
        break;
    case kEndBeforeStart:
        _raiseWrite(status, kStatusWriteBeforeFirstSample, reference, offset, nullptr, nullptr,
                    __LINE__);
        break;
    case kEndUnderflow:
        _raiseUnderflow(status, kStatusWriteUnderflow, reference, offset, startSample);
        break;
    }
    // Set only when regeneration is allowed. The samples were stored all the same, so this comes
    // in addition to the returned count.
    if (overtaken)
        _raiseUnderflow(status, kStatusReaderAhead, reference, offset, startSample);
    // A write that was cut short still returns what it stored, so a caller has to look at the
    // count as well as the status.
    const u64 samples = bytes / _sampleBytes;
    // Only a write that put a sample into the buffer counts as data for the start.
    if (samples > 0)
        _dataWritten = 1;
    return static_cast<u32>(samples);
}

u64 tBufferOutputStreamUserModeSupervisor::_transfer(u32 count, ::nFELL100::iReadable<u8>& source,
                                                     tWriteEnd& end, tStatus2& stopped,
                                                     bool& overtaken, tStatus2& status) noexcept
{
    // In pieces of at most 32 bits of bytes, each a whole number of samples.
    const u64 requested = u64{count} * _sampleBytes;
    // The largest 32-bit count rounded down to whole samples. For 8-byte samples 4294967295 % 8 is
    // 7, which gives pieces of 4294967288 bytes.
    const u64 largestPiece = 0xFFFFFFFFull - 0xFFFFFFFFull % _sampleBytes;
    u64 moved = 0;
    // The test comes last, so a count of 0 still makes one call with an empty piece and can pick
    // up a status from the accessor.
    do {
        const u64 rest = requested - moved;
        const u32 piece = static_cast<u32>(rest < largestPiece ? rest : largestPiece);
        tStatus2 local;
        const u32 done = _resources.accessor()->writeBytes(source, piece, local);
        // Added before the status is examined, so that bytes stored ahead of an error are counted.
        moved += done;
        if (local.getCode() == kStatusReaderAhead && _allowRegeneration != 0) {
            // Only a warning: the write goes on, and is described once it is done.
            overtaken = true;
            // Cleared so that _classify lets the loop continue and the warning is not merged once
            // per piece.
            local.clear();
        }
        if (!_classify(local, status)) {
            switch (local.getCode()) {
            case kStatusNoDataYet:
                end = kEndNoRoom;
                break;
            case kStatusPartnerFinished:
            case kStatusPartnerFailed:
                end = kEndStopped;
                stopped = dispatcherStatusOf(local);
                break;
            // Reached only without regeneration, since the other case was cleared above.
            case kStatusReaderAhead:
                end = kEndUnderflow;
                break;
            default:
                break; // an error of its own, already merged
            }
            break;
        }
        // A source that runs dry is not an error: end stays complete, and the caller sees a
        // smaller count.
        if (done < piece)
            break; // the source had no more
    } while (moved < requested);
    return moved;
}

u64 tBufferOutputStreamUserModeSupervisor::getSampleNumber(u32 /*writerID*/,
                                                           tWriteLocation::tReference reference,
                                                           i32 offset, tStatus2& status)
{
    return tSupervisorSynchronizedCall::run(_synchronizer, status, [&]() noexcept {
        return _getSampleNumber(reference, offset, status);
    });
}

u64 tBufferOutputStreamUserModeSupervisor::_getSampleNumber(tWriteLocation::tReference reference,
                                                            i32 offset, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (_writePosition == nullptr) {
        TARN_RAISE_INVALID(status, kSupervisorClassName, "reserveResource");
        return 0;
    }
    tLocation location;
    if (!_translate(reference, offset, location, status))
        return 0;
    // Computes the position without moving anything. With 4-byte samples and the stream at byte
    // 400, offset -5 gives byte 380, sample 95; offset -101 would lie before sample 0 and gets its
    // own error below.
    tStatus2 local;
    const u64 position = _resources.accessor()->getReferencePosition(
        location.anchor, location.byteOffset, 0, nullptr, local);
    if (local.getCode() == kStatusPositionBeforeStart) {
        _raiseWrite(status, kStatusWriteBeforeFirstSample, reference, offset, nullptr, nullptr,
                    __LINE__);
        return 0;
    }
    status.merge(local);
    return status.isFatal() ? 0 : position / _sampleBytes;
}

u32 tBufferOutputStreamUserModeSupervisor::getAvailableSamples(u32 /*writerID*/,
                                                               tWriteLocation::tReference reference,
                                                               i32 offset, tStatus2& status)
{
    return tSupervisorSynchronizedCall::run(_synchronizer, status, [&]() noexcept {
        return _getAvailableSamples(reference, offset, status);
    });
}

u32 tBufferOutputStreamUserModeSupervisor::_getAvailableSamples(
    tWriteLocation::tReference reference, i32 offset, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (_writePosition == nullptr) {
        TARN_RAISE_INVALID(status, kSupervisorClassName, "reserveResource");
        return 0;
    }
    tLocation location;
    if (!_translate(reference, offset, location, status))
        return 0;
    // Asking for room is refused during a run if writes are allowed only before the start, with a
    // different code from the one the write itself raises.
    if (_writeBeforeStartOnly != 0 && isRunning()) {
        _raiseWrite(status, kStatusWriteNotAllowedWhileRunning, reference, offset, nullptr, nullptr,
                    __LINE__);
        return 0;
    }
    tStatus2 local;
    const u32 bytes = _resources.accessor()->getAvailableBytes(
        location.anchor, static_cast<i32>(location.byteOffset), local);
    // Recasts the accessor's status in the writer's terms, so the code must be read after this
    // call.
    tBufferAccessor::translateForWriter(local);
    const i32 code = local.getCode();
    // In these states there is nothing to write into, so the answer is 0 samples without an error.
    // A dispatcher that failed is not among them and is merged below.
    if (code == kStatusPartnerFinished || code == kStatusDataOverwritten ||
        (code == kStatusReaderAhead && _allowRegeneration == 0))
        return 0;
    status.merge(local);
    return status.isFatal() ? 0 : bytes / _sampleBytes;
}

u64 tBufferOutputStreamUserModeSupervisor::getGeneratedSampleCount(u32 /*writerID*/,
                                                                   tStatus2& status)
{
    return tSupervisorSynchronizedCall::run(
        _synchronizer, status, [&]() noexcept { return _getGeneratedSampleCount(status); });
}

// Tries its sources in a fixed order: the sample counter if one is linked, then the count frozen
// by _stop, then the dispatcher's position in the buffer.
u64 tBufferOutputStreamUserModeSupervisor::_getGeneratedSampleCount(tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    // Both are tested, because the ID is stored by deploy while the pointer is filled in later by
    // link.
    if (_sampleCounterID != kNoPrimitiveID && _sampleCounter != nullptr) {
        ::nGILL100::tFixedSizeControlParameterBlock reply(kSampleCounterReplyBytes, status);
        _sampleCounter->control(_sampleCounterControlCode, nullptr, &reply, status);
        // The counter has just filled the block, so reading must go back to its beginning. The
        // order is fixed: the 64-bit count first, then the counter's own 32-bit status code.
        reply.rewind();
        const u64 count = reply.readU64(status);
        const i32 code = static_cast<i32>(reply.readU32(status));
        if (status.isFatal())
            return 0;
        // The counter's code is raised whether it is a warning or an error; the count is replaced
        // by 0 only if the status becomes fatal.
        if (code != 0)
            TARN_RAISE(status, code);
        return status.isFatal() ? 0 : count;
    }
    if (_writeBeforeStartOnly != 0) {
        TARN_RAISE(status, kStatusWriteNotAllowedWhileRunning);
        return 0;
    }
    if (_stoppedCountValid.load() != 0)
        return _stoppedGeneratedCount;
    if (_writePosition == nullptr) {
        TARN_RAISE_INVALID(status, kSupervisorClassName, "reserveResource");
        return 0;
    }
    tStatus2 local;
    const u64 position = _resources.accessor()->getOtherPosition(local);
    // A dispatcher that has finished still has a valid last position, so that code is dropped;
    // others are merged.
    if (local.getCode() != kStatusPartnerFinished)
        status.merge(local);
    return status.isFatal() ? 0 : position / _sampleBytes;
}

} // namespace nTARN100
