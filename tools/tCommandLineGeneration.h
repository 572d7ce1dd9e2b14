// A generation as the command line runs it: a task of one buffered output stream and the
// simulated output device that it feeds. The buffer is filled before the start, then written in
// pieces while the device consumes it, until every sample is written (or, with regeneration, the
// device has generated them all from what it had); the device's findings are kept at the end.
#pragma once

#include "cairn/tTask.h"
#include "iRecordSource.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "tGenerationOptions.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "tarn/streams/iBufferOutputStream.h"

#include <atomic>
#include <string>

class tCommandLineGeneration
{
public:
    static constexpr u32 kStreamID = 1;
    static constexpr u32 kDeviceID = 2;

    class iListener
    {
    public:
        virtual ~iListener() = default;
        // written: samples accepted by the stream; generated: taken by the device; underflows:
        // times a write found that the device had taken everything written before it.
        virtual void onProgress(u64 written, u64 generated, u64 underflows) = 0;
    };

    // The stream's and the device's settings for the options, the samples to generate and the
    // samples per write. fileSamples and fileChannels describe the samples read from a file (0
    // when the waveform is generated); verify: the device compares every record with its
    // pattern. False with why set (naming the option) when they make no generation.
    static bool settingsFromOptions(const tGenerationOptions& options, u64 fileSamples,
                                    u32 fileChannels, bool verify,
                                    nTARN100::tBufferOutputStreamUserModeSettings& stream,
                                    nTARNSIM100::tSimulatedOutputDeviceSettings& device,
                                    u64& samples, u32& writeSize, std::string& why);

    tCommandLineGeneration();
    tCommandLineGeneration(const tCommandLineGeneration&) = delete;
    tCommandLineGeneration& operator=(const tCommandLineGeneration&) = delete;
    ~tCommandLineGeneration();

    // Builds the task; false with what set to the step that failed and status to why.
    bool build(const nTARN100::tBufferOutputStreamUserModeSettings& stream,
               const nTARNSIM100::tSimulatedOutputDeviceSettings& device, u64 samples,
               u32 writeSize, std::string& what, tStatus2& status);
    // Arms, fills the buffer, starts, writes the rest (pausing pauseMs after each write while
    // running), waits for the device to finish, stops. True when the generation ran to its end;
    // false with what and status. The device's findings are read in every case.
    bool run(const iRecordSource& source, iListener& listener, u32 pauseMs,
             const std::atomic<bool>& stopRequested, std::string& what, tStatus2& status);

    u64 getTotal() const noexcept { return _total; }
    u64 getWritten() const noexcept { return _written; }
    u64 getGenerated() const noexcept { return _generated; }
    u64 getUnderflows() const noexcept { return _underflows; }
    // Samples the device generated past the written data (regenerated from the buffer's earlier
    // contents when regeneration is allowed).
    u64 getGeneratedPastWritten() const noexcept
    {
        return _generated > _written ? _generated - _written : 0;
    }
    const nTARNSIM100::tSimulatedOutputDeviceSupervisor::tRecordCounts& getCounts() const noexcept
    {
        return _counts;
    }
    bool isVerified() const noexcept { return _device.verifyRecords != 0; }

private:
    bool _writeAll(const iRecordSource& source, iListener& listener, u32 pauseMs,
                   const std::atomic<bool>& stopRequested, std::string& what, tStatus2& status);
    // Waits until the device has generated every sample, or the deadline; the generated count.
    u64 _awaitEnd(const std::atomic<bool>& stopRequested, iListener& listener);
    u64 _generatedNow();

    tStatus2 _taskStatus;
    nGILL100::tTask _task;
    nTARN100::tBufferOutputStreamUserModeSettings _stream;
    nTARNSIM100::tSimulatedOutputDeviceSettings _device;
    nTARN100::iBufferOutputStream* _output = nullptr;
    nTARNSIM100::tSimulatedOutputDeviceSupervisor* _deviceSupervisor = nullptr;
    nTARNSIM100::tSimulatedOutputDeviceSupervisor::tRecordCounts _counts;
    u64 _total = 0;
    u32 _writeSize = 1;
    u64 _written = 0;
    u64 _generated = 0;
    u64 _underflows = 0;
};
