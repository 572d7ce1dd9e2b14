// An acquisition as the command line runs it: a task of one buffered input stream and the
// simulated input device that serves it, read in pieces until it is complete (finite), has
// reached its sample count or duration, or is asked to stop (continuous). Each piece goes to the
// listener with its sample numbers and times, in volts (scaled straight out of the stream's buffer
// by a transfer controller into the client's interleaved strategy) or raw.
//
// The task is built from settings; settingsFromOptions makes them from the command line's
// options, and a caller with settings of its own (such as read from a task file) builds from
// those directly.
#pragma once

#include "cairn/tTask.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tAcquisitionOptions.h"
#include "tSampleBlock.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"

#include <atomic>
#include <memory>
#include <string>

namespace nTARN100 {
class tInterleavedScalingStrategy;
}

class tCommandLineAcquisition
{
public:
    static constexpr u32 kStreamID = 1;
    static constexpr u32 kDeviceID = 2;
    static constexpr u32 kTransferID = 3; // the transfer controller of scaled reads

    class iListener
    {
    public:
        virtual ~iListener() = default;
        virtual void onBlock(const tSampleBlock& block) = 0;
        // Samples were overwritten before they could be read: lost of them, from firstLost on,
        // are missing from what the listener gets.
        virtual void onOverwrite(u64 firstLost, u64 lost) = 0;
        // A read reported an overwrite with the stream's exact figures: lost samples from the
        // one it asked for were gone, firstValid was the oldest still in the buffer and
        // writePosition the device's write position at the time.
        virtual void onLossReport(u64 lost, u64 firstValid, u64 writePosition) = 0;
        virtual void onProgress(u64 samples, u64 overwrites) = 0;
    };

    // The stream's and the device's settings for the options, the samples a continuous
    // acquisition reads (0: until stopped) and the samples per read; false with why set (naming
    // the option) when they do not make an acquisition.
    static bool settingsFromOptions(const tAcquisitionOptions& options,
                                    nTARN100::tBufferInputStreamUserModeSettings& stream,
                                    nTARNSIM100::tSimulatedInputDeviceSettings& device,
                                    u64& samplesWanted, u32& readSize, std::string& why);

    // The same from a task file (JSON or binary): its first buffered input stream and the
    // simulated input device that is that stream's dispatcher. The samples a continuous stream
    // reads and the samples per read come from the options (--samples or --duration, and
    // --read-size) as above. False with why set when the file cannot be read (status then holds
    // the code) or holds no such pair.
    static bool settingsFromTaskFile(const std::string& path, const tAcquisitionOptions& options,
                                     nTARN100::tBufferInputStreamUserModeSettings& stream,
                                     nTARNSIM100::tSimulatedInputDeviceSettings& device,
                                     u64& samplesWanted, u32& readSize, std::string& why,
                                     tStatus2& status);

    tCommandLineAcquisition();
    tCommandLineAcquisition(const tCommandLineAcquisition&) = delete;
    tCommandLineAcquisition& operator=(const tCommandLineAcquisition&) = delete;
    ~tCommandLineAcquisition();

    // Builds the task. raw: deliver raw values instead of volts at range. samplesWanted: for a
    // continuous acquisition the samples to read (0: until stopped); readSize: samples per read.
    // False with what set to the step that failed and status to why.
    bool build(const nTARN100::tBufferInputStreamUserModeSettings& stream,
               const nTARNSIM100::tSimulatedInputDeviceSettings& device, bool raw, f64 range,
               u64 samplesWanted, u32 readSize, std::string& what, tStatus2& status);
    // Arms, starts, reads, stops and tears down. Returns true when every sample asked for was
    // read (overwrites reported along the way do not make it fail); false with what and status.
    bool run(iListener& listener, const std::atomic<bool>& stopRequested, std::string& what,
             tStatus2& status);

    // The samples the run will deliver, 0 when it runs until stopped.
    u64 getTotal() const noexcept { return _total; }
    u64 getOverwrites() const noexcept { return _overwrites; }
    // The samples the stream reported lost, summed over its overwrite reports.
    u64 getReportedLost() const noexcept { return _reportedLost; }
    u32 getChannelCount() const noexcept { return _device.channelCount; }

private:
    bool _readAll(iListener& listener, const std::atomic<bool>& stopRequested, std::string& what,
                  tStatus2& status);
    u32 _timeoutFor(u64 samples, bool first) const noexcept;

    tStatus2 _taskStatus;
    nGILL100::tTask _task;
    nTARN100::tBufferInputStreamUserModeSettings _stream;
    nTARNSIM100::tSimulatedInputDeviceSettings _device;
    std::unique_ptr<nTARN100::tInterleavedScalingStrategy> _strategy;
    bool _raw = false;
    u64 _total = 0;
    u32 _readSize = 1;
    u32 _recordBytes = 0;
    u64 _overwrites = 0;
    u64 _reportedLost = 0;
};
