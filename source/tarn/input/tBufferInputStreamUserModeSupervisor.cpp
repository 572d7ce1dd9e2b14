// Lifecycle, buffer description, controls, cancel and read path of the user-mode input stream.
#include "input/tBufferInputStreamUserModeSupervisor.h"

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
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/iBufferUpdaterDispatcherPrimitiveSupervisor.h"
#include "tarn/streams/iStreamAttributes.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"
#include "wold/memory/platformNew.h"
#include "wold/sync/syncObjects.h"
#include "wold/time/tWOLDSysInfo.h"

#include <cmath>
#include <limits>
#include <new>

namespace nTARN100 {

// Reads samples out of a circular buffer that a dispatcher fills. Control runs from initialize and
// deploy, which take over the settings, through link and reserveResource, which find the
// dispatcher and hand it the buffer, to the arm and start controls; releaseResource takes the
// buffer back. A read goes through _translate, _seekReadStart, _transferSamples and _reportRead,
// the last three sharing one tReadOutcome. Both sides work through the two position objects, and a
// null _readPosition means that nothing is reserved. The public read methods enter through
// _synchronizer; their underscore counterparts expect to be inside already.
NBECK_DEFINE_BROKER_CLASS(tBufferInputStreamUserModeSupervisor);

namespace {

using ::nBRAE100::tBufferAccessor;
using ::nBRAE100::tBufferPosition;

// The classes that invalid-parameter errors name.
constexpr const char* kSettingsClassName = "nTARN100::tBufferInputStreamUserModeSettings";
constexpr const char* kSupervisorClassName = "nTARN100::tBufferInputStreamUserModeSupervisor";

// The writer's own status carried by a 223800 or -223800, or the bare code when none rides on
// it.
tStatus2 writerStatusOf(const tStatus2& status) noexcept
{
    tStatus2 writer;
    if (!::nBRAE100::tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, writer))
        writer.setCode(0);
    return writer;
}

bool isPartnerCode(i32 code) noexcept
{
    return code == kStatusPartnerFinished || code == kStatusPartnerFailed;
}

// The codes of the accessor that the read path interprets itself.
bool isBenign(i32 code) noexcept
{
    // The callers turn these codes into an outcome or a result of their own. A code outside this
    // list is merged into the caller's status as it stands.
    return code == 0 || code == kStatusPositionBeforeStart || code == kStatusNoDataYet ||
           code == kStatusDataOverwritten || isPartnerCode(code);
}

} // namespace

// The constructor has no status to report through, so a failure of _buffer is kept in
// _constructionStatus until initialize merges it. Members are constructed in the order of their
// declaration, which means that _constructionStatus has to be declared ahead of _buffer.
tBufferInputStreamUserModeSupervisor::tBufferInputStreamUserModeSupervisor() noexcept
    : _buffer(_constructionStatus)
{}

tBufferInputStreamUserModeSupervisor::~tBufferInputStreamUserModeSupervisor()
{
    // No control is sent to the dispatcher from here, so a buffer that the dispatcher holds has to
    // be taken back with releaseResource before destruction.
    _freeResources();
    _deleteBufferUpdater();
    // The resources (accessor, timer, library, lock) go with _resources.
}

// Lifecycle.

void tBufferInputStreamUserModeSupervisor::initialize(
    const ::nGILL100::iPrimitiveSettings& settings, ::nGILL100::iRuntimeFacade* facade,
    tStatus2& status)
{
    status.merge(_constructionStatus);
    if (status.isFatal())
        return;
    _runtimeFacade = facade;
    if (!_resources.open(facade, _synchronizer, status))
        return;
    deploy(settings, status);
    // Raised only after a first deploy that succeeded. Until then deploy finds it at 0 and takes
    // the relink branch whatever the modified flags say.
    if (status.isNotFatal())
        _initialized = 1;
}

void tBufferInputStreamUserModeSupervisor::deploy(const ::nGILL100::iPrimitiveSettings& settings,
                                                  tStatus2& status)
{
    // easyCast gives back the caller's own object and not a copy, so input is used only during
    // this call and the values needed later are copied into members.
    const tBufferInputStreamUserModeSettings* input =
        tBufferInputStreamUserModeSettings::easyCast(settings, status);
    if (input == nullptr || status.isFatal())
        return;

    // Timing and record geometry: always applied.
    _continuous = input->continuous;
    // A rate that is zero, negative, infinite or not a number, or one that cannot be converted,
    // leaves the default time value as the period and raises no error. A rate of 1000 samples per
    // second gives a period of one millisecond.
    _dt = tSSTimeValue();
    if (std::isfinite(input->sampleRate) && input->sampleRate > 0.0) {
        i32 code = 0;
        const tSSTimeValue period = tSSTimeValue::fromSampleRate(input->sampleRate, &code);
        if (code >= 0)
            _dt = period;
    }
    _sampleCount = input->sampleCount;
    _pretriggerSampleCount = input->pretriggerSampleCount;
    // A continuous acquisition has no reference trigger. A finite one with a sampleCount of 1000
    // and a pretriggerSampleCount of 100 gets 900 posttrigger samples and a reference. Without
    // pretrigger samples there is no reference, and _translate refuses reads relative to it.
    if (input->continuous != 0) {
        _posttriggerSamples = 0;
        _hasReference = 0;
    } else {
        _posttriggerSamples =
            static_cast<u32>(input->sampleCount & 0xFFFFFFFFu) - input->pretriggerSampleCount;
        _hasReference = input->pretriggerSampleCount != 0 ? 1 : 0;
    }

    tStatus2 ignored;
    // On a repeated deploy the buffer layout, the dispatcher and the modes are taken over only if
    // the settings ask for new links; the status of that question is of no interest here.
    const bool relink = input->requiresModifiedLinks(ignored) != 0 || _initialized == 0;
    if (relink) {
        // Checked before any of the link values is taken over, so a refused geometry leaves the
        // former ones in place. The timing values above have changed by then.
        if (!checkBufferGeometry(input->sampleSizeInBytes, input->bufferSizeInSamples,
                                 kSettingsClassName, status))
            return;
        _dispatcherID = input->runtimeDispatcherPrimitiveID;
        _sampleBytes = input->sampleSizeInBytes;
        _bufferBytes = input->bufferSizeInSamples * input->sampleSizeInBytes;
        _overwriteMode = input->overwriteMode;
        _bufferUpdaterMode = input->bufferUpdaterMode;
        try {
            // Copying the name may allocate and throw; the failure becomes a status, and the rest
            // of this branch still runs.
            _dispatcherName = input->dispatcherName;
        } catch (...) {
            TARN_RAISE(status, kStatusOutOfMemory);
        }
        if (input->dispatcherArgumentsEnabled != 0) {
            _dispatcherArgument0 = input->dispatcherArgument0;
            _dispatcherArgument1 = input->dispatcherArgument1;
        } else {
            _dispatcherArgument0 = 0;
            _dispatcherArgument1 = 0;
        }
        if (input->reservedOption != 0) {
            TARN_RAISE(status, kStatusReservedOptionSet);
            return;
        }
        if (input->bufferUpdaterModeModified != 0 || _initialized == 0) {
            // The former updater goes whatever the new mode is, since only mode 2 works with a
            // proxy object.
            _deleteBufferUpdater();
            if (_bufferUpdaterMode == 2)
                _bufferUpdater =
                    platformNew<::nBRAE100::tBufferUpdaterProxy>(&status.codeRef(), status);
        }
    }

    // The accessor's configuration: a quarter buffer between publications, in whole samples.
    _protectUnread = _overwriteMode == 0 ? 1 : 0;
    // Worked out on each deploy from the kept _bufferBytes and _sampleBytes, so it also holds when
    // no relinking took place.
    _syncThreshold = bufferSyncThreshold(_bufferBytes, _sampleBytes);
}

void tBufferInputStreamUserModeSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                                tStatus2& status)
{
    if (status.isFatal())
        return;
    _dispatcher = map.getSupervisor(_dispatcherID, status);
    // Uses the library that _resources opened in initialize and the name that deploy stored, so
    // both have to come before link.
    if (_bufferUpdater != nullptr)
        _bufferUpdater->setLibraryAndDispatcher(_resources.kernelLibrary(), _dispatcherName.c_str(),
                                                status);
}

void tBufferInputStreamUserModeSupervisor::unlink(tStatus2& status)
{
    if (status.isFatal())
        return;
    // With _dispatcher null, releaseResource skips its release control, so a reserved buffer has
    // to be released before the link is cut.
    _dispatcher = nullptr;
}

void tBufferInputStreamUserModeSupervisor::linkResource(tStatus2& /*status*/) {}

void tBufferInputStreamUserModeSupervisor::unlinkResource(tStatus2& /*status*/) {}

void tBufferInputStreamUserModeSupervisor::reserveResource(tStatus2& status)
{
    // A second call while a reservation exists changes nothing, so the buffer the dispatcher knows
    // is not replaced under it.
    if (status.isFatal() || _readPosition != nullptr)
        return;
    if (!_resources.isOpen()) {
        TARN_RAISE(status, kStatusInvalidParameter); // not initialized
        return;
    }
    ::nGILL100::tFixedSizeControlParameterBlock block(tBufferDescriptionBlock::kBytes, status);
    tSyncHandle lockHandle = _resources.streamLock()->getHandle(0, &status.codeRef());

    // The steps up to the description run on without testing the status. The check after them
    // decides whether the dispatcher hears of the buffer, and the exit at the end frees whatever
    // had been made.
    _buffer.allocate(_bufferBytes, status, 0, 8);
    // Only the writer's position is given the time-out, since a read waits for the writer to
    // advance and not for its own position.
    _writePosition = platformNew<tBufferPosition>(
        &status.codeRef(), tBufferPosition::kKindPolled,
        static_cast<::nBRAE100::iTimerTimeout*>(_resources.timeout()), status);
    _readPosition =
        platformNew<tBufferPosition>(&status.codeRef(), tBufferPosition::kKindPolled,
                                     static_cast<::nBRAE100::iTimerTimeout*>(nullptr), status);
    _readCancelled.store(0);
    _writeCancelled.store(0);
    _busyCells.allocate(status);

    // The buffer, both positions and the busy cells have to be in place by now, because the
    // description is made from their addresses.
    const tBufferDescriptionBlock description = _describeBuffer(lockHandle);
    description.write(block, status);

    if (status.isNotFatal() && _dispatcher != nullptr) {
        // The dispatcher's benign answers must not undo the reservation.
        tStatus2 dispatcherStatus;
        // From this call on the dispatcher may know the buffer, so a later failure must not simply
        // free it.
        _dispatcher->control(iBufferUpdaterDispatcherPrimitiveSupervisor::kControlDescribeBuffer,
                             &block, nullptr, dispatcherStatus);
        if (dispatcherStatus.getCode() != kStatusCancelled &&
            dispatcherStatus.getCode() != kStatusPartnerNothingToRelease)
            status.merge(dispatcherStatus);
    }
    if (status.isNotFatal()) {
        tBufferStreamResources::tAccessorOptions options;
        options.stopOnPartnerStatus = 0;
        options.protectUnread = _protectUnread;
        options.lappedIsFatal = 1;
        options.syncThreshold = _syncThreshold;
        options.sampleBytes = _sampleBytes;
        _resources.attachPositions(_buffer, _readPosition, _writePosition, options, status);
        if (status.isFatal() && _dispatcher != nullptr) {
            // The dispatcher already holds the buffer: take it back before it is freed.
            tStatus2 local;
            _dispatcher->control(iBufferUpdaterDispatcherPrimitiveSupervisor::kControlReleaseBuffer,
                                 nullptr, nullptr, local);
            // The memory must not go while the dispatcher is still working in it; this wait lasts
            // until it has let go, and only then may _freeResources run.
            _busyCells.waitUntilPartnerLetGo();
        }
    }
    if (status.isFatal())
        _freeResources();
}

tBufferDescriptionBlock
tBufferInputStreamUserModeSupervisor::_describeBuffer(const tSyncHandle& lockHandle) const noexcept
{
    tSupervisorBufferDescription common;
    common.streamLockHandle = &lockHandle;
    common.buffer = &_buffer;
    common.bufferBytes = _bufferBytes;
    common.sampleBytes = _sampleBytes;
    common.busyCells = &_busyCells;
    common.readPosition = _readPosition;
    common.writePosition = _writePosition;
    common.dispatcherArgument0 = _dispatcherArgument0;
    common.dispatcherArgument1 = _dispatcherArgument1;
    tBufferDescriptionBlock description = common.build();
    // The input direction: the dispatcher writes, the stream reads.
    description.updatesOwnPosition = _bufferUpdaterMode == 1 ? 1 : 0;
    description.word12 = 1;
    description.protectUnread = _protectUnread;
    description.word14 = 1;
    description.word15 = 1;
    description.word16 = 1;
    description.word17 = 1;
    description.word18 = 0;
    description.word19 = 1;
    description.word20 = 1;
    description.word21 = 0;
    description.word22 = 1;
    return description;
}

void tBufferInputStreamUserModeSupervisor::_freeResources() noexcept
{
    _resources.freeReservation(_buffer, _readPosition, _writePosition, _busyCells);
}

void tBufferInputStreamUserModeSupervisor::releaseResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    // The order matters: the dispatcher is told first, then the wait lasts until it has let go,
    // and only then is the memory freed. Freeing earlier could leave it writing into memory that
    // is gone.
    if (_dispatcher != nullptr && _readPosition != nullptr) {
        tStatus2 local;
        _dispatcher->control(iBufferUpdaterDispatcherPrimitiveSupervisor::kControlReleaseBuffer,
                             nullptr, nullptr, local);
        // An answer that there was nothing to release is no failure of the release. Other codes
        // are passed on, but they do not stop the wait and the freeing below.
        if (local.getCode() != kStatusPartnerNothingToRelease)
            status.merge(local);
    }
    _busyCells.waitUntilPartnerLetGo();
    _running.store(0);
    _freeResources();
}

// Controls and cancel.

void tBufferInputStreamUserModeSupervisor::_forward(u32 code,
                                                    ::nGILL100::iControlParameterBlock* in,
                                                    tStatus2& status) noexcept
{
    // Without a linked dispatcher the control is dropped without an error.
    if (_dispatcher != nullptr)
        _dispatcher->control(code, in, nullptr, status);
}

void tBufferInputStreamUserModeSupervisor::control(u32 code,
                                                   ::nGILL100::iControlParameterBlock* /*in*/,
                                                   ::nGILL100::iControlParameterBlock* /*out*/,
                                                   tStatus2& status)
{
    if (status.isFatal())
        return;
    switch (code) {
    case kControlArm:
        if (_readPosition != nullptr) {
            // The exchange lowers the flag and tells in the same step whether it was up. A
            // position's status is cleared only after a cancel, so one that has another cause is
            // kept.
            if (_readCancelled.exchange(0) != 0)
                _readPosition->clearStatus();
            if (_writeCancelled.exchange(0) != 0)
                _writePosition->clearStatus();
            // The hooks stay set until the disarm control takes them out; without an updater both
            // are set to null.
            _readPosition->setNotifyHook(_bufferUpdater);
            _writePosition->setRefreshHook(_bufferUpdater);
        }
        // The dispatcher is armed only once the cancel flags and the hooks are in order, as it may
        // begin to use the positions from then on.
        _forward(kControlArm, nullptr, status);
        break;
    case kControlStart:
        // A deploy during a run changes _dt and the sample counts at once. The _active copies keep
        // the values that held at the start, so positions and time stamps of this run stay
        // consistent.
        _activeDt = _dt;
        _activePretrigger = _pretriggerSampleCount;
        _activePosttrigger = _posttriggerSamples;
        _activeHasReference = _hasReference;
        if (_readPosition != nullptr)
            _resources.accessor()->resetAccessor(status);
        _forward(kControlStart, nullptr, status);
        // Cleared before _running goes up, so that the new run gets a start time of its own. The
        // release store below makes this and the _active values visible to a thread that reads the
        // flag with acquire.
        _t0Taken.store(0);
        _running.store(1, std::memory_order_release);
        break;
    case kControlStop:
        // Only the flag goes down. The buffer and the positions stay, so samples already acquired
        // can still be read, but a read no longer waits for more.
        _running.store(0, std::memory_order_release);
        break;
    case kControlDisarm:
        if (_readPosition != nullptr) {
            _readPosition->setNotifyHook(nullptr);
            _writePosition->setRefreshHook(nullptr);
        }
        break;
    default:
        break;
    }
}

void tBufferInputStreamUserModeSupervisor::requestCancel(tStatus2& status)
{
    if (status.isFatal())
        return;
    // Both positions are cancelled, each with a flag of its own, which the next arm control uses
    // to find the statuses it has to clear.
    tBufferStreamResources::cancelPosition(_readPosition, _readCancelled, status);
    tBufferStreamResources::cancelPosition(_writePosition, _writeCancelled, status);
}

void tBufferInputStreamUserModeSupervisor::commitCancel(tStatus2& /*status*/)
{
    // Nothing is cancelled here. requestCancel has to come first; otherwise a read that waits for
    // samples could hold this call up until its time-out.
    _resources.waitForStreamOperations();
}

iBufferInputStream*
tBufferInputStreamUserModeSupervisor::getBufferInputStreamPtr(tStatus2& /*status*/)
{
    return this;
}

void tBufferInputStreamUserModeSupervisor::_deleteBufferUpdater() noexcept
{
    tBufferStreamResources::deleteBufferUpdater(_bufferUpdater, _readPosition, _writePosition);
}

// The read path.

tBufferInputStreamUserModeSupervisor::tLocation
tBufferInputStreamUserModeSupervisor::_translate(tReadLocation::tReference reference, i32 offset,
                                                 tStatus2& status) const noexcept
{
    tLocation location;
    // Widened to 64 bits before the trigger counts are subtracted, so that a large negative offset
    // does not wrap.
    i64 samples = offset;
    switch (reference) {
    case tReadLocation::kReadFromFirstSample:
        location.anchor = tBufferAccessor::kAnchorZero;
        break;
    case tReadLocation::kReadFromCurrentReadPosition:
        location.anchor = tBufferAccessor::kAnchorOwn;
        break;
    case tReadLocation::kReadFromReferenceTrigger:
    case tReadLocation::kReadFromFirstPretriggerSample:
        // The value taken over at the start decides here, not the latest settings. A location
        // returned along with an error is not usable, so callers test the status first.
        if (_activeHasReference == 0) {
            tGenericStatusDescription description;
            description.setAttributeAndCorrespondingValue(
                kEntryReadReference, kReferenceValueBase + static_cast<u32>(reference));
            TARN_RAISE_WITH(status, kStatusReadNoReferenceTrigger, &description);
            return location;
        }
        // The reference lies a fixed distance before the writer's final position. With 900
        // posttrigger and 100 pretrigger samples, offset 0 gives -900 samples for the reference
        // trigger and -1000 for the first pretrigger sample; at 2 bytes per sample that is -1800
        // and -2000 bytes.
        location.anchor = tBufferAccessor::kAnchorPartnerFinal;
        samples -= _activePosttrigger;
        if (reference == tReadLocation::kReadFromFirstPretriggerSample)
            samples -= _activePretrigger;
        break;
    case tReadLocation::kReadFromMostRecentSample:
        location.anchor = tBufferAccessor::kAnchorPartner;
        break;
    default:
        _raiseRead(status, kStatusInvalidParameter, reference, offset, nullptr, __LINE__);
        return location;
    }
    // The byte distance is a signed 32-bit value; one that does not fit is refused rather than
    // wrapped into some other position.
    const i64 bytes = samples * static_cast<i64>(_sampleBytes);
    // An offset of 600000000 samples of 4 bytes makes 2400000000 bytes, which is above the limit
    // of 2147483647 and is refused. _getAvailableSamples relies on this check when it narrows
    // byteOffset to i32.
    if (bytes < std::numeric_limits<i32>::min() || bytes > std::numeric_limits<i32>::max()) {
        _raiseRead(status, kStatusInvalidParameter, reference, offset, nullptr, __LINE__);
        return location;
    }
    location.byteOffset = bytes;
    return location;
}

void tBufferInputStreamUserModeSupervisor::_raiseRead(tStatus2& status, i32 code,
                                                      tReadLocation::tReference reference,
                                                      i32 offset, const u64* sampleNumber,
                                                      i32 line) const noexcept
{
    tGenericStatusDescription description;
    // Null leaves the sample number out of the description; the reference and the offset are put
    // in for each error raised here.
    if (sampleNumber != nullptr)
        description.set(kEntrySampleNumber, *sampleNumber);
    description.setAttributeAndCorrespondingValue(
        kEntryReadReference, kReferenceValueBase + static_cast<u32>(reference));
    description.setAttributeAndCorrespondingValue(kEntryReadOffset, offset);
    // The line comes from the caller, so the status names the place that found the error and not
    // this helper.
    raiseStatus(status, code, __FILE__, line, &description);
}

void tBufferInputStreamUserModeSupervisor::_takeStartTime() noexcept
{
    tStatus2 local;
    const u64 acquired = _getAcquiredSampleCount(local);
    // With 250 samples acquired at one millisecond each, the start lies 250 milliseconds before
    // now. The local status keeps trouble with the count out of the read that asked for the stamp.
    _startTime = tWOLDSysInfo::getTime() - _activeDt * acquired;
    _t0Taken.store(1);
}

u32 tBufferInputStreamUserModeSupervisor::readSamples(
    u32 /*readerID*/, u32 count, tReadLocation::tReference reference, i32 offset, u32 timeoutMs,
    ::nFELL100::iWriteable<u8>* destination, iStreamAttributes* attributes, tStatus2& status)
{
    // The whole read runs inside the synchronized call. The underscore methods may therefore call
    // each other directly, as _reportRead does with _getSampleNumber, without entering it a second
    // time.
    return tSupervisorSynchronizedCall::run(_synchronizer, status, [&]() noexcept {
        return _readSamples(count, reference, offset, timeoutMs, destination, attributes, status);
    });
}

u32 tBufferInputStreamUserModeSupervisor::_readSamples(u32 count,
                                                       tReadLocation::tReference reference,
                                                       i32 offset, u32 timeoutMs,
                                                       ::nFELL100::iWriteable<u8>* destination,
                                                       iStreamAttributes* attributes,
                                                       tStatus2& status) noexcept
{
    if (_readPosition == nullptr) {
        // Nothing reserved: no data, and nothing that could run.
        _raiseRead(status, kStatusReadNoDataNotRunning, reference, offset, nullptr, __LINE__);
        return 0;
    }
    if (destination == nullptr) {
        TARN_RAISE_INVALID(status, kSupervisorClassName, "destination");
        return 0;
    }
    // The start time is taken as soon as a sample has been acquired, so that a read stamps its
    // samples against the time the acquisition began rather than the time of the read.
    if (attributes != nullptr && _t0Taken.load() == 0) {
        // A count that fails or is still 0 only puts the start time off; _stampRead takes it after
        // the transfer if it is missing then.
        tStatus2 local;
        if (_getAcquiredSampleCount(local) > 0)
            _takeStartTime();
    }
    if (status.isFatal())
        return 0;

    // One time-out for every wait of this read; none at all while not running.
    _resources.armTimer(timeoutMs, isRunning(), status);
    const tLocation location = _translate(reference, offset, status);
    if (status.isFatal()) {
        tStatus2 local;
        _resources.stopTimer(local);
        return 0;
    }
    tReadOutcome outcome;
    if (_seekReadStart(location, outcome, status)) {
        // Taken between the seek and the transfer, because the transfer moves the own position on.
        // _raiseOverwritten needs the sample at which the read began.
        outcome.startSample = _resources.accessor()->getOwnPosition() / _sampleBytes;
        _transferSamples(count, *destination, outcome, status);
    }
    _resources.stopTimer(status);
    _reportRead(outcome, location, reference, offset, status);

    const u32 samples = static_cast<u32>(outcome.bytes / _sampleBytes);
    // A partial read still delivered its samples: they are stamped whatever the read reports.
    if (attributes != nullptr)
        _stampRead(samples, *attributes);
    return samples;
}

bool tBufferInputStreamUserModeSupervisor::_seekReadStart(const tLocation& location,
                                                          tReadOutcome& outcome,
                                                          tStatus2& status) noexcept
{
    // The seek waits, bounded by the read's time-out, for the writer to get to the start. One
    // that does not get there leaves the read position where it was, and nothing is read: the
    // samples from the position before would not be the ones asked for.
    tStatus2 seekStatus;
    bool reached = false;
    _resources.accessor()->seekTo(location.anchor, location.byteOffset, seekStatus, &reached);
    switch (seekStatus.getCode()) {
    case kStatusNoDataYet:
        outcome.end = tReadOutcome::kEndNotYetAcquired;
        return false;
    case kStatusPositionBeforeStart:
        outcome.end = tReadOutcome::kEndBeforeFirstSample;
        return false;
    case kStatusPartnerFailed:
        // The writer stopped short of the start.
        outcome.writer = writerStatusOf(seekStatus);
        outcome.end = outcome.writer.isFatal() ? tReadOutcome::kEndWriterFailed
                                               : tReadOutcome::kEndBeyondFinished;
        return false;
    // A finished writer may well have left the requested start in the buffer, so this code alone
    // does not end the read.
    case kStatusPartnerFinished:
        outcome.writer = writerStatusOf(seekStatus);
        // Only a start counted from the writer's final position is lost with a failed writer. From
        // another anchor, samples delivered before the failure can still be read, and
        // _transferSamples reports the failure if they run out.
        if (outcome.writer.isFatal() && location.anchor == tBufferAccessor::kAnchorPartnerFinal) {
            // A reference that a failed writer left behind is no reference.
            outcome.end = tReadOutcome::kEndWriterFailed;
            return false;
        }
        break;
    case 0:
        break;
    default:
        if (!isBenign(seekStatus.getCode()))
            status.merge(seekStatus);
        break;
    }
    if (status.isFatal())
        return false;
    // Some of the codes that get through the switch do not prove that the start was reached, so
    // the flag is asked separately.
    if (!reached) {
        outcome.end = tReadOutcome::kEndNotYetAcquired;
        return false;
    }
    return true;
}

void tBufferInputStreamUserModeSupervisor::_transferSamples(u32 count,
                                                            ::nFELL100::iWriteable<u8>& destination,
                                                            tReadOutcome& outcome,
                                                            tStatus2& status) noexcept
{
    // In pieces of at most 32 bits of bytes, each a whole number of samples.
    const u64 requested = u64{count} * _sampleBytes;
    // For 4-byte samples the remainder of 4294967295 is 3, so a piece has at most 4294967292 bytes
    // and no sample is split between two calls.
    const u64 largestPiece = 0xFFFFFFFFull - 0xFFFFFFFFull % _sampleBytes;
    tStatus2 readStatus;
    while (outcome.bytes < requested) {
        const u64 rest = requested - outcome.bytes;
        const u32 piece = static_cast<u32>(rest < largestPiece ? rest : largestPiece);
        const u32 moved = _resources.accessor()->readBytes(destination, piece, readStatus);
        outcome.bytes += moved;
        // A piece that came back short ends the loop, and the code in readStatus tells the switch
        // below why.
        if (moved < piece || readStatus.isFatal())
            break;
    }
    if (isPartnerCode(readStatus.getCode()))
        outcome.writer = writerStatusOf(readStatus);
    // The writer's record tells whether it finished or failed even when this transfer saw
    // nothing of it.
    if (outcome.writer.isSuccess()) {
        const i32 recorded = _writePosition->readRecord().statusCode;
        if (recorded != 0)
            outcome.writer.setCode(recorded);
    }
    bool timedOut = false;
    switch (readStatus.getCode()) {
    case kStatusDataOverwritten:
        outcome.overwritten = true;
        break;
    case kStatusNoDataYet:
        timedOut = true;
        break;
    default:
        if (!isBenign(readStatus.getCode()))
            status.merge(readStatus);
        break;
    }
    const bool isShort = outcome.bytes < requested;
    // The order decides which cause is reported: a failed writer before a time-out, and a time-out
    // before the ordinary end. The failure does not spoil a read that got all its samples.
    if (isShort && outcome.writer.isFatal()) {
        outcome.end = tReadOutcome::kEndWriterFailed;
    } else if (timedOut) {
        outcome.end = tReadOutcome::kEndNotYetAcquired;
    } else if (isShort && outcome.writer.isWarning()) {
        // A finished writer: the rest lies beyond the end of the acquisition. This also holds
        // for a read that got some but not all of its samples.
        const u64 own = _resources.accessor()->getOwnPosition();
        const u64 written = _writePosition->readRecord().position;
        // A read that got nothing lies beyond the end only if its position has reached the last
        // whole sample: with 1003 bytes written and 4-byte samples that is byte 1000. Short of
        // that point the outcome is left open, so that overwritten data, for one, is reported as
        // itself.
        if (outcome.bytes > 0 || own >= written - written % _sampleBytes)
            outcome.end = tReadOutcome::kEndBeyondFinished;
    }
}

void tBufferInputStreamUserModeSupervisor::_reportRead(const tReadOutcome& outcome,
                                                       const tLocation& location,
                                                       tReadLocation::tReference reference,
                                                       i32 offset, tStatus2& status) noexcept
{
    switch (outcome.end) {
    case tReadOutcome::kEndComplete:
        break;
    case tReadOutcome::kEndWriterFailed:
        // The writer's own status is handed on, so the caller learns what stopped the acquisition
        // and not merely that the read fell short.
        status.merge(outcome.writer);
        break;
    case tReadOutcome::kEndBeyondFinished: {
        tStatus2 local;
        // The local status keeps this lookup from getting in the way: if it fails, the number goes
        // into the description as 0 and the error raised is still the one about the end of the
        // acquisition.
        const u64 requestedSample = _getSampleNumber(reference, offset, local);
        _raiseRead(status, kStatusReadBeyondFinishedAcquisition, reference, offset,
                   &requestedSample, __LINE__);
        break;
    }
    case tReadOutcome::kEndNotYetAcquired:
        // Asked first, because without a running acquisition neither a longer time-out nor a later
        // reference is to be expected, and the other two errors would mislead.
        if (!isRunning()) {
            _raiseRead(status, kStatusReadNoDataNotRunning, reference, offset, nullptr, __LINE__);
        } else if (location.anchor == tBufferAccessor::kAnchorPartnerFinal) {
            // The reference itself is not known yet.
            tGenericStatusDescription description;
            description.setAttributeAndCorrespondingValue(
                kEntryReadReference, kReferenceValueBase + static_cast<u32>(reference));
            TARN_RAISE_WITH(status, kStatusReadReferenceUnknown, &description);
        } else {
            _raiseRead(status, kStatusReadTimedOut, reference, offset, nullptr, __LINE__);
        }
        break;
    case tReadOutcome::kEndBeforeFirstSample:
        _raiseRead(status, kStatusReadBeforeFirstSample, reference, offset, nullptr, __LINE__);
        break;
    }
    // Under the merge rule an error of the end above stays: a failed writer's status wins over
    // samples that were overwritten on the way.
    if (outcome.overwritten)
        _raiseOverwritten(status, reference, offset, outcome.startSample);
}

void tBufferInputStreamUserModeSupervisor::_raiseOverwritten(tStatus2& status,
                                                             tReadLocation::tReference reference,
                                                             i32 offset,
                                                             u64 requestedSample) const noexcept
{
    // One look at the writer's record gives all three figures, so that they agree with each
    // other: the writer may be writing up to its reserved end, and everything less than a buffer
    // before that is still intact. The buffer holds whole records, so the oldest intact byte
    // begins a record.
    const ::nBRAE100::tBufferPositionValues writer = _writePosition->readRecord();
    // With a buffer of 8000 bytes, a reserved end of 10000 and 4-byte samples, the oldest intact
    // byte is 2000 and sample 500 the first valid one; a read that began at sample 400 has lost
    // 100. The guard keeps the subtraction from wrapping while no more than one buffer has been
    // reserved.
    const u64 oldestByte =
        writer.reservedEnd > _bufferBytes ? writer.reservedEnd - _bufferBytes : 0;
    // Rounded up, since a sample whose first bytes are gone is not valid.
    const u64 firstValid = (oldestByte + _sampleBytes - 1) / _sampleBytes;
    // The writer may have moved on or the start may still be intact, so a first valid sample at or
    // before the start counts as no loss and not as a huge unsigned number.
    const u64 lost = firstValid > requestedSample ? firstValid - requestedSample : 0;
    const u64 writePosition = writer.position / _sampleBytes;
    tGenericStatusDescription description;
    description.setAttributeAndCorrespondingValue(
        kEntryReadReference, kReferenceValueBase + static_cast<u32>(reference));
    description.setAttributeAndCorrespondingValue(kEntryReadOffset, offset);
    description.set(kEntryLostSamples, lost);
    description.set(kEntryFirstValidSample, firstValid);
    description.set(kEntryLossWritePosition, writePosition);
    raiseStatus(status, kStatusReadOverwritten, __FILE__, __LINE__, &description);
}

void tBufferInputStreamUserModeSupervisor::_stampRead(u32 samples,
                                                      iStreamAttributes& attributes) noexcept
{
    // The time of the first sample delivered and the sample period.
    if (_t0Taken.load() == 0)
        _takeStartTime();
    // The own position already stands behind the samples delivered: at sample 1500 after a read of
    // 100, the first one delivered is 1400, and its time is the start time plus 1400 periods.
    const u64 readSample = _resources.accessor()->getOwnPosition() / _sampleBytes;
    tStatus2 local;
    attributes.setT0(_startTime + _activeDt * (readSample - samples), local);
    attributes.setDT(_activeDt, local);
}

u64 tBufferInputStreamUserModeSupervisor::getSampleNumber(u32 /*readerID*/,
                                                          tReadLocation::tReference reference,
                                                          i32 offset, tStatus2& status)
{
    return tSupervisorSynchronizedCall::run(_synchronizer, status, [&]() noexcept {
        return _getSampleNumber(reference, offset, status);
    });
}

u64 tBufferInputStreamUserModeSupervisor::_getSampleNumber(tReadLocation::tReference reference,
                                                           i32 offset, tStatus2& status) noexcept
{
    if (_readPosition == nullptr || status.isFatal())
        return 0;
    const tLocation location = _translate(reference, offset, status);
    if (status.isFatal())
        return 0;
    tStatus2 local;
    // The local status lets the switch below put the accessor's codes into terms of the read
    // before the caller sees them.
    const u64 position = _resources.accessor()->getReferencePosition(
        location.anchor, location.byteOffset, 0, nullptr, local);
    switch (local.getCode()) {
    case kStatusNoDataYet: {
        tGenericStatusDescription description;
        description.setAttributeAndCorrespondingValue(
            kEntryReadReference, kReferenceValueBase + static_cast<u32>(reference));
        TARN_RAISE_WITH(status, kStatusReadReferenceUnknown, &description);
        return 0;
    }
    case kStatusPositionBeforeStart:
        _raiseRead(status, kStatusReadBeforeFirstSample, reference, offset, nullptr, __LINE__);
        return 0;
    case kStatusPartnerFailed:
        status.merge(writerStatusOf(local));
        return 0;
    default:
        // A finished writer and overwritten data both get here without an error: the number of a
        // sample is known even when its data is gone.
        if (!isBenign(local.getCode()))
            status.merge(local);
        break;
    }
    // The position counts bytes from the first sample, so the division gives a number that starts
    // at 0: byte 6000 with 4-byte samples is sample 1500.
    return status.isFatal() ? 0 : position / _sampleBytes;
}

u32 tBufferInputStreamUserModeSupervisor::getAvailableSamples(u32 /*readerID*/,
                                                              tReadLocation::tReference reference,
                                                              i32 offset, tStatus2& status)
{
    return tSupervisorSynchronizedCall::run(_synchronizer, status, [&]() noexcept {
        return _getAvailableSamples(reference, offset, status);
    });
}

u32 tBufferInputStreamUserModeSupervisor::_getAvailableSamples(tReadLocation::tReference reference,
                                                               i32 offset,
                                                               tStatus2& status) noexcept
{
    if (_readPosition == nullptr || status.isFatal())
        return 0;
    const tLocation location = _translate(reference, offset, status);
    if (status.isFatal())
        return 0;
    tStatus2 local;
    const u32 bytes = _resources.accessor()->getAvailableBytes(
        location.anchor, static_cast<i32>(location.byteOffset), local);
    // Has to come before the switch, which tests for the codes in their translated form.
    tBufferAccessor::translateForReader(local);
    switch (local.getCode()) {
    case kStatusPositionBeforeStart:
        _raiseRead(status, kStatusReadBeforeFirstSample, reference, offset, nullptr, __LINE__);
        return 0;
    case kStatusDataOverwritten:
        // An overwritten start means that nothing is available there, which is a plain 0 and no
        // error; an actual read is what reports the loss.
        return 0;
    case kStatusPartnerFailed:
        // As in _seekReadStart, a failed writer matters only when the start hangs on its final
        // position. From other anchors the samples it left behind still count.
        if (location.anchor == tBufferAccessor::kAnchorPartnerFinal) {
            status.merge(writerStatusOf(local));
            return 0;
        }
        break;
    default:
        if (!isBenign(local.getCode()))
            status.merge(local);
        break;
    }
    return status.isFatal() ? 0 : bytes / _sampleBytes;
}

u64 tBufferInputStreamUserModeSupervisor::getAcquiredSampleCount(tStatus2& status)
{
    return tSupervisorSynchronizedCall::run(
        _synchronizer, status, [&]() noexcept { return _getAcquiredSampleCount(status); });
}

u64 tBufferInputStreamUserModeSupervisor::_getAcquiredSampleCount(tStatus2& status) noexcept
{
    if (_readPosition == nullptr || status.isFatal())
        return 0;
    tStatus2 local;
    const u64 position = _resources.accessor()->getOtherPosition(local);
    // The count of a finished writer is still valid, so its code is kept out of the status.
    // Another code is merged, and an error makes the result 0.
    if (local.getCode() != kStatusPartnerFinished)
        status.merge(local);
    return status.isFatal() ? 0 : position / _sampleBytes;
}

} // namespace nTARN100
