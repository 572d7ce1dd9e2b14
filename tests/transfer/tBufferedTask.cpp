// The buffered transfer tasks and the simulator library of the transfer tests.
#include "tBufferedTask.h"

#include "cairn/tFixedSizeControlParameterBlock.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "wold/lib/libraries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace nTransferTest {

namespace {

// The simulated partners' library, loaded through the platform loader like any component.
class tSimulatorLibrary : public ::testing::Environment
{
public:
    // googletest runs this once before the first test, so the simulated devices' classes are there
    // when a task asks for them by name.
    void SetUp() override
    {
        i32 code = 0;
        _library = libLoad(tLibLoadParameters{kLibKindComponent, "libtarn_sim.so", 0}, &code);
        ASSERT_NE(_library, nullptr) << code;
    }
    void TearDown() override
    {
        i32 code = 0;
        // Runs after the last test, when the tasks have been destroyed by their tests and no
        // simulated device is in use.
        libUnload(_library, &code);
    }

private:
    iLib* _library = nullptr;
};

// Only the side effect of this initialiser matters: it registers the environment before main
// starts the tests. googletest takes ownership of the object and deletes it, so it must not be
// deleted here.
[[maybe_unused]] ::testing::Environment* const kSimulator =
    ::testing::AddGlobalTestEnvironment(new tSimulatorLibrary);

// One stream and one size, so the lists match in length as the supervisor requires. The ID must be
// kStrategyID, because controlAddress sends its controls there.
nTARN100::tTransferStrategyPrimitiveSettings strategySettings()
{
    nTARN100::tTransferStrategyPrimitiveSettings settings;
    settings.setRuntimePrimitiveID(kStrategyID);
    settings.streamPrimitiveIDVtr = {kStreamID};
    settings.sampleSizeVtr = {kRecordBytes};
    return settings;
}

} // namespace

void* controlAddress(::nGILL100::tTask& task, u32 code, tStatus2& status)
{
    ::nGILL100::tFixedSizeControlParameterBlock out(8, status);
    // The task passes the control on to the one primitive with this ID, which writes its address
    // into the 8-byte block.
    task.controlPrimitive(kStrategyID, code, nullptr, &out, status);
    out.rewind();
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(out.readU64(status)));
}

tBufferedInputTask::tBufferedInputTask(u32 bufferSamples, u64 count, f64 rate) : _task(_taskStatus)
{
    nTARN100::tBufferInputStreamUserModeSettings stream;
    stream.setRuntimePrimitiveID(kStreamID);
    // Stream and device name each other by ID, here and in the device's streamPrimitiveID, so the
    // two settings have to be changed together.
    stream.runtimeDispatcherPrimitiveID = kDeviceID;
    stream.bufferSizeInSamples = bufferSamples;
    stream.sampleSizeInBytes = kRecordBytes;
    stream.continuous = 1;
    stream.sampleRate = rate;
    nTARNSIM100::tSimulatedInputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    // Four channels of u32 are 16 bytes of data per record. The stream takes its record size from
    // kRecordBytes, so a change here has to be matched there.
    device.channelCount = 4;
    device.rawType = 4; // u32
    device.sampleRate = rate;
    device.streamPrimitiveID = kStreamID;
    // A count of 0 stands for a continuous acquisition. Any other count makes both stream and
    // device finite with the same length, and only then is the device set to run freely.
    if (count != 0) {
        stream.continuous = 0;
        stream.sampleCount = count;
        device.continuous = 0;
        device.sampleCount = count;
        device.freeRunning = 1;
    }
    _task.addPrimitive(stream, nTARN100::tBufferInputStreamUserModeSettings::kSupervisorClassName,
                       _buildStatus);
    _task.addPrimitive(device, nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
                       _buildStatus);
    _task.addPrimitive(
        strategySettings(),
        nTARN100::tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName,
        _buildStatus);
    // The task's constructor reported into its own status. Merging it before build lets one check
    // cover construction, the added primitives and the build.
    _buildStatus.merge(_taskStatus);
    _task.build(_buildStatus);
    // After a fatal status there is no view to ask for, so _controller is not set and a test must
    // check the build status before it uses it.
    if (_buildStatus.isFatal())
        return;
    auto* view =
        static_cast<nTARN100::iTransferController*>(controlAddress(_task, 256, _buildStatus));
    // The address is first cast to the view that 256 delivers, and only then to the concrete
    // class, as a direct cast from void* could miss an offset between them.
    _controller = nBECK100::identityCast<nTARN100::tBufferInputStreamTransferController>(view);
}

tBufferedInputTask::~tBufferedInputTask()
{
    // Teardown also runs after a failed build. A destructor has no way to report, so its status is
    // dropped.
    tStatus2 status;
    _task.teardown(status);
}

void tBufferedInputTask::start(tStatus2& status)
{
    // Code 1 goes to the whole task before code 2, with one status for both, so the caller sees a
    // failure of either.
    _task.control(1, nullptr, nullptr, status);
    _task.control(2, nullptr, nullptr, status);
}

// Needs a successful build, since it uses _controller without a check. It returns false when
// kLongWaitMs passes before the count is reached.
bool tBufferedInputTask::waitForAcquired(u64 count)
{
    // The steady clock does not jump when the system time is set, so the wait keeps its length.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    while (std::chrono::steady_clock::now() < until) {
        // Each round has a new status, so an error in one poll does not stay for the next; it only
        // ends in a timeout if it persists.
        tStatus2 status;
        // At least, not equal: the count can grow by many samples during the 2 ms pause and skip
        // the exact value.
        if (_controller->getAcquiredSampleCount(status) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

tBufferedOutputTask::tBufferedOutputTask(u32 bufferSamples) : _task(_taskStatus)
{
    // Follows the same steps as the input task, but sets no sample rate and no sample count, so
    // those keep the defaults of their settings.
    nTARN100::tBufferOutputStreamUserModeSettings stream;
    stream.setRuntimePrimitiveID(kStreamID);
    stream.runtimeDispatcherPrimitiveID = kDeviceID;
    stream.bufferSizeInSamples = bufferSamples;
    stream.sampleSizeInBytes = kRecordBytes;
    nTARNSIM100::tSimulatedOutputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.channelCount = 4;
    device.rawType = 4;
    device.verifyRecords = 0;
    device.streamPrimitiveID = kStreamID;
    _task.addPrimitive(stream, nTARN100::tBufferOutputStreamUserModeSettings::kSupervisorClassName,
                       _buildStatus);
    _task.addPrimitive(device, nTARNSIM100::tSimulatedOutputDeviceSettings::kSupervisorClassName,
                       _buildStatus);
    _task.addPrimitive(
        strategySettings(),
        nTARN100::tTransferStrategyPrimitiveSettings::kBufferOutputStreamSupervisorClassName,
        _buildStatus);
    _buildStatus.merge(_taskStatus);
    _task.build(_buildStatus);
    // As for input, a fatal status leaves _controller unset.
    if (_buildStatus.isFatal())
        return;
    auto* view =
        static_cast<nTARN100::iTransferController*>(controlAddress(_task, 256, _buildStatus));
    _controller = nBECK100::identityCast<nTARN100::tBufferOutputStreamTransferController>(view);
}

tBufferedOutputTask::~tBufferedOutputTask()
{
    tStatus2 status;
    _task.teardown(status);
}

} // namespace nTransferTest
