// The simulated counter writer's lifecycle and its producer thread.
#include "sim/tSimulatedCounterWriterSupervisor.h"

#include "brae/tBufferWriter.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "scar/invalidParameter.h"
#include "sim/simStatus.h"
#include "sim/tCounterPattern.h"
#include "tarn/shared/tBufferPositionAdapter.h"
#include "tarn/streams/iBufferPositionPrimitiveSupervisor.h"
#include "tarn/streams/tDataType.h"

#include <algorithm>
#include <memory>
#include <new>

namespace nTARNSIM100 {

// Publishes the counter pattern into a shared buffer from a thread of its own. Settings are
// checked and copied first, link finds the two position supervisors, linkResource attaches the
// accessor to their positions, and the start control launches _run, which picks the element type
// for _produce. The producer uses _settings and _accessor without a lock, so it must have ended
// before they change. A stop request on _timeout ends its loops, and _threadMutex keeps starting
// and joining apart. _published outlives a run, so a restart continues the count until
// linkResource sets it back to 0.
NBECK_DEFINE_BROKER_CLASS(tSimulatedCounterWriterSupervisor);

namespace {

constexpr const char* kSettingsClassName = "nTARNSIM100::tSimulatedCounterWriterSettings";

// syncThreshold elements in bytes, saturated at the largest u32.
u32 thresholdBytes(u32 elements, u32 width) noexcept
{
    // The product is formed in 64 bits: 1024 elements of 8 bytes give 8192, while 2^30 of them
    // give 2^33, which would wrap to 0 in a u32.
    const u64 bytes = static_cast<u64>(elements) * width;
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(bytes);
}

::nTARN100::tBufferPositionAdapter*
adapterOf(::nTARN100::iBufferPositionPrimitiveSupervisor* supervisor, tStatus2& status) noexcept
{
    // Null comes back both for a fatal status and for an adapter of another class; linkResource
    // tells them apart by testing the status first.
    if (status.isFatal())
        return nullptr;
    return nBECK100::identityCast<::nTARN100::tBufferPositionAdapter>(
        supervisor->getBufferPositionPtr(status));
}

} // namespace

tSimulatedCounterWriterSupervisor::tSimulatedCounterWriterSupervisor() noexcept = default;

tSimulatedCounterWriterSupervisor::~tSimulatedCounterWriterSupervisor()
{
    // Destroying a std::thread that is still joinable terminates the process.
    _stopThread();
}

void tSimulatedCounterWriterSupervisor::_apply(const ::nGILL100::iPrimitiveSettings& settings,
                                               tStatus2& status) noexcept
{
    // The cast only serves identityCast; nothing is written through the pointer.
    auto& object = const_cast<::nGILL100::iPrimitiveSettings&>(settings);
    const auto* own = nBECK100::identityCast<tSimulatedCounterWriterSettings>(&object);
    if (own == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    // Strings are refused by name because _run has no case for them and would produce f64 elements
    // instead.
    if (own->type == ::nTARN100::kDataTypeString || ::nTARN100::getDataTypeWidth(own->type) == 0) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSettingsClassName, "type");
        return;
    }
    // With 0 elements per chunk, _produce would loop without making progress until stopped.
    if (own->chunkElements == 0) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSettingsClassName,
                              "chunkElements");
        return;
    }
    // Reached only after every check, so refused settings leave the earlier ones in place.
    _settings = *own;
}

void tSimulatedCounterWriterSupervisor::initialize(const ::nGILL100::iPrimitiveSettings& settings,
                                                   ::nGILL100::iRuntimeFacade* /*facade*/,
                                                   tStatus2& status)
{
    if (status.isFatal())
        return;
    _apply(settings, status);
}

void tSimulatedCounterWriterSupervisor::deploy(const ::nGILL100::iPrimitiveSettings& settings,
                                               tStatus2& status)
{
    if (status.isFatal())
        return;
    _apply(settings, status);
}

void tSimulatedCounterWriterSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                             tStatus2& status)
{
    if (status.isFatal())
        return;
    ::nGILL100::iPrimitiveSupervisor* read =
        map.getSupervisor(_settings.readPositionPrimitiveID, status);
    ::nGILL100::iPrimitiveSupervisor* write =
        map.getSupervisor(_settings.writePositionPrimitiveID, status);
    if (status.isFatal())
        return;
    auto* readView = nBECK100::identityCast<::nTARN100::iBufferPositionPrimitiveSupervisor>(read);
    auto* writeView = nBECK100::identityCast<::nTARN100::iBufferPositionPrimitiveSupervisor>(write);
    // Both pointers are checked before either is stored, so link sets the pair or neither.
    if (readView == nullptr || writeView == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    _readSupervisor = readView;
    _writeSupervisor = writeView;
}

void tSimulatedCounterWriterSupervisor::reserveResource(tStatus2& /*status*/) {}

void tSimulatedCounterWriterSupervisor::linkResource(tStatus2& status)
{
    // A repeated call changes nothing, and above all does not set _published back in the middle of
    // a count.
    if (status.isFatal() || _resourceLinked)
        return;
    if (_readSupervisor == nullptr || _writeSupervisor == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    // The positions get their memory first.
    _readSupervisor->linkResource(status);
    _writeSupervisor->linkResource(status);
    ::nTARN100::tBufferPositionAdapter* readAdapter = adapterOf(_readSupervisor, status);
    ::nTARN100::tBufferPositionAdapter* writeAdapter = adapterOf(_writeSupervisor, status);
    if (status.isFatal())
        return;
    ::nBRAE100::tBufferPosition* readPosition =
        readAdapter != nullptr ? readAdapter->getPosition() : nullptr;
    ::nBRAE100::tBufferPosition* writePosition =
        writeAdapter != nullptr ? writeAdapter->getPosition() : nullptr;
    if (readPosition == nullptr || writePosition == nullptr) {
        status.raise(kStatusInvalidHandle, "tarnsim", __FILE__, __LINE__);
        return;
    }
    const u32 width = ::nTARN100::getDataTypeWidth(_settings.type);
    const u64 bufferBytes = readPosition->getMemory().getTotalSize();
    // This side writes, so the write position is its own and the read position is its partner's.
    _accessor.attachOwnPosition(writePosition, status);
    _accessor.attachOtherPosition(readPosition, static_cast<u32>(bufferBytes), status);
    _accessor.setStopOnPartnerStatus(1, status);
    _accessor.setSampleBytes(width, status);
    _accessor.setSyncThreshold(thresholdBytes(_settings.syncThreshold, width), status);
    readAdapter->setTimeout(&_timeout, status);
    // One check covers all the calls above. The undo uses a fresh status, because a call handed
    // the fatal one may do nothing.
    if (status.isFatal()) {
        tStatus2 local;
        readAdapter->setTimeout(nullptr, local);
        _accessor.detachPositions();
        return;
    }
    // Kept so that _detach can take _timeout away from the adapter again; it is set only once the
    // whole link has succeeded.
    _readAdapter = readAdapter;
    _published.store(0, std::memory_order_release);
    _runStatus.store(0, std::memory_order_release);
    _resourceLinked = true;
}

void tSimulatedCounterWriterSupervisor::_detach() noexcept
{
    if (_readAdapter != nullptr) {
        tStatus2 local;
        _readAdapter->setTimeout(nullptr, local);
        _readAdapter = nullptr;
    }
    _accessor.detachPositions();
    _resourceLinked = false;
}

void tSimulatedCounterWriterSupervisor::unlinkResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    // The thread must be joined first, since it writes through the accessor that _detach takes off
    // the positions.
    _stopThread();
    _detach();
}

void tSimulatedCounterWriterSupervisor::releaseResource(tStatus2& /*status*/) {}

void tSimulatedCounterWriterSupervisor::unlink(tStatus2& status)
{
    if (status.isFatal())
        return;
    _readSupervisor = nullptr;
    _writeSupervisor = nullptr;
}

void tSimulatedCounterWriterSupervisor::control(u32 code,
                                                ::nGILL100::iControlParameterBlock* /*in*/,
                                                ::nGILL100::iControlParameterBlock* /*out*/,
                                                tStatus2& status)
{
    if (status.isFatal())
        return;
    // Stop returns only after the producer has been joined. Codes other than start and stop are
    // ignored without an error.
    if (code == kControlStop) {
        _stopThread();
        return;
    }
    if (code != kControlStart)
        return;
    if (!_resourceLinked) {
        status.raise(kStatusInvalidHandle, "tarnsim", __FILE__, __LINE__);
        return;
    }
    const std::lock_guard<std::mutex> lock(_threadMutex);
    if (_running.load(std::memory_order_acquire))
        return;
    // A run that ended by itself leaves its thread joinable, and assigning a new thread over a
    // joinable one terminates the process.
    if (_thread.joinable())
        _thread.join();
    // Must come before the thread starts, or the producer would see the previous stop and leave at
    // once.
    _timeout.clearStop();
    _runStatus.store(0, std::memory_order_release);
    // Set before the thread exists: a very short run could otherwise clear the flag first, and it
    // would then stay true with nothing running.
    _running.store(true, std::memory_order_release);
    _thread = std::thread([this] { _run(); });
}

void tSimulatedCounterWriterSupervisor::requestCancel(tStatus2& /*status*/)
{
    // Only asks the producer to stop and does not wait; commitCancel does the waiting.
    _timeout.requestStop();
}

void tSimulatedCounterWriterSupervisor::commitCancel(tStatus2& /*status*/)
{
    _stopThread();
}

void tSimulatedCounterWriterSupervisor::_stopThread() noexcept
{
    const std::lock_guard<std::mutex> lock(_threadMutex);
    // The request must precede the join, as a run with elementCount 0 has no other regular end.
    // _run and _produce do not take _threadMutex, so joining while holding it does not block them.
    _timeout.requestStop();
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id())
        _thread.join();
}

void tSimulatedCounterWriterSupervisor::_run() noexcept
{
    switch (_settings.type) {
    case ::nTARN100::kDataTypeU8:
        _produce<u8>();
        break;
    case ::nTARN100::kDataTypeI8:
        _produce<i8>();
        break;
    case ::nTARN100::kDataTypeU16:
        _produce<u16>();
        break;
    case ::nTARN100::kDataTypeI16:
        _produce<i16>();
        break;
    case ::nTARN100::kDataTypeU32:
        _produce<u32>();
        break;
    case ::nTARN100::kDataTypeI32:
        _produce<i32>();
        break;
    case ::nTARN100::kDataTypeF32:
        _produce<f32>();
        break;
    default:
        _produce<f64>();
        break;
    }
    // Cleared as the last step, so a start that sees false has at most a moment to wait in its
    // join.
    _running.store(false, std::memory_order_release);
}

template <typename T>
void tSimulatedCounterWriterSupervisor::_produce() noexcept
{
    const u32 chunkElements = _settings.chunkElements;
    // The nothrow form turns a failed allocation into a run status; an exception leaving this
    // noexcept method would terminate the process.
    const std::unique_ptr<T[]> chunk(new (std::nothrow) T[chunkElements]);
    if (chunk == nullptr) {
        _runStatus.store(kStatusOutOfMemory, std::memory_order_release);
        return;
    }
    ::nBRAE100::tBufferWriter<T> writer(&_accessor);
    const u64 count = _settings.elementCount;
    // Picks up where the previous run stopped: after 5000 published elements the next one holds
    // the pattern's value for index 5000.
    const u64 first = _published.load(std::memory_order_acquire);
    u64 next = first;
    bool failed = false;
    while (!failed && !_timeout.isStopRequested() && (count == 0 || next < count)) {
        // The last chunk is cut to what remains: 10000 elements in chunks of 4096 go as 4096, 4096
        // and 1808.
        const u32 n = count == 0 ? chunkElements
                                 : static_cast<u32>(std::min<u64>(chunkElements, count - next));
        for (u32 i = 0; i < n; ++i)
            chunk[i] = tCounterPattern::value<T>(next + i);
        u32 written = 0;
        while (written < n && !_timeout.isStopRequested()) {
            tStatus2 local;
            // The call may write fewer elements than asked, so the loop offers the rest again. The
            // count is added before the status is tested, which keeps elements written ahead of a
            // failure in _published.
            written += writer.writeArray(chunk.get() + written, n - written, local);
            // Every writeArray ends with a flush, so what it wrote is published.
            _published.store(next + written, std::memory_order_release);
            if (local.isFatal()) {
                // A wait ended by the stop is no failure of the run.
                if (!_timeout.isStopRequested())
                    _runStatus.store(local.getCode(), std::memory_order_release);
                failed = true;
                break;
            }
        }
        next += written;
    }
    // The end is told once, by the run that published the last element.
    if (!failed && count != 0 && first < count && next >= count && _settings.finalStatus != 0) {
        // A restart after the last element has first equal to count and does not get here. The
        // status being sent and the status of sending it are separate, so a negative finalStatus
        // is not mistaken for a failed signal.
        tStatus2 final;
        final.raise(_settings.finalStatus, "tarnsim", __FILE__, __LINE__);
        tStatus2 local;
        writer.signalStatus(final, local);
        if (local.isFatal())
            _runStatus.store(local.getCode(), std::memory_order_release);
    }
}

} // namespace nTARNSIM100
