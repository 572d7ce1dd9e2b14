// The simulated output device's lifecycle, controls, consumer thread and record checks.
#include "sim/tSimulatedOutputDeviceSupervisor.h"

#include "brae/tBufferPosition.h"
#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "scar/invalidParameter.h"
#include "sim/linkedStreamSettings.h"
#include "sim/waitInSlices.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "tarn/streams/tDataType.h"

#include <algorithm>
#include <cstring>

namespace nTARNSIM100 {

NBECK_DEFINE_BROKER_CLASS(tSimulatedOutputDeviceSupervisor);

namespace {

// The classes named by invalid parameters.
constexpr const char* kSupervisorClassName = "nTARNSIM100::tSimulatedOutputDeviceSupervisor";
constexpr const char* kSettingsClassName = "nTARNSIM100::tSimulatedOutputDeviceSettings";
constexpr const char* kDescriptionClassName = "nTARN100::tBufferDescriptionBlock";
constexpr u32 kNoStream = tSimulatedOutputDeviceSettings::kNoPrimitiveID;
constexpr u64 kNever = tSimulatedOutputDeviceSettings::kNever;
// Sample times beyond this many seconds from the pace's anchor are waited for without end (the
// run is ended first); nearer ones are converted to the clock's ticks without overflow.
constexpr f64 kLongestWaitSeconds = 1e9;
// How long the consumer sleeps between looks at a stream that has not written enough. Before it
// sleeps it yields for a short, bounded while, since a writer that keeps up writes soon.
// (Not in virtual time, which stands still while the consumer yields.) Nanoseconds.
constexpr u64 kDataPollInterval = 100'000;
constexpr u64 kDataSpin = 20'000;

// What one run is to do, fixed when it starts.
struct tRunPlan
{
    u64 end = kNever; // the final sample count (finite runs)
    bool finite = false;
    i32 finalStatus = 1;
    u64 failAt = kNever;
    i32 failStatus = kStatusSimulatedFailure;
    u64 stallAt = kNever;
    u64 chunk = 1;
    f64 rate = 0.0; // 0: free running
    bool publishOnRefreshOnly = false;
    bool verify = true;
    u64 firstSampleNumber = 0; // the device's number of the stream's sample 0
};

tRunPlan makePlan(const tSimulatedOutputDeviceSettings& s, u32 bufferSamples) noexcept
{
    tRunPlan plan;
    plan.finite = s.continuous == 0;
    if (plan.finite)
        plan.end = s.sampleCount;
    plan.finalStatus = s.finalStatus;
    plan.failAt = s.failAtSample;
    plan.failStatus = s.failStatus;
    plan.stallAt = s.stallAtSample;
    plan.rate = s.freeRunning != 0 ? 0.0 : s.sampleRate;
    u64 chunk = s.samplesPerConsumption;
    if (chunk == 0)
        chunk = plan.rate > 0.0 ? static_cast<u64>(plan.rate / 200.0) : bufferSamples / 16;
    plan.chunk = std::clamp<u64>(chunk, 1, std::max<u32>(bufferSamples / 2, 1));
    plan.publishOnRefreshOnly = s.publishOnRefreshOnly != 0;
    plan.verify = s.verifyRecords != 0;
    plan.firstSampleNumber = s.firstSampleNumber;
    return plan;
}

// On the devices' clock (simulatedNanoseconds).
u64 dueTime(u64 anchor, u64 samplesSinceAnchor, f64 rate) noexcept
{
    const f64 seconds = static_cast<f64>(samplesSinceAnchor) / rate;
    if (!(seconds < kLongestWaitSeconds))
        return kNoDeadline;
    return anchor + static_cast<u64>(seconds * 1e9);
}

} // namespace

tSimulatedOutputDeviceSupervisor::tSimulatedOutputDeviceSupervisor() noexcept = default;

tSimulatedOutputDeviceSupervisor::~tSimulatedOutputDeviceSupervisor()
{
    _shutDown();
    _refreshRegistration.close();
}

void tSimulatedOutputDeviceSupervisor::_apply(const ::nGILL100::iPrimitiveSettings& settings,
                                              tStatus2& status) noexcept
{
    auto& object = const_cast<::nGILL100::iPrimitiveSettings&>(settings);
    const auto* own = nBECK100::identityCast<tSimulatedOutputDeviceSettings>(&object);
    if (own == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    const char* unproducible = nullptr;
    if (!own->isProducible(&unproducible)) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSettingsClassName,
                              unproducible);
        return;
    }
    tSamplePattern pattern;
    if (!pattern.configure(own->rawType, own->channelCount, own->pattern, own->amplitude,
                           own->frequency, own->sampleRate, own->seed)) {
        raiseInvalidParameter(
            status, "tarnsim", __FILE__, __LINE__, kSettingsClassName,
            tSamplePattern::findInvalidField(own->rawType, own->channelCount, own->pattern));
        return;
    }
    std::lock_guard<std::mutex> guard(_mutex);
    if (_hasDescription && pattern.getSampleBytes() != _pattern.getSampleBytes()) {
        // The buffer in use was described for records of the current size.
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSettingsClassName,
                              "channelCount");
        return;
    }
    std::string registeredName;
    try {
        registeredName = _settings.refreshDispatcherName;
        _settings = *own;
    } catch (...) {
        status.raise(kStatusOutOfMemory, "tarnsim", __FILE__, __LINE__);
        return;
    }
    if (_settings.refreshDispatcherName.size() != own->refreshDispatcherName.size())
        status.raise(kStatusOutOfMemory, "tarnsim", __FILE__, __LINE__);
    if (_refreshRegistration.isOpen())
        _settings.refreshDispatcherName.swap(registeredName); // registered once, under its first
    _pattern = pattern;
}

void tSimulatedOutputDeviceSupervisor::initialize(const ::nGILL100::iPrimitiveSettings& settings,
                                                  ::nGILL100::iRuntimeFacade* /*facade*/,
                                                  tStatus2& status)
{
    if (status.isFatal())
        return;
    _apply(settings, status);
    if (status.isFatal() || _settings.refreshDispatcherName.empty())
        return;
    _refreshRegistration.open(_settings.refreshDispatcherName, this, status);
}

void tSimulatedOutputDeviceSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                            tStatus2& status)
{
    if (status.isFatal() || _settings.streamPrimitiveID == kNoStream)
        return;
    const auto* stream = findLinkedOutputStreamSettings(map, _settings.streamPrimitiveID, status);
    if (stream == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    // The stream's records must be the device's, and whoever keeps the read position current
    // must be there: the device's refresh dispatcher under the stream's name in updater mode 2.
    const char* field = nullptr;
    if (stream->sampleSizeInBytes != _pattern.getSampleBytes()) {
        const u32 width = ::nTARN100::getDataTypeWidth(_settings.rawType);
        field = width != 0 && stream->sampleSizeInBytes % width == 0 ? "channelCount" : "rawType";
    } else if (stream->bufferUpdaterMode == 2 &&
               stream->dispatcherName != _settings.refreshDispatcherName) {
        field = "refreshDispatcherName";
    } else if (_settings.publishOnRefreshOnly != 0 && stream->bufferUpdaterMode != 2) {
        field = "publishOnRefreshOnly";
    }
    if (field != nullptr)
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSettingsClassName, field);
}

void tSimulatedOutputDeviceSupervisor::unlink(tStatus2&) {}

tSimulatedOutputDeviceSupervisor::tRecordCounts
tSimulatedOutputDeviceSupervisor::getRecordCounts() const noexcept
{
    tRecordCounts counts;
    counts.fresh = _fresh.load(std::memory_order_acquire);
    counts.regenerated = _regenerated.load(std::memory_order_acquire);
    counts.missing = _missing.load(std::memory_order_acquire);
    counts.corrupted = _corrupted.load(std::memory_order_acquire);
    counts.consumed = counts.fresh + counts.regenerated + counts.missing + counts.corrupted;
    return counts;
}

void tSimulatedOutputDeviceSupervisor::control(u32 code, ::nGILL100::iControlParameterBlock* in,
                                               ::nGILL100::iControlParameterBlock* /*out*/,
                                               tStatus2& status)
{
    if (status.isFatal())
        return;
    _countControl(code);
    switch (code) {
    case 256:
        _takeDescription(in, status);
        break;
    case 257:
        _release();
        break;
    case kControlArm:
        _arm();
        break;
    case kControlStart:
        _requestStart();
        break;
    case kControlStop:
        _endRun(kEnded);
        break;
    default:
        break;
    }
}

bool tSimulatedOutputDeviceSupervisor::_checkWords(
    const ::nTARN100::tBufferDescriptionBlock& description, tStatus2& status) const noexcept
{
    constexpr std::size_t kPositionAlignment = alignof(::nBRAE100::tBufferPosition);
    const char* field = nullptr;
    if (description.bufferBytes % description.sampleBytes != 0)
        field = "bufferBytes"; // the stream's byte positions would not wrap at a record
    else if (description.updatesOwnPosition > 1)
        field = "updatesOwnPosition";
    else if (description.word12 != 0)
        field = "word12";
    else if (description.protectUnread > 1)
        field = "protectUnread";
    else if (description.word19 != 0)
        field = "word19";
    else if (description.readPositionAddress % kPositionAlignment != 0)
        field = "readPositionAddress";
    else if (description.writePositionAddress % kPositionAlignment != 0 ||
             description.writePositionAddress == description.readPositionAddress)
        field = "writePositionAddress";
    else if (description.busyCellBAddress == description.busyCellAAddress)
        field = "busyCellBAddress";
    if (field != nullptr)
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kDescriptionClassName, field);
    return field == nullptr;
}

void tSimulatedOutputDeviceSupervisor::_takeDescription(::nGILL100::iControlParameterBlock* in,
                                                        tStatus2& status) noexcept
{
    if (in == nullptr) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSupervisorClassName, "in");
        return;
    }
    _release();
    _joinThread(); // a lingering thread of the previous buffer
    ::nTARN100::tBufferDescriptionBlock description;
    if (!description.take(*in, _pattern.getSampleBytes(), status) ||
        !_checkWords(description, status))
        return;
    const u32 recordBytes = description.sampleBytes;
    try {
        _expected.assign(std::size_t{kVerifyBatch + 1} * recordBytes, 0);
    } catch (...) {
        status.raise(kStatusOutOfMemory, "tarnsim", __FILE__, __LINE__);
        return;
    }
    std::lock_guard<std::mutex> publishGuard(_publishMutex);
    std::lock_guard<std::mutex> guard(_mutex);
    _description = description;
    _view.take(description, recordBytes);
    _state = kIdle;
    _quit = false;
    _hasDescription = true;
    _consumed.store(0);
    _startThread(status);
}

void tSimulatedOutputDeviceSupervisor::_endRun(tRunState next) noexcept
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (_state == kStarting)
        _state = next;
    if (_state != kRunning) {
        if (next == kIdle)
            _state = kIdle;
        return;
    }
    _stopRun = true;
    _wake.notify_all();
    _wake.wait(lock, [this] { return _state != kRunning; });
    _stopRun = false;
    _state = next;
}

void tSimulatedOutputDeviceSupervisor::_arm() noexcept
{
    _endRun(kIdle);
    // The next run starts from sample 0: the stream writes it from there before the start, and
    // a final or failure status of the last run must not stop those writes. A cancelled stream
    // refuses this until it clears its cancel (the stream forwards its own arm after that).
    std::lock_guard<std::mutex> guard(_publishMutex);
    if (_view.readPosition == nullptr)
        return;
    _consumed.store(0);
    tStatus2 local;
    _view.readPosition->writeRecord(0, 0, 0, local, 0);
}

void tSimulatedOutputDeviceSupervisor::_runOne(std::unique_lock<std::mutex>& lock) noexcept
{
    const tRunPlan plan = makePlan(_settings, _view.bufferSamples);
    lock.unlock();
    _run(&plan);
    _running.store(false);
}

u32 tSimulatedOutputDeviceSupervisor::_releaseLinger() const noexcept
{
    return _settings.releaseLingerMilliseconds;
}

bool tSimulatedOutputDeviceSupervisor::_publish(u64 samples, i32 statusCode) noexcept
{
    std::lock_guard<std::mutex> guard(_publishMutex);
    if (_view.readPosition == nullptr)
        return false;
    if (statusCode != 0)
        _running.store(false); // no refresh may publish over the final record
    const u64 bytes = samples * _pattern.getSampleBytes();
    tStatus2 local;
    _view.readPosition->writeRecord(bytes, bytes, statusCode, local, 0);
    return !local.isFatal();
}

void tSimulatedOutputDeviceSupervisor::refresh(u32 reason, i32* /*status*/) noexcept
{
    if (reason != 1) {
        _wake.notify_all(); // the stream wrote: a consumer waiting for data looks again
        return;
    }
    std::lock_guard<std::mutex> guard(_publishMutex);
    if (_view.readPosition == nullptr || !_running.load())
        return;
    _view.busyCells[1]->publish(1);
    const u64 bytes = _consumed.load(std::memory_order_acquire) * _pattern.getSampleBytes();
    tStatus2 local; // a cancelled stream refuses; its writer reports the cancel itself
    _view.readPosition->writeRecord(bytes, bytes, 0, local, 0);
    _view.busyCells[1]->publish(0);
}

u64 tSimulatedOutputDeviceSupervisor::_writtenSamples() const noexcept
{
    return _view.writePosition->readRecord().position / _pattern.getSampleBytes();
}

bool tSimulatedOutputDeviceSupervisor::_holdsSample(const u8* record, u64 sample) noexcept
{
    u8* one = _expected.data() + std::size_t{kVerifyBatch} * _pattern.getSampleBytes();
    // In the device's numbering, which wraps modulo 2^64 on purpose.
    _pattern.fill(one, _firstSampleNumber.load(std::memory_order_relaxed) + sample, 1);
    return std::memcmp(record, one, _pattern.getSampleBytes()) == 0;
}

void tSimulatedOutputDeviceSupervisor::_verify(u64 first, u64 count, u64 written) noexcept
{
    const u32 recordBytes = _pattern.getSampleBytes();
    const u64 ring = _view.bufferSamples;
    const u64 origin = _firstSampleNumber.load(std::memory_order_relaxed);
    u64 fresh = 0;
    for (u64 done = 0; done < count;) {
        const u64 batch = std::min<u64>(count - done, kVerifyBatch);
        _pattern.fill(_expected.data(), origin + first + done, batch);
        for (u64 k = 0; k < batch; ++k) {
            const u64 n = first + done + k;
            const u8* record = _view.buffer + (n % ring) * recordBytes;
            if (std::memcmp(record, _expected.data() + k * recordBytes, recordBytes) == 0) {
                ++fresh;
                continue;
            }
            if (n >= written) {
                // Beyond the written data: the slot's latest record below the write position
                // (or the stream's next one, written since the position was looked at).
                const u64 behind = n - written + 1;
                const u64 laps = (behind + ring - 1) / ring;
                if (laps > n / ring) {
                    _missing.fetch_add(1, std::memory_order_relaxed); // never written
                    continue;
                }
                const u64 latest = n - laps * ring;
                if (_holdsSample(record, latest) ||
                    (latest + ring < n && _holdsSample(record, latest + ring)))
                    _regenerated.fetch_add(1, std::memory_order_relaxed);
                else
                    _corrupted.fetch_add(1, std::memory_order_relaxed);
            } else if (n >= ring && _holdsSample(record, n - ring)) {
                _missing.fetch_add(1, std::memory_order_relaxed);
            } else {
                _corrupted.fetch_add(1, std::memory_order_relaxed);
            }
        }
        done += batch;
    }
    _fresh.fetch_add(fresh, std::memory_order_relaxed);
}

void tSimulatedOutputDeviceSupervisor::_run(const void* planPointer) noexcept
{
    const tRunPlan& plan = *static_cast<const tRunPlan*>(planPointer);
    u64 consumed = 0;
    _firstSampleNumber.store(plan.firstSampleNumber, std::memory_order_release);
    _consumed.store(0);
    _fresh.store(0);
    _regenerated.store(0);
    _missing.store(0);
    _corrupted.store(0);
    if (!_publish(0, 0))
        return;
    _running.store(true);
    // The pace: sample anchorSample is due at anchor. A stream that kept the device waiting
    // moves the anchor, so that the device goes on at its rate rather than in a burst.
    u64 anchor = simulatedNanoseconds();
    u64 anchorSample = 0;
    while (!_runShouldEnd()) {
        if (plan.finite && consumed >= plan.end) {
            _publish(consumed, plan.finalStatus);
            return;
        }
        if (consumed >= plan.failAt) {
            _publish(consumed, plan.failStatus);
            return;
        }
        if (consumed >= plan.stallAt) {
            _waitUntil(kNoDeadline);
            return;
        }
        u64 n = std::min(
            {plan.chunk, plan.end - consumed, plan.failAt - consumed, plan.stallAt - consumed});
        if (plan.rate > 0.0 && !_waitUntil(dueTime(anchor, consumed + n - anchorSample, plan.rate)))
            return;
        u64 written = _writtenSamples();
        if (_view.protectUnread) {
            // The stream's published write position holds the device back; a write position
            // below what was consumed (the stream went back) counts as no data.
            bool waited = false;
            const u64 spinUntil =
                tVirtualClock::active() != nullptr ? 0 : simulatedNanoseconds() + kDataSpin;
            while (written <= consumed) {
                waited = true;
                if (simulatedNanoseconds() < spinUntil)
                    std::this_thread::yield();
                else if (!_waitUntil(simulatedNanoseconds() + kDataPollInterval))
                    return;
                written = _writtenSamples();
            }
            n = std::min(n, written - consumed);
            if (waited && plan.rate > 0.0) {
                anchor = simulatedNanoseconds();
                anchorSample = consumed;
            }
        }
        if (plan.verify)
            _verify(consumed, n, written);
        consumed += n;
        _consumed.store(consumed, std::memory_order_release);
        if (!plan.publishOnRefreshOnly && !_publish(consumed, 0))
            return;
    }
}

} // namespace nTARNSIM100
