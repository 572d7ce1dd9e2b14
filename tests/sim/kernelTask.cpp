// The kernel tasks of the simulated kernel counterpart's tests.
#include "kernelTask.h"

#include "sim/tSimulatedInputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "wold/lib/libraries.h"

#include <gtest/gtest.h>

namespace nKernelSimTest {

// Builds tasks that join a kernel-mode stream to a simulated device, for tests to drive. Each
// constructor fills both settings, adds them to the task, lets the caller's callback add more,
// builds, and then looks up supervisors by kStreamID and kDeviceID. The two primitives refer to
// each other by ID: kernelParameter2 holds the device's, streamPrimitiveID the stream's. Errors
// collect in _buildStatus, so a test must check getBuildStatus() before it calls stream() or
// device(), whose pointers stay null after a fatal build.
nTARN100::tBufferInputStreamKernelModeSettings kernelInputSettings(u32 bufferRecords,
                                                                   const std::string& parameters)
{
    nTARN100::tBufferInputStreamKernelModeSettings settings;
    settings.setRuntimePrimitiveID(kStreamID);
    settings.kernelParameter0 = bufferRecords;
    // Must stay kChannels times the size of the device's raw type: 4 channels of a 4-byte u32 make
    // 16.
    settings.kernelParameter1 = kRecordBytes;
    settings.kernelParameter2 = kDeviceID;
    settings.kernelParameterName = parameters;
    return settings;
}

tKernelInputTask::tKernelInputTask(u32 bufferRecords, f64 rate,
                                   const std::function<void(tKernelInputTask&)>& more)
    : _task(_taskStatus)
{
    nTARNSIM100::tSimulatedInputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.channelCount = kChannels;
    device.rawType = 4; // u32
    // A rate of 0.0 becomes 1000.0 with freeRunning 1; a rate of 500.0 is kept, with freeRunning
    // 0.
    device.sampleRate = rate == 0.0 ? 1000.0 : rate;
    device.freeRunning = rate == 0.0 ? 1 : 0;
    device.streamPrimitiveID = kStreamID; // checked against the kernel-mode stream's ring
    // Taken from the device, not from rate, so a free-running task passes 1000.000000 instead of
    // zero.
    const std::string parameters = "sampleRate=" + std::to_string(device.sampleRate);
    _task.addPrimitive(kernelInputSettings(bufferRecords, parameters),
                       nTARN100::tBufferInputStreamKernelModeSettings::kSupervisorClassName,
                       _buildStatus);
    _task.addPrimitive(device, nTARNSIM100::tSimulatedInputDeviceSettings::kSupervisorClassName,
                       _buildStatus);
    // An empty function tests false and is skipped. The callback may use task(), but _stream is
    // still null here.
    if (more)
        more(*this);
    _buildStatus.merge(_taskStatus);
    _task.build(_buildStatus);
    if (_buildStatus.isFatal())
        return;
    _stream = nBECK100::identityCast<nTARNSIM100::tSimulatedKernelInputStreamSupervisor>(
        _task.getSupervisor(kStreamID));
}

tKernelInputTask::~tKernelInputTask()
{
    // A destructor has no caller to report to, so this status is dropped. Teardown also follows a
    // failed build.
    tStatus2 status;
    _task.teardown(status);
}

void tKernelInputTask::start(tStatus2& status)
{
    // Code 1 arms and code 2 starts, so their order matters.
    _task.control(1, nullptr, nullptr, status);
    _task.control(2, nullptr, nullptr, status);
}

tKernelOutputTask::tKernelOutputTask(u32 bufferRecords,
                                     const std::function<void(tKernelOutputTask&)>& more)
    : _task(_taskStatus)
{
    nTARN100::tBufferOutputStreamKernelModeSettings stream;
    stream.setRuntimePrimitiveID(kStreamID);
    stream.kernelParameter0 = bufferRecords;
    stream.kernelParameter1 = kRecordBytes;
    stream.kernelParameter2 = kDeviceID;
    nTARNSIM100::tSimulatedOutputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.channelCount = kChannels;
    device.rawType = 4;
    device.sampleRate = 20000.0;
    device.streamPrimitiveID = kStreamID;
    _task.addPrimitive(stream,
                       nTARN100::tBufferOutputStreamKernelModeSettings::kSupervisorClassName,
                       _buildStatus);
    _task.addPrimitive(device, nTARNSIM100::tSimulatedOutputDeviceSettings::kSupervisorClassName,
                       _buildStatus);
    if (more)
        more(*this);
    _buildStatus.merge(_taskStatus);
    _task.build(_buildStatus);
    if (_buildStatus.isFatal())
        return;
    _stream = nBECK100::identityCast<nTARNSIM100::tSimulatedKernelOutputStreamSupervisor>(
        _task.getSupervisor(kStreamID));
    _device = nBECK100::identityCast<nTARNSIM100::tSimulatedOutputDeviceSupervisor>(
        _task.getSupervisor(kDeviceID));
}

tKernelOutputTask::~tKernelOutputTask()
{
    tStatus2 status;
    _task.teardown(status);
}

iLib& kernelTransport()
{
    // Loaded at the first call and shared by later ones; nothing here unloads it.
    static iLib* const library = [] {
        i32 code = 0;
        iLib* loaded = libLoad(
            tLibLoadParameters{kLibKindKernelTransport, woldKernelTransportLocation(), 0}, &code);
        EXPECT_NE(loaded, nullptr) << code;
        return loaded;
    }();
    return *library;
}

} // namespace nKernelSimTest
