/*
 * Runs a sampling task for Python, from settings to samples. The settings come from a task file,
 * JSON text or acquire options, and the three factories all end in _build, which finds the
 * streams, adds the transfers that move samples, builds the task and fetches the pointers that
 * read and write work through. Closing clears those pointers before the task is torn down. Public
 * operations on a built task hold _operation from start to end, except cancel, which takes no lock
 * so that it can reach a call that is waiting.
 */
#include "tPythonTask.h"

#include "tLibrarySession.h"
#include "tStatusError.h"

#include "beck/classIdentity.h"
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "scar/invalidParameter.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "tSimulatedDeviceCatalog.h"
#include "tarn/client/controlCodes.h"
#include "tarn/client/supervisorAs.h"
#include "tarn/client/tChannelLine.h"
#include "tarn/client/tInterleavedOutputScalingStrategy.h"
#include "tarn/client/tInterleavedScalingStrategy.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iBufferInputStreamTransferController.h"
#include "tarn/streams/iBufferOutputStream.h"
#include "tarn/streams/iBufferOutputStreamTransferController.h"
#include "tarn/streams/iInputTransferStrategy.h"
#include "tarn/streams/iOutputTransferStrategy.h"
#include "tarn/streams/iTransferController.h"
#include "tarn/streams/tDataType.h"
#include "tarn/streams/tStreamAttributes.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "taskfile/tTaskFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace nTARN100;
using nTARNSIM100::tSimulatedInputDeviceSettings;
using nTARNSIM100::tSimulatedOutputDeviceSettings;
using nTARNSIM100::tSimulatedOutputDeviceSupervisor;

namespace {

constexpr const char* kComponent = "tarn.python";
constexpr const char* kTaskClass = "tarn.Task";
constexpr u32 kStreamID = 1;
constexpr u32 kDeviceID = 2;
// A buffer the binding chooses holds a second of samples, at least this many, at most 256 MiB.
constexpr u32 kMinimumChosenBuffer = 65536;
constexpr u64 kMaximumChosenBufferBytes = u64{256} << 20;

// Being noreturn, it can stand as the last branch of a check: the code after it may rely on the
// condition, as getOutputCounts() does when it uses device after the null test.
[[noreturn]] void throwInvalid(const char* field)
{
    tStatus2 status;
    raiseInvalidParameter(status, kComponent, __FILE__, __LINE__, kTaskClass, field);
    throw tStatusError(status);
}

} // namespace

// _task receives _taskStatus while it is being constructed, so _taskStatus must be declared before
// _task in the class. When the check throws, ~tPythonTask does not run; only the members are
// destroyed.
tPythonTask::tPythonTask(f64 range) : _task(_taskStatus), _range(range)
{
    _check(_taskStatus);
}

// Goes through _close() rather than close(), because an exception leaving a destructor would end
// the process. The status of the teardown is dropped here.
tPythonTask::~tPythonTask()
{
    _close();
}

void tPythonTask::_check(const tStatus2& status)
{
    if (status.isFatal())
        throw tStatusError(status);
}

// Callers hold _operation. _close() sets _closed under the same mutex, so without it a close on
// another thread could come between this check and the use of the stream pointers.
void tPythonTask::_checkOpen() const
{
    if (_closed)
        throwInvalid("closed");
}

std::unique_ptr<tPythonTask> tPythonTask::fromFile(const std::string& path, f64 range)
{
    // The libraries must be loaded before the task is filled, since its parts are created by class
    // name.
    tLibrarySession::get();
    if (!(std::isfinite(range) && range > 0.0))
        throwInvalid("range");
    // From here the task is owned, so a throw while loading or in _build destroys it through
    // _close().
    std::unique_ptr<tPythonTask> task(new tPythonTask(range));
    std::string message;
    tStatus2 status;
    tTaskFile::load(path, task->_task, message, status);
    if (status.isFatal())
        throw tStatusError(status, message);
    task->_build();
    return task;
}

// Takes the same steps as fromFile with the text already in memory; sourceName takes the place of
// the path in the loader call.
std::unique_ptr<tPythonTask> tPythonTask::fromJson(const std::string& text,
                                                   const std::string& sourceName, f64 range)
{
    tLibrarySession::get();
    if (!(std::isfinite(range) && range > 0.0))
        throwInvalid("range");
    std::unique_ptr<tPythonTask> task(new tPythonTask(range));
    std::string message;
    tStatus2 status;
    tTaskFile::fromJson(text, sourceName, task->_task, message, status);
    if (status.isFatal())
        throw tStatusError(status, message);
    task->_build();
    return task;
}

std::unique_ptr<tPythonTask> tPythonTask::acquire(const tAcquireOptions& options)
{
    tLibrarySession::get();
    if (options.channels == 0 || options.channels > tSimulatedDeviceCatalog::kMaximumChannels)
        throwInvalid("channels");
    if (!(std::isfinite(options.rate) &&
          options.rate >= tSimulatedInputDeviceSettings::kMinimumSampleRate &&
          options.rate <= tSimulatedInputDeviceSettings::kMaximumSampleRate))
        throwInvalid("rate");
    u32 pattern = 0;
    if (!tSimulatedDeviceCatalog::findPattern(options.pattern, pattern))
        throwInvalid("pattern");
    u32 rawType = 0;
    if (!tSimulatedDeviceCatalog::findRawType(options.rawType, rawType))
        throwInvalid("raw_type");
    if (!(std::isfinite(options.range) && options.range > 0.0))
        throwInvalid("range");

    // A record is one sample of every channel: four channels of a two-byte type make 8 bytes. The
    // u64 operand keeps the product, and the buffer sizes computed from it, out of 32-bit
    // arithmetic.
    const u64 recordBytes = u64{getDataTypeWidth(rawType)} * options.channels;
    const bool continuous = options.samples == 0;
    u64 buffer = options.bufferSamples;
    // At 1000 samples per second a continuous task gets 65536 samples, the minimum being larger
    // than one second. A finite task of 500 samples is then cut to 500, which is why that step
    // follows the minimum. The byte cap comes last: 8-byte records allow at most 33554432 samples.
    if (buffer == 0) {
        buffer = std::max<u64>(kMinimumChosenBuffer, static_cast<u64>(std::ceil(options.rate)));
        if (!continuous)
            buffer = std::min<u64>(buffer, options.samples);
        buffer = std::min<u64>(buffer, kMaximumChosenBufferBytes / recordBytes);
    }
    // A size given by the caller skips the 256 MiB cap and meets only this limit: the whole buffer
    // must be countable in 32 bits. The casts to u32 below depend on this check.
    if (buffer == 0 || buffer * recordBytes > 0xFFFFFFFFull)
        throwInvalid("buffer");

    std::unique_ptr<tPythonTask> task(new tPythonTask(options.range));
    tBufferInputStreamUserModeSettings stream;
    // Stream and device name each other by ID, and _findStreams later follows
    // runtimeDispatcherPrimitiveID to learn the channels and raw type. Rate, sample count and the
    // continuous flag go to both sides and must agree.
    stream.setRuntimePrimitiveID(kStreamID);
    stream.runtimeDispatcherPrimitiveID = kDeviceID;
    stream.bufferSizeInSamples = static_cast<u32>(buffer);
    stream.sampleSizeInBytes = static_cast<u32>(recordBytes);
    stream.sampleRate = options.rate;
    stream.continuous = continuous ? 1 : 0;
    stream.sampleCount = options.samples;
    stream.overwriteMode = options.overwrite ? 1 : 0;
    tSimulatedInputDeviceSettings device;
    device.setRuntimePrimitiveID(kDeviceID);
    device.streamPrimitiveID = kStreamID;
    device.channelCount = options.channels;
    device.rawType = rawType;
    device.pattern = pattern;
    device.amplitude = options.amplitude;
    device.frequency = options.frequency;
    device.sampleRate = options.rate;
    device.freeRunning = options.freeRunning ? 1 : 0;
    device.continuous = continuous ? 1 : 0;
    device.sampleCount = options.samples;
    const char* field = nullptr;
    // The device settings judge the combination of values themselves. On refusal, field names the
    // setting at fault, and the error is raised under the settings' class name instead of
    // kTaskClass.
    if (!device.isProducible(&field)) {
        tStatus2 status;
        raiseInvalidParameter(status, kComponent, __FILE__, __LINE__,
                              tSimulatedInputDeviceSettings::kClassName, field);
        throw tStatusError(status);
    }
    tStatus2 status;
    // The stream goes first, so that it forwards arm and start to the device.
    task->_task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName,
                             status);
    task->_task.addPrimitive(device, tSimulatedInputDeviceSettings::kSupervisorClassName, status);
    _check(status);
    task->_build();
    return task;
}

// Fills _in and _out from the first input stream and the first output stream of the task; further
// streams are passed over. An ID of 0 means "none" here and in _build, so streams and devices need
// nonzero IDs to be found.
void tPythonTask::_findStreams()
{
    for (u32 i = 0; i < _task.getPrimitiveCount(); ++i) {
        const nGILL100::iPrimitiveSettings* settings = _task.getSettings(i);
        if (const auto* input =
                nBECK100::identityCast<tBufferInputStreamUserModeSettings>(settings);
            input != nullptr && _in.streamID == 0) {
            _in.streamID = input->getRuntimePrimitiveID();
            _in.recordBytes = input->sampleSizeInBytes;
            _in.bufferSamples = input->bufferSizeInSamples;
            _sampleRate = input->sampleRate;
            // The device may stand before or after its stream in the task, so the whole list is
            // searched for it.
            for (u32 j = 0; j < _task.getPrimitiveCount(); ++j) {
                const auto* device =
                    nBECK100::identityCast<tSimulatedInputDeviceSettings>(_task.getSettings(j));
                if (device != nullptr &&
                    device->getRuntimePrimitiveID() == input->runtimeDispatcherPrimitiveID) {
                    _in.deviceID = device->getRuntimePrimitiveID();
                    _in.channels = device->channelCount;
                    _in.rawType = device->rawType;
                }
            }
        }
        if (const auto* output =
                nBECK100::identityCast<tBufferOutputStreamUserModeSettings>(settings);
            output != nullptr && _out.streamID == 0) {
            _out.streamID = output->getRuntimePrimitiveID();
            _out.recordBytes = output->sampleSizeInBytes;
            _out.bufferSamples = output->bufferSizeInSamples;
            for (u32 j = 0; j < _task.getPrimitiveCount(); ++j) {
                const auto* device =
                    nBECK100::identityCast<tSimulatedOutputDeviceSettings>(_task.getSettings(j));
                if (device != nullptr &&
                    device->getRuntimePrimitiveID() == output->runtimeDispatcherPrimitiveID) {
                    _out.deviceID = device->getRuntimePrimitiveID();
                    _out.channels = device->channelCount;
                    _out.rawType = device->rawType;
                }
            }
        }
    }
    // A record the device does not describe (or that disagrees with the stream) is delivered
    // as its bytes.
    for (tLayout* layout : {&_in, &_out}) {
        // With four channels of a two-byte type the device describes 8 bytes. A stream record of 8
        // keeps that layout; a record of 12 becomes 12 channels of U8. The deviceID stays set in
        // that case, and it is the raw type that then keeps _build from making a scaling strategy.
        if (layout->deviceID == 0 ||
            u64{getDataTypeWidth(layout->rawType)} * layout->channels != layout->recordBytes) {
            layout->channels = layout->recordBytes;
            layout->rawType = kDataTypeU8;
        }
    }
}

// Makes sure the stream has a transfer and notes its ID in the layout. A transfer already in the
// settings is used when its first stream is this one and its supervisor class matches, so a task
// file may bring its own.
void tPythonTask::_addTransfer(tLayout& layout, const char* supervisorClassName)
{
    u32 highest = 0;
    for (u32 i = 0; i < _task.getPrimitiveCount(); ++i) {
        const nGILL100::iPrimitiveSettings* settings = _task.getSettings(i);
        highest = std::max(highest, settings->getRuntimePrimitiveID());
        const auto* transfer = nBECK100::identityCast<tTransferStrategyPrimitiveSettings>(settings);
        if (transfer != nullptr && !transfer->streamPrimitiveIDVtr.empty() &&
            transfer->streamPrimitiveIDVtr.front() == layout.streamID &&
            std::string(_task.getSupervisorClassName(i)) == supervisorClassName) {
            layout.transferID = transfer->getRuntimePrimitiveID();
            return;
        }
    }
    // The loop ran to its end, so highest covers every primitive and highest + 1 is free. With IDs
    // 1 and 2 in the task, the first transfer becomes 3; a second direction then sees 3 and takes
    // 4.
    tTransferStrategyPrimitiveSettings transfer;
    transfer.setRuntimePrimitiveID(highest + 1);
    transfer.streamPrimitiveIDVtr = {layout.streamID};
    transfer.sampleSizeVtr = {layout.recordBytes};
    tStatus2 status = transfer.getCopyStatus();
    // After the streams, so that they are linked when the controller asks for their views.
    _task.addPrimitive(transfer, supervisorClassName, status);
    _check(status);
    layout.transferID = highest + 1;
}

// Asks the transfer primitive for two addresses, each passed as a u64 through one parameter block.
// The block is rewound between filling and reading, and again before its second use. The strategy
// stays void* because its type depends on the direction, which only the caller knows. Both
// requests are checked together at the end, so the outputs count only when no exception is thrown.
void tPythonTask::_views(u32 transferID, iTransferController*& controller, void*& strategy)
{
    tStatus2 status;
    nGILL100::tFixedSizeControlParameterBlock out(sizeof(u64), status);
    _task.controlPrimitive(transferID, kControlGetTransferController, nullptr, &out, status);
    out.rewind();
    controller =
        reinterpret_cast<iTransferController*>(static_cast<std::uintptr_t>(out.readU64(status)));
    out.rewind();
    _task.controlPrimitive(transferID, kControlGetTransferStrategy, nullptr, &out, status);
    out.rewind();
    strategy = reinterpret_cast<void*>(static_cast<std::uintptr_t>(out.readU64(status)));
    _check(status);
}

// The order is fixed: the transfers must be in the task before it is built, and the streams and
// views can be fetched only afterwards. On failure it throws, so a factory never returns a
// half-built task.
void tPythonTask::_build()
{
    _findStreams();
    if (_in.streamID != 0)
        _addTransfer(_in,
                     tTransferStrategyPrimitiveSettings::kBufferInputStreamSupervisorClassName);
    if (_out.streamID != 0)
        _addTransfer(_out,
                     tTransferStrategyPrimitiveSettings::kBufferOutputStreamSupervisorClassName);
    tStatus2 status;
    _task.build(status);
    if (status.isFatal()) {
        // The task's own failure record says more than the status code, so its text travels with
        // the exception.
        char text[512];
        _task.getFailure().format(text, sizeof text);
        throw tStatusError(status, std::string("build: ") + text);
    }
    if (_in.streamID != 0)
        _input = inputStreamOf(_task, _in.streamID, status);
    if (_out.streamID != 0)
        _output = outputStreamOf(_task, _out.streamID, status);
    // _views throws, but the task is already built by now. Turning the exception back into a
    // status leads this failure to the common teardown at the end of the method.
    try {
        void* strategy = nullptr;
        if (status.isNotFatal() && _in.streamID != 0) {
            _views(_in.transferID, _inputController, strategy);
            _inputQueries =
                nBECK100::identityCast<iBufferInputStreamTransferController>(_inputController);
            // A static_cast from void* checks nothing: the address must have been stored as an
            // iInputTransferStrategy pointer. That is why the input branch asks only the input
            // transfer for it.
            _reader = static_cast<iInputTransferStrategy*>(strategy);
        }
        if (status.isNotFatal() && _out.streamID != 0) {
            _views(_out.transferID, _outputController, strategy);
            _outputQueries =
                nBECK100::identityCast<iBufferOutputStreamTransferController>(_outputController);
            _writer = static_cast<iOutputTransferStrategy*>(strategy);
        }
    } catch (const tStatusError& error) {
        status = error.getStatus();
    }
    // Each stream found must have both its queries and its strategy. read() tests only _reader,
    // and write() only _writer, before using the other pointers of that direction, so this check
    // carries them too.
    if (status.isNotFatal() &&
        ((_in.streamID != 0 && (_inputQueries == nullptr || _reader == nullptr)) ||
         (_out.streamID != 0 && (_outputQueries == nullptr || _writer == nullptr))))
        raiseInvalidParameter(status, kComponent, __FILE__, __LINE__, kTaskClass, "transfer");
    // Scaled reads and writes: one strategy per direction, made once, pointed at each call's
    // array. Raw types the linear scalers do not read (f32, f64, bytes) are read raw only.
    const auto scalable = [](u32 rawType) { return rawType <= kDataTypeI32; };
    if (status.isNotFatal() && _in.deviceID != 0 && scalable(_in.rawType)) {
        const auto type = static_cast<tDataType>(_in.rawType);
        _inputStrategy = std::make_unique<tInterleavedScalingStrategy>(
            type, _in.channels, tChannelLine::fullScale(type, _range), status);
    }
    if (status.isNotFatal() && _out.deviceID != 0 && scalable(_out.rawType)) {
        const auto type = static_cast<tDataType>(_out.rawType);
        // Output uses the inverse of the line input uses: input turns raw values into scaled ones
        // within _range, output turns scaled values back into raw ones.
        _outputStrategy = std::make_unique<tInterleavedOutputScalingStrategy>(
            type, _out.channels, tChannelLine::fullScale(type, _range).inverse(), status);
    }
    if (status.isFatal()) {
        // A status of its own for the teardown keeps the first error as the one that is thrown.
        tStatus2 teardown;
        _task.teardown(teardown);
        throw tStatusError(status);
    }
}

// Refuses NaN and negative values; zero and infinity pass on to the controller. It returns its
// argument so that the check can sit inside the _setTimeout call.
f64 tPythonTask::_checkTimeout(f64 seconds)
{
    if (std::isnan(seconds) || seconds < 0.0)
        throwInvalid("timeout");
    return seconds;
}

// inForce remembers the value the controller last accepted, which spares a call when reads or
// writes repeat the same time-out. It is updated only after the check, so a refused value is sent
// again next time.
void tPythonTask::_setTimeout(iTransferController& controller, f64& inForce, f64 seconds)
{
    if (seconds == inForce)
        return;
    tStatus2 status;
    controller.setTimeout(seconds, status);
    _check(status);
    inForce = seconds;
}

void tPythonTask::start()
{
    std::lock_guard<std::mutex> lock(_operation);
    _checkOpen();
    tStatus2 status;
    // A running task is stopped first, so start() also works as a restart.
    if (_running)
        _task.control(kControlStop, nullptr, nullptr, status);
    _running = false;
    _task.control(kControlArm, nullptr, nullptr, status);
    if (status.isNotFatal())
        _task.control(kControlStart, nullptr, nullptr, status);
    // _skip belongs to the run in which samples were overwritten; carried into a new run, it would
    // make the first read pass over good samples.
    _skip = 0;
    if (status.isFatal()) {
        // Leave the task disarmed, ready for another start.
        tStatus2 stopStatus;
        _task.control(kControlStop, nullptr, nullptr, stopStatus);
        throw tStatusError(status);
    }
    _running = true;
}

// The caller holds _operation. The flag is cleared before the stop is sent, so even when the stop
// fails, a second call does nothing and the next start() goes straight to arming.
void tPythonTask::_stopLocked()
{
    if (!_running)
        return;
    _running = false;
    tStatus2 status;
    _task.control(kControlStop, nullptr, nullptr, status);
    _check(status);
}

void tPythonTask::stop()
{
    // A read or write of another thread that waits would keep the stop out until its time-out.
    if (!_operation.try_lock()) {
        // cancel() needs no lock, so it gets through while the other thread holds _operation. The
        // lock call then waits for that thread's operation to return.
        cancel();
        _operation.lock();
    }
    // Both paths arrive with the mutex already locked; adopt_lock only takes over its release, as
    // locking it again on this thread would be undefined.
    std::lock_guard<std::mutex> lock(_operation, std::adopt_lock);
    // Stopping a closed task is quietly accepted, whereas start(), read() and write() throw.
    if (_closed)
        return;
    _stopLocked();
}

void tPythonTask::close()
{
    _check(_close());
}

// Reports by status instead of throwing, so that close() can raise the error while the destructor
// ignores it. A second call finds _closed set and returns a fresh status without touching the
// task.
tStatus2 tPythonTask::_close() noexcept
{
    tStatus2 status;
    if (!_operation.try_lock()) {
        cancel();
        _operation.lock();
    }
    std::lock_guard<std::mutex> lock(_operation, std::adopt_lock);
    if (_closed)
        return status;
    _closed = true;
    _input = nullptr;
    _output = nullptr;
    _inputController = nullptr;
    _inputQueries = nullptr;
    _reader = nullptr;
    _outputController = nullptr;
    _outputQueries = nullptr;
    _writer = nullptr;
    // The stop is sent directly because _stopLocked() throws on failure, which would end the
    // process in a noexcept function and would also skip the teardown.
    if (_running)
        _task.control(kControlStop, nullptr, nullptr, status);
    _running = false;
    // The teardown frees everything whatever the stop reported; the strategies' scalers go too.
    _task.teardown(status);
    _inputStrategy.reset();
    _outputStrategy.reset();
    return status;
}

void tPythonTask::cancel() noexcept
{
    tStatus2 status;
    _task.cancel(status);
}

u32 tPythonTask::available()
{
    std::lock_guard<std::mutex> lock(_operation);
    _checkOpen();
    tStatus2 status;
    u32 count = 0;
    // The input side wins when the task has both directions; the output count is given only for a
    // task without an input stream.
    if (_inputQueries != nullptr)
        count = _inputQueries->getAvailableSamples(status);
    else if (_outputQueries != nullptr)
        count = _outputQueries->getAvailableSamples(status);
    else
        throwInvalid("streams");
    _check(status);
    return count;
}

tPythonTask::tReadInfo tPythonTask::read(u32 count, f64 timeoutSeconds, bool scaled,
                                         void* destination)
{
    std::lock_guard<std::mutex> lock(_operation);
    _checkOpen();
    if (_reader == nullptr)
        throwInvalid("input");
    // The strategy exists only when _build found a device with a raw type that can be scaled, so
    // null means this task can be read raw only.
    if (scaled && _inputStrategy == nullptr)
        throwInvalid("scaled");
    _setTimeout(*_inputController, _inputTimeout, _checkTimeout(timeoutSeconds));
    tStatus2 status;
    // Where an overwrite left the reader: this read starts behind the samples it lost.
    if (_skip != 0)
        _inputQueries->setReadLocationOffset(_skip, status);
    _check(status);
    tStreamAttributes attributes;
    u32 got = 0;
    // The destination must have room for count times channels f64 values when scaled, or count
    // times recordBytes bytes when raw.
    if (scaled) {
        // Every contiguous window of the ring is scaled straight into the array.
        _inputStrategy->setDestination(static_cast<f64*>(destination), u64{count} * _in.channels);
        got = _reader->readScaledSamples(count, _inputStrategy.get(), &attributes, status);
        // The strategy lives on between calls but the caller's array may not, so its address is
        // taken out again.
        _inputStrategy->setDestination(nullptr, 0);
    } else {
        got = _reader->readRawSamples(count, static_cast<u8*>(destination), &attributes, status);
    }
    // The offset must be reset and the position read even when the read failed. A separate status
    // lets these calls run without disturbing the read's own result, which is examined first.
    tStatus2 numberStatus;
    if (_skip != 0) {
        // The offset applies to one read only; left in place, it would move the next read forward
        // a second time.
        _inputQueries->setReadLocationOffset(0, numberStatus);
        _skip = 0;
    }
    // This number stands just behind the last sample delivered: 1500 after a read of 500 means
    // that the read began at sample 1000.
    const u64 after = _inputQueries->getCurrentSampleNumber(numberStatus);
    if (status.getCode() == kStatusReadOverwritten) {
        // What was delivered may have been written over while it was copied: it is dropped, and
        // the next read starts half a buffer behind the newest sample, the samples in between
        // lost.
        const u64 first = after - got;
        // Say 100 samples were read up to 1100 from a buffer of 1000, and the newest is 5000. Then
        // first is 1000, resume is 4500 and _skip is 3400, and the error reports 3500 samples lost
        // from 1000 on. The inner max keeps the step back at 1 or more for tiny buffers.
        tStatus2 positionStatus;
        const u64 resume = _input->getSampleNumber(
            0, tReadLocation::kReadFromMostRecentSample,
            -static_cast<i32>(std::max<u32>(_in.bufferSamples / 2, 1)), positionStatus);
        // The reader never goes backwards: a resume point before after is raised to it. If the
        // position cannot be had, reading goes on at after with nothing skipped.
        const u64 next = positionStatus.isNotFatal() ? std::max(resume, after) : after;
        _skip = static_cast<i32>(std::min<u64>(next - after, std::numeric_limits<i32>::max()));
        throw tStatusError(status, first, _skip + after - first);
    }
    _check(status);
    _check(numberStatus);
    tReadInfo info;
    info.count = got;
    info.firstSample = after - got;
    // The timing status is not checked, so trouble with t0 or dt does not turn a completed read
    // into an error.
    tStatus2 timeStatus;
    info.t0 = attributes.getT0(timeStatus).toSeconds();
    info.dt = attributes.getDT(timeStatus).toSeconds();
    return info;
}

// Mirrors read() without the overwrite handling. The source must hold count times channels f64
// values when scaled, or count whole records when raw. The number written is returned only on
// success.
u32 tPythonTask::write(u32 count, f64 timeoutSeconds, bool scaled, const void* source)
{
    std::lock_guard<std::mutex> lock(_operation);
    _checkOpen();
    if (_writer == nullptr)
        throwInvalid("output");
    if (scaled && _outputStrategy == nullptr)
        throwInvalid("scaled");
    _setTimeout(*_outputController, _outputTimeout, _checkTimeout(timeoutSeconds));
    tStatus2 status;
    u32 written = 0;
    if (scaled) {
        // Every contiguous window of free room in the ring is filled straight from the array.
        _outputStrategy->setSource(static_cast<const f64*>(source), u64{count} * _out.channels);
        written = _writer->writeScaledSamples(count, _outputStrategy.get(), status);
        _outputStrategy->setSource(nullptr, 0);
    } else {
        written = _writer->writeRawSamples(count, static_cast<const u8*>(source), status);
    }
    _check(status);
    return written;
}

tPythonTask::tOutputCounts tPythonTask::getOutputCounts()
{
    std::lock_guard<std::mutex> lock(_operation);
    _checkOpen();
    // The record counters come from the simulated output device, so a task whose output has no
    // such device raises the "output" error.
    auto* device = _out.deviceID == 0
                       ? nullptr
                       : supervisorAs<tSimulatedOutputDeviceSupervisor>(_task, _out.deviceID);
    if (device == nullptr)
        throwInvalid("output");
    const auto counts = device->getRecordCounts();
    // The values fill tOutputCounts by position, so their order must follow the order of its
    // fields.
    return {counts.consumed, counts.fresh, counts.regenerated, counts.missing, counts.corrupted};
}
