// A task as the Python binding drives it: built from a task file, a JSON text or the options of
// an acquisition from the simulated device, then started, read or written, stopped and torn
// down. It knows nothing of Python: the module hands it array memory and turns its tStatusError
// exceptions into Python ones.
#pragma once

#include "cairn/tTask.h"
#include "moss/tStatus2.h"
#include "wold/base/types.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace nTARN100 {
class iBufferInputStream;
class iBufferInputStreamTransferController;
class iBufferOutputStream;
class iBufferOutputStreamTransferController;
class iInputTransferStrategy;
class iOutputTransferStrategy;
class iTransferController;
class tInterleavedOutputScalingStrategy;
class tInterleavedScalingStrategy;
} // namespace nTARN100

class tPythonTask
{
public:
    // Task.acquire: a buffered input stream served by the simulated input device.
    struct tAcquireOptions
    {
        u32 channels = 4;
        f64 rate = 1000.0;            // samples per second
        u64 samples = 0;              // a finite acquisition of this many; 0: continuous
        std::string pattern = "sine"; // counter, sine, square or noise
        f64 range = 10.0;             // volts at the raw type's full scale
        std::string rawType = "i16";
        f64 amplitude = 0.5; // of full scale
        f64 frequency = 10.0;
        u32 bufferSamples = 0;    // 0: chosen from the rate and the samples
        bool overwrite = false;   // the device may overwrite samples not read yet
        bool freeRunning = false; // the device produces as fast as the buffer lets it
    };

    // What a read delivered besides its samples.
    struct tReadInfo
    {
        u32 count = 0;
        u64 firstSample = 0; // the number of the first sample delivered
        f64 t0 = 0.0;        // its absolute time, seconds
        f64 dt = 0.0;        // the sample period, seconds
    };

    // The simulated output device's account of the records it consumed.
    struct tOutputCounts
    {
        u64 consumed = 0;
        u64 fresh = 0;
        u64 regenerated = 0;
        u64 missing = 0;
        u64 corrupted = 0;
    };

    // Each builds the task; tStatusError when it cannot be built. range: the volts at the raw
    // type's full scale of scaled reads and writes.
    static std::unique_ptr<tPythonTask> fromFile(const std::string& path, f64 range);
    static std::unique_ptr<tPythonTask> fromJson(const std::string& text,
                                                 const std::string& sourceName, f64 range);
    static std::unique_ptr<tPythonTask> acquire(const tAcquireOptions& options);

    tPythonTask(const tPythonTask&) = delete;
    tPythonTask& operator=(const tPythonTask&) = delete;
    // Tears the task down.
    ~tPythonTask();

    // Arms and starts (again after a stop or a cancel).
    void start();
    // Stops; a read or write waiting on another thread is cancelled first so that the stop is
    // not held up behind it.
    void stop();
    // Stops when running and tears down; the task cannot be used afterwards. Idempotent.
    void close();
    // Ends a read or write that waits on any thread (kStatusCancelled, -88710) and every later
    // one until the next start. Any thread, at any time.
    void cancel() noexcept;

    bool isClosed() const noexcept { return _closed; }
    bool isRunning() const noexcept { return _running; }
    bool hasInput() const noexcept { return _in.streamID != 0; }
    bool hasOutput() const noexcept { return _out.streamID != 0; }
    // Whether reads (writes) can deliver (take) volts: the raw type is an integer one.
    bool isInputScalable() const noexcept { return _inputStrategy != nullptr; }
    bool isOutputScalable() const noexcept { return _outputStrategy != nullptr; }

    // The record layout of the input (output) stream: channels and raw type as the simulated
    // device that serves it tells them. Without such a device a record is recordBytes u8 values.
    u32 getInputChannelCount() const noexcept { return _in.channels; }
    u32 getInputRawType() const noexcept { return _in.rawType; }
    u32 getInputRecordBytes() const noexcept { return _in.recordBytes; }
    u32 getOutputChannelCount() const noexcept { return _out.channels; }
    u32 getOutputRawType() const noexcept { return _out.rawType; }
    u32 getOutputRecordBytes() const noexcept { return _out.recordBytes; }
    f64 getRange() const noexcept { return _range; }
    f64 getSampleRate() const noexcept { return _sampleRate; }

    // Input: the samples a read could deliver now; output: the room a write could fill now.
    u32 available();

    // Reads count samples into destination: count * channels f64 (scaled, volts) or count raw
    // records. The time-out is in seconds (+infinity: none). An overwrite throws with the samples
    // lost; the next read goes on behind them.
    tReadInfo read(u32 count, f64 timeoutSeconds, bool scaled, void* destination);
    // Writes count samples from source: count * channels f64 (scaled, volts) or raw records.
    // Returns the samples written (all of them unless it throws).
    u32 write(u32 count, f64 timeoutSeconds, bool scaled, const void* source);

    // The counts of the simulated output device that serves the output stream.
    tOutputCounts getOutputCounts();

private:
    struct tLayout
    {
        u32 streamID = 0;
        u32 deviceID = 0;   // 0: no simulated device serves the stream
        u32 transferID = 0; // the transfer strategy primitive that moves its samples
        u32 channels = 0;
        u32 rawType = 0;
        u32 recordBytes = 0;
        u32 bufferSamples = 0;
    };

    explicit tPythonTask(f64 range);
    // Finds the streams and their devices among the primitives, then builds.
    void _build();
    void _findStreams();
    // The buffered transfer strategy primitive of the stream: the task file's own, or one added.
    void _addTransfer(tLayout& layout, const char* supervisorClassName);
    // The controller's views by controls 256 and 257 of its supervisor.
    void _views(u32 transferID, nTARN100::iTransferController*& controller, void*& strategy);
    // Sets the controller's time-out when it differs from the one in force.
    static void _setTimeout(nTARN100::iTransferController& controller, f64& inForce, f64 seconds);
    // Throws the status when it holds an error.
    static void _check(const tStatus2& status);
    void _checkOpen() const;
    // The time-out in seconds, +infinity for none; tStatusError for a negative or NaN one.
    static f64 _checkTimeout(f64 seconds);
    void _stopLocked();
    // close without throwing: what the stop and teardown reported.
    tStatus2 _close() noexcept;

    tStatus2 _taskStatus;
    nGILL100::tTask _task;
    f64 _range;
    f64 _sampleRate = 0.0;
    tLayout _in;
    tLayout _out;
    nTARN100::iBufferInputStream* _input = nullptr;
    nTARN100::iBufferOutputStream* _output = nullptr;
    // The buffered transfer controllers' views; the supervisors own them.
    nTARN100::iTransferController* _inputController = nullptr;
    nTARN100::iBufferInputStreamTransferController* _inputQueries = nullptr;
    nTARN100::iInputTransferStrategy* _reader = nullptr;
    nTARN100::iTransferController* _outputController = nullptr;
    nTARN100::iBufferOutputStreamTransferController* _outputQueries = nullptr;
    nTARN100::iOutputTransferStrategy* _writer = nullptr;
    f64 _inputTimeout = -1.0; // the controller's time-out in force, seconds; -1: not set yet
    f64 _outputTimeout = -1.0;
    // Null for a raw type that is read and written raw only.
    std::unique_ptr<nTARN100::tInterleavedScalingStrategy> _inputStrategy;
    std::unique_ptr<nTARN100::tInterleavedOutputScalingStrategy> _outputStrategy;
    // Skip this many samples past the read position at the next read: where an overwrite left
    // the reader.
    i32 _skip = 0;
    bool _running = false;
    bool _closed = false;
    // One operation at a time; cancel takes none.
    std::mutex _operation;
};
