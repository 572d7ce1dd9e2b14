// The acquisition test task and the library environment of the acquisition tests.
#include "tAcquisition.h"

#include "support/tLoadedLibrary.h"
#include "wold/lib/libraries.h"

#include <cstring>
#include <thread>

namespace nAcquisitionTest {

namespace {

// The simulated partners' library, loaded through the platform loader like any component.
class tSimulatorLibrary : public ::testing::Environment
{
public:
    // Runs once before the first test. A fatal failure here keeps the tests from running, as none
    // of them could create its device.
    void SetUp() override
    {
        i32 code = 0;
        _library = libLoad(tLibLoadParameters{kLibKindComponent, "libtarn_sim.so", 0}, &code);
        ASSERT_NE(_library, nullptr) << code;
    }
    // Runs after the last test. The code of the devices lives in this library, so each acquisition
    // has to be gone by then.
    void TearDown() override
    {
        i32 code = 0;
        libUnload(_library, &code);
    }

private:
    iLib* _library = nullptr;
};

// These variables exist for their initializers, which run before main in the order written: the
// loaded library is installed first, then the environment is registered. Google Test owns the
// environment and deletes it.
[[maybe_unused]] const bool kLibraryInstalled = tLoadedLibrary::install();
[[maybe_unused]] ::testing::Environment* const kSimulator =
    ::testing::AddGlobalTestEnvironment(new tSimulatorLibrary);

} // namespace

// A continuous stream fed by the device of makeDevice: the two name each other by ID and use the
// same rate. Tests change single fields afterwards.
nTARN100::tBufferInputStreamUserModeSettings makeStream(u32 bufferSamples)
{
    nTARN100::tBufferInputStreamUserModeSettings stream;
    stream.setRuntimePrimitiveID(kStreamID);
    stream.runtimeDispatcherPrimitiveID = kDeviceID;
    stream.bufferSizeInSamples = bufferSamples;
    stream.sampleSizeInBytes = kRecordBytes;
    stream.continuous = 1;
    stream.sampleRate = 1000.0;
    return stream;
}

nTARNSIM100::tSimulatedInputDeviceSettings makeDevice()
{
    nTARNSIM100::tSimulatedInputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.channelCount = kChannels;
    device.rawType = 4; // u32
    device.sampleRate = 1000.0;
    device.streamPrimitiveID = kStreamID; // the device checks that it matches the stream
    return device;
}

// Covers only the device. The stream stays continuous until makeFinite gives both the same counts.
nTARNSIM100::tSimulatedInputDeviceSettings makeFiniteDevice(u64 count)
{
    nTARNSIM100::tSimulatedInputDeviceSettings device = makeDevice();
    device.continuous = 0;
    device.sampleCount = count;
    device.freeRunning = 1;
    return device;
}

void makeFinite(nTARN100::tBufferInputStreamUserModeSettings& stream,
                nTARNSIM100::tSimulatedInputDeviceSettings& device, u64 count, u32 pretrigger)
{
    // Each side works from its own settings, so the two must agree. The pretrigger samples are
    // part of count: 1000 with 100 leaves 900 after the trigger.
    stream.continuous = 0;
    stream.sampleCount = count;
    stream.pretriggerSampleCount = pretrigger;
    device.continuous = 0;
    device.sampleCount = count;
    device.pretriggerSampleCount = pretrigger;
}

tAcquisition::tAcquisition(const nTARN100::tBufferInputStreamUserModeSettings& stream,
                           const nTARNSIM100::tSimulatedInputDeviceSettings& device)
    : _task(_taskStatus)
{
    // The stream goes first: controls reach it, and through it the device, before the device.
    _task.addPrimitive(stream, nTARN100::tBufferInputStreamUserModeSettings::kSupervisorClassName,
                       _buildStatus);
    _task.addPrimitive(device, nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
                       _buildStatus);
    // Brings in whatever the task reported when it was constructed, so one status tells the whole
    // story of the build.
    _buildStatus.merge(_taskStatus);
    _task.build(_buildStatus);
    // The pointers below are not looked up after a failed build, so callers check getBuildStatus()
    // before they use them.
    if (_buildStatus.isFatal())
        return;
    nGILL100::iPrimitiveSupervisor* streamSupervisor = _task.getSupervisor(kStreamID);
    // One supervisor is used through two types: the concrete class for what the tests inspect, and
    // the interface that hands out the stream for reading.
    _supervisor =
        nBECK100::identityCast<nTARN100::tBufferInputStreamUserModeSupervisor>(streamSupervisor);
    auto* view =
        nBECK100::identityCast<nTARN100::iBufferInputStreamPrimitiveSupervisor>(streamSupervisor);
    _stream = view->getBufferInputStreamPtr(_buildStatus);
    _device = nBECK100::identityCast<nTARNSIM100::tSimulatedInputDeviceSupervisor>(
        _task.getSupervisor(kDeviceID));
}

// Arm comes before start. The arm also clears an earlier cancel, which is why a stopped or
// cancelled acquisition can run again through this method.
void tAcquisition::start(tStatus2& status)
{
    _task.control(1, nullptr, nullptr, status);
    _task.control(2, nullptr, nullptr, status);
}

void tAcquisition::stop(tStatus2& status)
{
    _task.control(3, nullptr, nullptr, status);
}

u32 tAcquisition::tRead::sample(u32 k) const
{
    // Takes the first four bytes of record k, so k = 3 with 16-byte records starts at byte 48. The
    // copy avoids reading a u32 through a byte pointer. There is no range check: k has to be below
    // the count that was asked for.
    u32 value = 0;
    std::memcpy(&value, bytes.data() + std::size_t{k} * kRecordBytes, sizeof value);
    return value;
}

tAcquisition::tRead tAcquisition::read(u32 count, tReadLocation::tReference reference, i32 offset,
                                       u32 timeoutMs, nTARN100::iStreamAttributes* attributes)
{
    tRead result;
    // Room for the full request, filled with zeros. After a short read the rest stays 0, which
    // looks like sample 0, so result.count decides what is valid.
    result.bytes.assign(std::size_t{count} * kRecordBytes, 0);
    // The writer takes a 32-bit size, so with 16-byte records count has to stay below 2^28.
    nFELL100::tArrayWriter<u8> destination(result.bytes.data(),
                                           static_cast<u32>(result.bytes.size()));
    result.count = _stream->readSamples(0, count, reference, offset, timeoutMs, &destination,
                                        attributes, result.status);
    return result;
}

bool tAcquisition::waitForAcquired(u64 count)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    while (std::chrono::steady_clock::now() < until) {
        tStatus2 status;
        // The count can jump past the wanted value between two polls, so an exact match would not
        // do.
        if (_stream->getAcquiredSampleCount(status) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

i64 entryValue(const tStatus2& status, u32 number)
{
    const tStatusDescriptionEntry* entry = status.findEntry(number);
    // A missing entry and a kind not listed below both give 0, the same as a stored 0.
    if (entry == nullptr)
        return 0;
    switch (entry->valueKind) {
    case tStatusDescriptionEntry::kValueU32:
        return entry->u32Value;
    case tStatusDescriptionEntry::kValueI32:
        return entry->i32Value;
    case tStatusDescriptionEntry::kValueU64:
        return static_cast<i64>(entry->u64Value);
    default:
        return 0;
    }
}

} // namespace nAcquisitionTest
