// The simulated input device's lifecycle, controls and producer thread.
#include "sim/tSimulatedInputDeviceSupervisor.h"

#include "brae/tBufferPosition.h"
#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "scar/invalidParameter.h"
#include "sim/linkedStreamSettings.h"
#include "sim/waitInSlices.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"

#include <algorithm>
#include <chrono>

namespace nTARNSIM100 {

NBECK_DEFINE_BROKER_CLASS(tSimulatedInputDeviceSupervisor);

namespace {

// The class named by invalid parameters that concern the supervisor's own inputs.
constexpr const char* kSupervisorClassName = "nTARNSIM100::tSimulatedInputDeviceSupervisor";
constexpr const char* kSettingsClassName = "nTARNSIM100::tSimulatedInputDeviceSettings";
constexpr u32 kNoStream = tSimulatedInputDeviceSettings::kNoPrimitiveID;
// Sample times beyond this many seconds from the start are waited for without end (the run is
// ended first); nearer ones are converted to the clock's ticks without overflow.
constexpr f64 kLongestWaitSeconds = 1e9;
// How long the producer sleeps between looks at a reader that holds it back. Before it sleeps
// it yields for a short, bounded while, since a reader that keeps up frees room soon (not in
// virtual time, which stands still while the producer yields). Nanoseconds.
constexpr u64 kRoomPollInterval = 100'000;
constexpr u64 kRoomSpin = 20'000;

// What one run is to do, fixed when it starts.
struct tRunPlan
{
    u64 end = tSimulatedInputDeviceSettings::kNever; // the final sample count (finite runs)
    bool finite = false;
    i32 finalStatus = 1;
    u64 failAt = tSimulatedInputDeviceSettings::kNever;
    i32 failStatus = kStatusSimulatedFailure;
    u64 stallAt = tSimulatedInputDeviceSettings::kNever;
    u64 chunk = 1;
    f64 rate = 0.0; // 0: free running
    bool publishOnRefreshOnly = false;
    u64 firstSampleNumber = 0; // the device's number of the stream's sample 0
};

tRunPlan makePlan(const tSimulatedInputDeviceSettings& s, u32 bufferSamples) noexcept
{
    tRunPlan plan;
    plan.finite = s.continuous == 0;
    if (plan.finite) {
        if (s.pretriggerSampleCount == 0) {
            plan.end = s.sampleCount;
        } else if (s.triggerNever != 0) {
            plan.end = tSimulatedInputDeviceSettings::kNever;
        } else {
            // The trigger cannot come before the pretrigger samples are in.
            const u64 trigger = std::max<u64>(s.triggerSample, s.pretriggerSampleCount);
            const u64 post = s.sampleCount > s.pretriggerSampleCount
                                 ? s.sampleCount - s.pretriggerSampleCount
                                 : 0;
            plan.end = trigger + post;
        }
    }
    plan.finalStatus = s.finalStatus > 0 ? s.finalStatus : 1;
    plan.failAt = s.failAtSample;
    plan.failStatus = s.failStatus < 0 ? s.failStatus : kStatusSimulatedFailure;
    plan.stallAt = s.stallAtSample;
    plan.rate = s.freeRunning != 0 || !(s.sampleRate > 0.0) ? 0.0 : s.sampleRate;
    u64 chunk = s.samplesPerPublication;
    if (chunk == 0)
        chunk = plan.rate > 0.0 ? static_cast<u64>(plan.rate / 200.0) : bufferSamples / 16;
    plan.chunk = std::clamp<u64>(chunk, 1, std::max<u32>(bufferSamples / 2, 1));
    plan.publishOnRefreshOnly = s.publishOnRefreshOnly != 0;
    plan.firstSampleNumber = s.firstSampleNumber;
    return plan;
}

} // namespace

tSimulatedInputDeviceSupervisor::tSimulatedInputDeviceSupervisor() noexcept = default;

tSimulatedInputDeviceSupervisor::~tSimulatedInputDeviceSupervisor()
{
    _shutDown();
    _refreshRegistration.close();
}

void tSimulatedInputDeviceSupervisor::_apply(const ::nGILL100::iPrimitiveSettings& settings,
                                             tStatus2& status) noexcept
{
    auto& object = const_cast<::nGILL100::iPrimitiveSettings&>(settings);
    const auto* own = nBECK100::identityCast<tSimulatedInputDeviceSettings>(&object);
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
        i32 classStatus = 0;
        const ::nBECK100::tClass settingsClass = own->getClass(classStatus);
        raiseInvalidParameter(
            status, "tarnsim", __FILE__, __LINE__,
            settingsClass.isEmpty() ? nullptr : settingsClass.getName(),
            tSamplePattern::findInvalidField(own->rawType, own->channelCount, own->pattern));
        return;
    }
    std::lock_guard<std::mutex> guard(_mutex);
    const std::string registeredName = _settings.refreshDispatcherName;
    _settings = *own;
    if (_refreshRegistration.isOpen())
        _settings.refreshDispatcherName = registeredName; // registered once, under its first name
    _pattern = pattern;
}

void tSimulatedInputDeviceSupervisor::initialize(const ::nGILL100::iPrimitiveSettings& settings,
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

void tSimulatedInputDeviceSupervisor::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                           tStatus2& status)
{
    if (status.isFatal() || _settings.streamPrimitiveID == kNoStream)
        return;
    const auto* stream = findLinkedInputStreamSettings(map, _settings.streamPrimitiveID, status);
    if (stream == nullptr) {
        status.raise(kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
        return;
    }
    // The stream stamps samples with its own rate and ends its record at its own count: both
    // must be what the device produces.
    const bool paced = _settings.freeRunning == 0;
    const bool rateDiffers = paced && stream->sampleRate != _settings.sampleRate;
    const bool recordDiffers =
        stream->continuous == 0 &&
        (_settings.continuous != 0 || stream->sampleCount != _settings.sampleCount ||
         stream->pretriggerSampleCount != _settings.pretriggerSampleCount);
    if (rateDiffers || recordDiffers) {
        const char* field = rateDiffers                                    ? "sampleRate"
                            : stream->sampleCount != _settings.sampleCount ? "sampleCount"
                            : _settings.continuous != 0                    ? "continuous"
                                                        : "pretriggerSampleCount";
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSettingsClassName, field);
    }
}
void tSimulatedInputDeviceSupervisor::unlink(tStatus2&) {}

void tSimulatedInputDeviceSupervisor::control(u32 code, ::nGILL100::iControlParameterBlock* in,
                                              ::nGILL100::iControlParameterBlock* /*out*/,
                                              tStatus2& status)
{
    if (status.isFatal())
        return;
    _countControl(code);
    switch (code) {
    case kControlDescribeBuffer:
        _takeDescription(in, status);
        break;
    case kControlReleaseBuffer:
        _release();
        break;
    case kControlArm:
        _endRun();
        break;
    case kControlStart:
        _requestStart();
        break;
    default:
        break;
    }
}

void tSimulatedInputDeviceSupervisor::_takeDescription(::nGILL100::iControlParameterBlock* in,
                                                       tStatus2& status) noexcept
{
    if (in == nullptr) {
        raiseInvalidParameter(status, "tarnsim", __FILE__, __LINE__, kSupervisorClassName, "in");
        return;
    }
    _release();
    _joinThread(); // a lingering thread of the previous buffer
    ::nTARN100::tBufferDescriptionBlock description;
    if (!description.take(*in, _pattern.getSampleBytes(), status))
        return;
    const u32 recordBytes = description.sampleBytes;
    std::lock_guard<std::mutex> publishGuard(_publishMutex);
    std::lock_guard<std::mutex> guard(_mutex);
    _description = description;
    _view.take(description, recordBytes);
    _state = kIdle;
    _quit = false;
    _hasDescription = true;
    _startThread(status);
}

void tSimulatedInputDeviceSupervisor::_endRun() noexcept
{
    std::unique_lock<std::mutex> lock(_mutex);
    if (_state == kStarting)
        _state = kIdle;
    _stopRun = true;
    _wake.notify_all();
    _wake.wait(lock, [this] { return _state != kRunning; });
    _stopRun = false;
    _state = kIdle;
}

void tSimulatedInputDeviceSupervisor::_runOne(std::unique_lock<std::mutex>& lock) noexcept
{
    const tRunPlan plan = makePlan(_settings, _view.bufferSamples);
    lock.unlock();
    _run(&plan);
}

u32 tSimulatedInputDeviceSupervisor::_releaseLinger() const noexcept
{
    return _settings.releaseLingerMilliseconds;
}

u64 tSimulatedInputDeviceSupervisor::getOldestSampleNumber() const noexcept
{
    // The samples being written over (in overwrite mode, announced before they are written)
    // are gone already; less than a buffer before their end is intact.
    const u64 end = std::max(_produced.load(std::memory_order_acquire), _reserved.load());
    const u64 ring = _view.bufferSamples;
    return _settings.firstSampleNumber + (end > ring ? end - ring : 0);
}

bool tSimulatedInputDeviceSupervisor::_publish(u64 samples, i32 statusCode) noexcept
{
    std::lock_guard<std::mutex> guard(_publishMutex);
    if (_view.writePosition == nullptr)
        return false;
    if (statusCode != 0)
        _running.store(false); // no refresh may publish over the final record
    const u64 bytes = samples * _pattern.getSampleBytes();
    const u64 reserved = std::max(samples, _reserved.load()) * _pattern.getSampleBytes();
    tStatus2 local;
    _view.writePosition->writeRecord(bytes, reserved, statusCode, local, 0);
    if (local.isFatal())
        return false;
    _published.store(samples, std::memory_order_release);
    return true;
}

bool tSimulatedInputDeviceSupervisor::_reserve(u64 endSamples) noexcept
{
    std::lock_guard<std::mutex> guard(_publishMutex);
    if (_view.writePosition == nullptr)
        return false;
    _reserved.store(endSamples);
    tStatus2 local;
    _view.writePosition->writeRecord(_view.writePosition->readRecord().position,
                                     endSamples * _pattern.getSampleBytes(), 0, local, 0);
    return local.isNotFatal();
}

void tSimulatedInputDeviceSupervisor::refresh(u32 reason, i32* /*status*/) noexcept
{
    if (reason != 1)
        return; // the reader moved: the producer looks at its record by itself
    std::lock_guard<std::mutex> guard(_publishMutex);
    if (_view.writePosition == nullptr || !_running.load())
        return;
    _view.busyCells[1]->publish(1);
    const u64 samples = _produced.load(std::memory_order_acquire);
    const u64 bytes = samples * _pattern.getSampleBytes();
    const u64 reserved = std::max(samples, _reserved.load()) * _pattern.getSampleBytes();
    tStatus2 local; // a cancelled stream refuses; its reader reports the cancel itself
    _view.writePosition->writeRecord(bytes, reserved, 0, local, 0);
    _view.busyCells[1]->publish(0);
}

void tSimulatedInputDeviceSupervisor::_run(const void* planPointer) noexcept
{
    const tRunPlan& plan = *static_cast<const tRunPlan*>(planPointer);
    const u32 recordBytes = _pattern.getSampleBytes();
    const u64 ring = _view.bufferSamples;
    u64 written = 0;
    _produced.store(0);
    _reserved.store(0);
    if (!_publish(0, 0))
        return;
    _running.store(true);
    // The pace, on the devices' clock (virtual time when it is on).
    const u64 start = simulatedNanoseconds();
    while (!_runShouldEnd()) {
        if (plan.finite && written >= plan.end) {
            _publish(written, plan.finalStatus);
            return;
        }
        if (written >= plan.failAt) {
            _publish(written, plan.failStatus);
            return;
        }
        if (written >= plan.stallAt) {
            _waitUntil(kNoDeadline);
            return;
        }
        u64 n = std::min(
            {plan.chunk, plan.end - written, plan.failAt - written, plan.stallAt - written});
        if (plan.rate > 0.0) {
            const f64 seconds = static_cast<f64>(written + n) / plan.rate;
            const u64 due = seconds < kLongestWaitSeconds ? start + static_cast<u64>(seconds * 1e9)
                                                          : kNoDeadline;
            if (!_waitUntil(due))
                return;
        }
        if (_view.protectUnread) {
            // The reader's published position holds the producer back; a reader position
            // above the write position is left from an earlier run and counts as 0.
            u64 room = 0;
            const u64 spinUntil =
                tVirtualClock::active() != nullptr ? 0 : simulatedNanoseconds() + kRoomSpin;
            for (;;) {
                const u64 read = _view.readPosition->readRecord().position / recordBytes;
                room = std::min(read, written) + ring - written;
                if (room > 0)
                    break;
                if (simulatedNanoseconds() < spinUntil)
                    std::this_thread::yield();
                else if (!_waitUntil(simulatedNanoseconds() + kRoomPollInterval))
                    return;
            }
            n = std::min(n, room);
        }
        // Over samples a reader may be copying: it must be able to tell afterwards.
        if (!_view.protectUnread && written + n > ring && !_reserve(written + n))
            return;
        const u64 first = written % ring;
        const u64 before = std::min(n, ring - first);
        const u64 number = plan.firstSampleNumber + written; // wraps modulo 2^64 on purpose
        _pattern.fill(_view.buffer + first * recordBytes, number, before);
        if (n > before)
            _pattern.fill(_view.buffer, number + before, n - before);
        written += n;
        _produced.store(written, std::memory_order_release);
        if (!plan.publishOnRefreshOnly && !_publish(written, 0))
            return;
    }
}

} // namespace nTARNSIM100
