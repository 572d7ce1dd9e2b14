// Lifecycle, buffer description, controls, cancel and read path of the user-mode input stream.
#include "input/tBufferInputStreamUserModeSupervisor.h"

#include "brae/tEmbeddedStatusStatusDescription.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "scar/tGenericStatusDescription.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/streams/iStreamAttributes.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"
#include "wold/memory/memory.h"
#include "wold/sync/syncObjects.h"
#include "wold/time/tTimerTimeWasterSleep.h"
#include "wold/time/tWOLDSysInfo.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tBufferInputStreamUserModeSupervisor);

namespace {

using ::nBRAE100::tBufferAccessor;
using ::nBRAE100::tBufferPosition;

constexpr i32 kStatusInvalidParameter = -50001;
constexpr const char* kKernelLocation = "woldktp://localhost/tarnk";

// Objects the supervisor creates come from the platform allocator. Its blocks are aligned to
// kMemMinimumAlignment; a type that asks for more (the positions keep their record on a cache
// line of its own) is placed within a larger block, whose start is kept just before the object.
template <class T>
constexpr bool kOverAligned = alignof(T) > kMemMinimumAlignment;

template <class T, class... tArguments>
T* platformNew(tStatus2& status, tArguments&&... arguments) noexcept
{
    if (status.isFatal())
        return nullptr;
    constexpr std::size_t kExtra = kOverAligned<T> ? alignof(T) + sizeof(void*) : 0;
    void* block = _memNewUsingCRT(sizeof(T) + kExtra, 0, &status.codeRef());
    if (block == nullptr)
        return nullptr;
    void* memory = block;
    if constexpr (kOverAligned<T>) {
        const auto start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
        const std::uintptr_t aligned = (start + alignof(T) - 1) & ~(std::uintptr_t{alignof(T)} - 1);
        memory = reinterpret_cast<void*>(aligned);
        std::memcpy(static_cast<u8*>(memory) - sizeof(void*), &block, sizeof(void*));
    }
    return new (memory) T(std::forward<tArguments>(arguments)...);
}

template <class T>
void platformDelete(T*& object) noexcept
{
    if (object == nullptr)
        return;
    void* block = object;
    if constexpr (kOverAligned<T>)
        std::memcpy(&block, reinterpret_cast<u8*>(object) - sizeof(void*), sizeof(void*));
    object->~T();
    _memDelete(block);
    object = nullptr;
}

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
    return code == 0 || code == kStatusPositionBeforeStart || code == kStatusNoDataYet ||
           code == kStatusDataOverwritten || isPartnerCode(code);
}

} // namespace

tBufferInputStreamUserModeSupervisor::tBufferInputStreamUserModeSupervisor() noexcept
    : _buffer(_constructionStatus)
{}

tBufferInputStreamUserModeSupervisor::~tBufferInputStreamUserModeSupervisor()
{
    _freeResources();
    _deleteBufferUpdater();
    platformDelete(_accessor);
    platformDelete(_timeout);
    platformDelete(_timer);
    if (_kernelLibrary != nullptr) {
        i32 code = 0;
        libUnload(_kernelLibrary, &code);
        _kernelLibrary = nullptr;
    }
    if (_streamLock != nullptr) {
        i32 code = 0;
        syncClose(_streamLock, &code);
        _streamLock = nullptr;
    }
}

// Lifecycle.

void tBufferInputStreamUserModeSupervisor::initialize(
    const ::nGILL100::iPrimitiveSettings& settings, ::nGILL100::iRuntimeFacade* facade,
    tStatus2& status)
{
    status.merge(_constructionStatus);
    if (status.isFatal())
        return;
    if (_streamLock == nullptr) {
        tSyncParameters parameters;
        parameters.words[0] = 1;
        parameters.words[2] = 2; // reentrant
        _streamLock = syncOpen(parameters, &status.codeRef());
        if (status.isFatal())
            return;
    }
    _runtimeFacade = facade;
    _synchronizer.setStreamLock(_streamLock);
    _synchronizer.setRuntimeFacade(facade);
    _synchronizer.setUseStreamLock(1);

    if (_kernelLibrary == nullptr) {
        _kernelLibrary = libLoad(tLibLoadParameters{kLibKindKernelTransport, kKernelLocation, 0},
                                 &status.codeRef());
        if (status.isFatal())
            return;
    }
    if (_timer == nullptr)
        _timer = platformNew<tTimeoutTimer>(status);
    if (_timeout == nullptr && _timer != nullptr)
        _timeout = platformNew<tTimeoutTimerAdapter>(status, _timer);
    if (_accessor == nullptr)
        _accessor = platformNew<tBufferAccessor>(status);
    if (status.isFatal())
        return;
    deploy(settings, status);
    if (status.isNotFatal())
        _initialized = 1;
}

bool tBufferInputStreamUserModeSupervisor::_checkGeometry(
    const tBufferInputStreamUserModeSettings& settings, tStatus2& status) const noexcept
{
    // A buffer of 0 bytes per sample or 0 samples cannot hold a record, and a byte size beyond
    // 32 bits would wrap into a much smaller buffer than the samples need.
    const u64 bytes = u64{settings.bufferSizeInSamples} * settings.sampleSizeInBytes;
    if (settings.sampleSizeInBytes != 0 && settings.bufferSizeInSamples != 0 &&
        bytes <= 0xFFFFFFFFull)
        return true;
    TARN_RAISE(status, kStatusInvalidParameter);
    return false;
}

void tBufferInputStreamUserModeSupervisor::deploy(const ::nGILL100::iPrimitiveSettings& settings,
                                                  tStatus2& status)
{
    const tBufferInputStreamUserModeSettings* input =
        tBufferInputStreamUserModeSettings::easyCast(settings, status);
    if (input == nullptr || status.isFatal())
        return;

    // Timing and record geometry: always applied.
    _continuous = input->continuous;
    _dt = tSSTimeValue();
    if (std::isfinite(input->sampleRate) && input->sampleRate > 0.0) {
        i32 code = 0;
        const tSSTimeValue period = tSSTimeValue::fromSampleRate(input->sampleRate, &code);
        if (code >= 0)
            _dt = period;
    }
    _sampleCount = input->sampleCount;
    _pretriggerSampleCount = input->pretriggerSampleCount;
    if (input->continuous != 0) {
        _posttriggerSamples = 0;
        _hasReference = 0;
    } else {
        _posttriggerSamples =
            static_cast<u32>(input->sampleCount & 0xFFFFFFFFu) - input->pretriggerSampleCount;
        _hasReference = input->pretriggerSampleCount != 0 ? 1 : 0;
    }

    tStatus2 ignored;
    const bool relink = input->requiresModifiedLinks(ignored) != 0 || _initialized == 0;
    if (relink) {
        if (!_checkGeometry(*input, status))
            return;
        _dispatcherID = input->runtimeDispatcherPrimitiveID;
        _sampleBytes = input->sampleSizeInBytes;
        _bufferBytes = input->bufferSizeInSamples * input->sampleSizeInBytes;
        _overwriteMode = input->overwriteMode;
        _bufferUpdaterMode = input->bufferUpdaterMode;
        try {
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
            _deleteBufferUpdater();
            if (_bufferUpdaterMode == 2)
                _bufferUpdater = platformNew<::nBRAE100::tBufferUpdaterProxy>(status, status);
        }
    }

    // The accessor's configuration: a quarter buffer between publications, in whole samples.
    _protectUnread = _overwriteMode == 0 ? 1 : 0;
    const u32 quarter = _bufferBytes / 4 - (_bufferBytes / 4) % _sampleBytes;
    _syncThreshold = quarter > _sampleBytes ? quarter : _sampleBytes;
}

void tBufferInputStreamUserModeSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                                tStatus2& status)
{
    if (status.isFatal())
        return;
    _dispatcher = map.getSupervisor(_dispatcherID, status);
    if (_bufferUpdater != nullptr)
        _bufferUpdater->setLibraryAndDispatcher(_kernelLibrary, _dispatcherName.c_str(), status);
}

void tBufferInputStreamUserModeSupervisor::unlink(tStatus2& status)
{
    if (status.isFatal())
        return;
    _dispatcher = nullptr;
}

void tBufferInputStreamUserModeSupervisor::linkResource(tStatus2& /*status*/) {}

void tBufferInputStreamUserModeSupervisor::unlinkResource(tStatus2& /*status*/) {}

void tBufferInputStreamUserModeSupervisor::reserveResource(tStatus2& status)
{
    if (status.isFatal() || _readPosition != nullptr)
        return;
    if (_accessor == nullptr || _timeout == nullptr || _streamLock == nullptr) {
        TARN_RAISE(status, kStatusInvalidParameter); // not initialized
        return;
    }
    ::nGILL100::tFixedSizeControlParameterBlock block(tBufferDescriptionBlock::kBytes, status);
    tSyncHandle lockHandle = _streamLock->getHandle(0, &status.codeRef());

    _buffer.allocate(_bufferBytes, status, 0, 8);
    _writePosition =
        platformNew<tBufferPosition>(status, tBufferPosition::kKindPolled,
                                     static_cast<::nBRAE100::iTimerTimeout*>(_timeout), status);
    _readPosition =
        platformNew<tBufferPosition>(status, tBufferPosition::kKindPolled,
                                     static_cast<::nBRAE100::iTimerTimeout*>(nullptr), status);
    _readCancelled.store(0);
    _writeCancelled.store(0);
    for (tSharedBusyCell*& cell : _busyCells)
        cell = platformNew<tSharedBusyCell>(status);

    tBufferDescriptionBlock description;
    description.streamLockHandleAddress = tBufferDescriptionBlock::addressOf(&lockHandle);
    description.dispatcherArgument0 = _dispatcherArgument0;
    description.dispatcherArgument1 = _dispatcherArgument1;
    tStatus2 pointerStatus;
    description.bufferAddress = tBufferDescriptionBlock::addressOf(
        _buffer.isEmpty() ? nullptr : _buffer.getBlockPointer(0, pointerStatus));
    description.bufferBytes = _bufferBytes;
    description.sampleBytes = _sampleBytes;
    description.busyCellAAddress = tBufferDescriptionBlock::addressOf(_busyCells[0]);
    description.busyCellBAddress = tBufferDescriptionBlock::addressOf(_busyCells[1]);
    description.readPositionAddress = tBufferDescriptionBlock::addressOf(_readPosition);
    description.writePositionAddress = tBufferDescriptionBlock::addressOf(_writePosition);
    description.updatesOwnPosition = _bufferUpdaterMode == 1 ? 1 : 0;
    description.protectUnread = _protectUnread;
    description.write(block, status);

    if (status.isNotFatal() && _dispatcher != nullptr) {
        // The dispatcher's benign answers must not undo the reservation.
        tStatus2 dispatcherStatus;
        _dispatcher->control(256, &block, nullptr, dispatcherStatus);
        if (dispatcherStatus.getCode() != kStatusCancelled &&
            dispatcherStatus.getCode() != kStatusPartnerNothingToRelease)
            status.merge(dispatcherStatus);
    }
    if (status.isNotFatal()) {
        _readPosition->attachMemory(_buffer, status);
        _writePosition->attachMemory(_buffer, status);
        _readPosition->setKind(tBufferPosition::kKindPolled, status);
        _writePosition->setKind(tBufferPosition::kKindPolled, status);
        _accessor->attachOwnPosition(_readPosition, status);
        _accessor->attachOtherPosition(_writePosition, 0, status);
        _accessor->setStopOnPartnerStatus(0, status);
        _accessor->setBoundedByPartner(1, status);
        _accessor->setProtectUnread(_protectUnread, status);
        _accessor->setIgnoreHighWaterMark(0, status);
        _accessor->setAllowAheadOfPartner(1, status);
        _accessor->setReserveWindow(0, status);
        _accessor->setWakeOnFlush(0, status);
        _accessor->setLappedIsFatal(1, status);
        _accessor->setKeepLappedReferences(1, status);
        _accessor->setSyncThreshold(_syncThreshold, status);
        _accessor->setSampleBytes(_sampleBytes, status);
        if (status.isFatal() && _dispatcher != nullptr) {
            // The dispatcher already holds the buffer: take it back before it is freed.
            tStatus2 local;
            _dispatcher->control(257, nullptr, nullptr, local);
            _waitUntilDispatcherLetGo();
        }
    }
    if (status.isFatal())
        _freeResources();
}

void tBufferInputStreamUserModeSupervisor::_freeResources() noexcept
{
    for (tSharedBusyCell*& cell : _busyCells)
        platformDelete(cell);
    if (_accessor != nullptr) {
        // A fresh accessor is the detached, reset one.
        _accessor->~tBufferAccessor();
        new (_accessor) tBufferAccessor();
    }
    platformDelete(_readPosition);
    platformDelete(_writePosition);
    _buffer._pageUnlock();
    _buffer.free();
}

void tBufferInputStreamUserModeSupervisor::releaseResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    if (_dispatcher != nullptr && _readPosition != nullptr) {
        tStatus2 local;
        _dispatcher->control(257, nullptr, nullptr, local);
        if (local.getCode() != kStatusPartnerNothingToRelease)
            status.merge(local);
    }
    _waitUntilDispatcherLetGo();
    _running.store(0);
    _freeResources();
}

void tBufferInputStreamUserModeSupervisor::_waitUntilDispatcherLetGo() const noexcept
{
    // The dispatcher may still be finishing with the buffer: nothing is freed before it says
    // that it let go. A dispatcher that never does keeps the buffer alive, not freed under it.
    const tTimerTimeWasterSleep sleeper;
    for (;;) {
        bool busy = false;
        for (const tSharedBusyCell* cell : _busyCells)
            busy = busy || (cell != nullptr && cell->read() != 0);
        if (!busy)
            return;
        i32 code = 0;
        sleeper.sleep(kBusyPollMilliseconds, tTimerTimeUnit::kMilliseconds, &code);
    }
}

// Controls and cancel.

void tBufferInputStreamUserModeSupervisor::_forward(u32 code,
                                                    ::nGILL100::iControlParameterBlock* in,
                                                    tStatus2& status) noexcept
{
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
            if (_readCancelled.exchange(0) != 0)
                _readPosition->clearStatus();
            if (_writeCancelled.exchange(0) != 0)
                _writePosition->clearStatus();
            _readPosition->setNotifyHook(_bufferUpdater);
            _writePosition->setRefreshHook(_bufferUpdater);
        }
        _forward(kControlArm, nullptr, status);
        break;
    case kControlStart:
        _activeDt = _dt;
        _activePretrigger = _pretriggerSampleCount;
        _activePosttrigger = _posttriggerSamples;
        _activeHasReference = _hasReference;
        if (_readPosition != nullptr)
            _accessor->resetAccessor(status);
        _forward(kControlStart, nullptr, status);
        _t0Taken.store(0);
        _running.store(1, std::memory_order_release);
        break;
    case kControlStop:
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
    const tStatus2 cancel(kStatusCancelled);
    struct tTarget
    {
        tBufferPosition* position;
        std::atomic<u32>* cancelled;
    } targets[] = {{_readPosition, &_readCancelled}, {_writePosition, &_writeCancelled}};
    for (const tTarget& target : targets) {
        if (target.position == nullptr)
            continue;
        const i32 held = target.position->getStoredStatus();
        if (held != 0 && held != kStatusCancelled)
            TARN_RAISE(status, held);
        tStatus2 local;
        target.position->setStatus(cancel, local);
        target.cancelled->store(1);
        status.merge(local);
    }
}

void tBufferInputStreamUserModeSupervisor::commitCancel(tStatus2& /*status*/)
{
    // Taking the stream lock once means that no stream operation holds it any more.
    if (_streamLock == nullptr)
        return;
    i32 code = 0;
    if (_streamLock->wait(iSync::kWaitForever, &code) != 0)
        _streamLock->signal(&code);
}

iBufferInputStream*
tBufferInputStreamUserModeSupervisor::getBufferInputStreamPtr(tStatus2& /*status*/)
{
    return this;
}

void tBufferInputStreamUserModeSupervisor::_deleteBufferUpdater() noexcept
{
    if (_bufferUpdater == nullptr)
        return;
    // The positions must not keep calling a proxy that is gone.
    if (_readPosition != nullptr && _readPosition->getNotifyHook() == _bufferUpdater)
        _readPosition->setNotifyHook(nullptr);
    if (_writePosition != nullptr && _writePosition->getRefreshHook() == _bufferUpdater)
        _writePosition->setRefreshHook(nullptr);
    platformDelete(_bufferUpdater);
}

// The read path.

tBufferInputStreamUserModeSupervisor::tLocation
tBufferInputStreamUserModeSupervisor::_translate(tReadLocation::tReference reference, i32 offset,
                                                 tStatus2& status) const noexcept
{
    tLocation location;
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
        if (_activeHasReference == 0) {
            tGenericStatusDescription description;
            description.setAttributeAndCorrespondingValue(
                kAttributeReference, kReferenceValueBase + static_cast<u32>(reference));
            TARN_RAISE_WITH(status, kStatusReadNoReferenceTrigger, &description);
            return location;
        }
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
    if (sampleNumber != nullptr)
        description.set(kAttributeSampleNumber, *sampleNumber);
    description.setAttributeAndCorrespondingValue(
        kAttributeReference, kReferenceValueBase + static_cast<u32>(reference));
    description.setAttributeAndCorrespondingValue(kAttributeOffset, offset);
    raiseStatus(status, code, __FILE__, line, &description);
}

void tBufferInputStreamUserModeSupervisor::_takeStartTime() noexcept
{
    tStatus2 local;
    const u64 acquired = _getAcquiredSampleCount(local);
    _startTime = tWOLDSysInfo::getTime() - _activeDt * acquired;
    _t0Taken.store(1);
}

void tBufferInputStreamUserModeSupervisor::_armTimer(u32 timeoutMs, tStatus2& status) noexcept
{
    _timer->reset();
    i32 code = 0;
    if (!isRunning())
        _timer->setTimeout(0, tTimerTimeUnit::kMilliseconds, &code);
    else if (timeoutMs == kInfiniteTimeout)
        _timer->setTimeout(::nBRAE100::iTimerTimeout::kUnlimitedValue,
                           ::nBRAE100::iTimerTimeout::kUnlimitedUnit, &code);
    else
        _timer->setTimeout(timeoutMs, tTimerTimeUnit::kMilliseconds, &code);
    _timer->start(&code);
    if (code != 0)
        TARN_RAISE(status, code);
}

void tBufferInputStreamUserModeSupervisor::_stopTimer(tStatus2& status) noexcept
{
    i32 code = 0;
    if (_timer->isRunning() != 0)
        _timer->stop(&code);
    if (code != 0)
        TARN_RAISE(status, code);
}

u32 tBufferInputStreamUserModeSupervisor::readSamples(
    u32 /*readerID*/, u32 count, tReadLocation::tReference reference, i32 offset, u32 timeoutMs,
    ::nFELL100::iWriteable<u8>* destination, iStreamAttributes* attributes, tStatus2& status)
{
    if (_synchronizer.enter(1, status) == 0)
        return 0;
    const u32 result =
        _readSamples(count, reference, offset, timeoutMs, destination, attributes, status);
    tStatus2 leaveStatus;
    _synchronizer.leave(1, leaveStatus);
    status.merge(leaveStatus);
    return result;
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
        TARN_RAISE(status, kStatusInvalidParameter);
        return 0;
    }
    // 1. The start time, once a sample has been acquired.
    if (attributes != nullptr && _t0Taken.load() == 0) {
        tStatus2 local;
        if (_getAcquiredSampleCount(local) > 0)
            _takeStartTime();
    }
    if (status.isFatal())
        return 0;

    // 3. One time-out for every wait of this read; none at all while not running.
    _armTimer(timeoutMs, status);
    // 4. Where the read starts.
    const tLocation location = _translate(reference, offset, status);
    if (status.isFatal()) {
        tStatus2 local;
        _stopTimer(local);
        return 0;
    }

    bool noData = false;
    bool beforeStart = false;
    bool overwritten = false;
    bool stop = false;
    tStatus2 writer; // the writer's own status once it has finished or failed

    // 5. Seek, possibly waiting for the writer to get there.
    tStatus2 seekStatus;
    _accessor->seekTo(location.anchor, location.byteOffset, seekStatus);
    bool goOn = false;
    switch (seekStatus.getCode()) {
    case kStatusNoDataYet:
        noData = true;
        break;
    case kStatusPositionBeforeStart:
        beforeStart = true;
        break;
    case kStatusPartnerFailed:
        writer = writerStatusOf(seekStatus);
        stop = true;
        break;
    case kStatusPartnerFinished:
        writer = writerStatusOf(seekStatus);
        if (writer.isFatal() && location.anchor == tBufferAccessor::kAnchorPartnerFinal)
            stop = true;
        else
            goOn = true;
        break;
    case 0:
        goOn = true;
        break;
    default:
        if (!isBenign(seekStatus.getCode()))
            status.merge(seekStatus);
        goOn = status.isNotFatal();
        break;
    }

    // 6. The transfer, in pieces of at most 32 bits of bytes.
    u64 transferred = 0;
    if (goOn && status.isNotFatal()) {
        const u64 requested = u64{count} * _sampleBytes;
        const u64 largestPiece = 0xFFFFFFFFull - 0xFFFFFFFFull % _sampleBytes;
        tStatus2 readStatus;
        while (transferred < requested) {
            const u64 rest = requested - transferred;
            const u32 piece = static_cast<u32>(rest < largestPiece ? rest : largestPiece);
            const u32 moved = _accessor->readBytes(*destination, piece, readStatus);
            transferred += moved;
            if (moved < piece || readStatus.isFatal())
                break;
        }
        if (isPartnerCode(readStatus.getCode()))
            writer = writerStatusOf(readStatus);
        // The writer's record tells whether it finished or failed even when this transfer saw
        // nothing of it.
        if (writer.isSuccess()) {
            const i32 recorded = _writePosition->readRecord().statusCode;
            if (recorded != 0)
                writer.setCode(recorded);
        }
        switch (readStatus.getCode()) {
        case kStatusDataOverwritten:
            overwritten = true;
            break;
        case kStatusNoDataYet:
            noData = true;
            break;
        default:
            if (!isBenign(readStatus.getCode()))
                status.merge(readStatus);
            break;
        }
        if (transferred < requested && writer.isFatal()) {
            stop = true;
        } else if (transferred < requested && writer.isWarning() && !noData) {
            // A finished writer: the rest lies beyond the end of the acquisition. This also
            // holds for a read that got some but not all of its samples.
            const u64 own = _accessor->getOwnPosition();
            const u64 written = _writePosition->readRecord().position;
            if (transferred > 0 || own >= written - written % _sampleBytes)
                stop = true;
        }
    }

    // 7.
    _stopTimer(status);

    // 8. Report.
    if (stop && writer.isFatal()) {
        status.merge(writer);
    } else if (stop && writer.isWarning() && !noData) {
        tStatus2 local;
        const u64 requestedSample = _getSampleNumber(reference, offset, local);
        _raiseRead(status, kStatusReadBeyondFinishedAcquisition, reference, offset,
                   &requestedSample, __LINE__);
    }
    if (noData) {
        if (!isRunning())
            _raiseRead(status, kStatusReadNoDataNotRunning, reference, offset, nullptr, __LINE__);
        else if (location.anchor == tBufferAccessor::kAnchorPartnerFinal) {
            tGenericStatusDescription description;
            description.setAttributeAndCorrespondingValue(
                kAttributeReference, kReferenceValueBase + static_cast<u32>(reference));
            TARN_RAISE_WITH(status, kStatusReadReferenceUnknown, &description);
        } else
            _raiseRead(status, kStatusReadTimedOut, reference, offset, nullptr, __LINE__);
    }
    if (beforeStart)
        _raiseRead(status, kStatusReadBeforeFirstSample, reference, offset, nullptr, __LINE__);
    if (overwritten)
        _raiseRead(status, kStatusReadOverwritten, reference, offset, nullptr, __LINE__);

    // 9.
    const u32 result = static_cast<u32>(transferred / _sampleBytes);

    // 10. Time stamps: the time of the first sample delivered and the sample period. They are
    // stamped whatever the read reports, since a partial read still delivered its samples.
    if (attributes != nullptr) {
        if (_t0Taken.load() == 0)
            _takeStartTime();
        const u64 readSample = _accessor->getOwnPosition() / _sampleBytes;
        tStatus2 local;
        attributes->setT0(_startTime + _activeDt * (readSample - result), local);
        attributes->setDT(_activeDt, local);
    }
    return result;
}

u64 tBufferInputStreamUserModeSupervisor::getSampleNumber(u32 /*readerID*/,
                                                          tReadLocation::tReference reference,
                                                          i32 offset, tStatus2& status)
{
    if (_synchronizer.enter(1, status) == 0)
        return 0;
    const u64 result = _getSampleNumber(reference, offset, status);
    tStatus2 leaveStatus;
    _synchronizer.leave(1, leaveStatus);
    status.merge(leaveStatus);
    return result;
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
    const u64 position =
        _accessor->getReferencePosition(location.anchor, location.byteOffset, 0, nullptr, local);
    switch (local.getCode()) {
    case kStatusNoDataYet: {
        tGenericStatusDescription description;
        description.setAttributeAndCorrespondingValue(
            kAttributeReference, kReferenceValueBase + static_cast<u32>(reference));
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
        if (!isBenign(local.getCode()))
            status.merge(local);
        break;
    }
    return status.isFatal() ? 0 : position / _sampleBytes;
}

u32 tBufferInputStreamUserModeSupervisor::getAvailableSamples(u32 /*readerID*/,
                                                              tReadLocation::tReference reference,
                                                              i32 offset, tStatus2& status)
{
    if (_synchronizer.enter(1, status) == 0)
        return 0;
    const u32 result = _getAvailableSamples(reference, offset, status);
    tStatus2 leaveStatus;
    _synchronizer.leave(1, leaveStatus);
    status.merge(leaveStatus);
    return result;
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
    const u32 bytes =
        _accessor->getAvailableBytes(location.anchor, static_cast<i32>(location.byteOffset), local);
    tBufferAccessor::translateForReader(local);
    switch (local.getCode()) {
    case kStatusPositionBeforeStart:
        _raiseRead(status, kStatusReadBeforeFirstSample, reference, offset, nullptr, __LINE__);
        return 0;
    case kStatusDataOverwritten:
        return 0;
    case kStatusPartnerFailed:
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
    if (_synchronizer.enter(1, status) == 0)
        return 0;
    const u64 result = _getAcquiredSampleCount(status);
    tStatus2 leaveStatus;
    _synchronizer.leave(1, leaveStatus);
    status.merge(leaveStatus);
    return result;
}

u64 tBufferInputStreamUserModeSupervisor::_getAcquiredSampleCount(tStatus2& status) noexcept
{
    if (_readPosition == nullptr || status.isFatal())
        return 0;
    tStatus2 local;
    const u64 position = _accessor->getOtherPosition(local);
    if (local.getCode() != kStatusPartnerFinished)
        status.merge(local);
    return status.isFatal() ? 0 : position / _sampleBytes;
}

} // namespace nTARN100
