// A ring as an output stream hands it to its dispatcher, with a test-side writer of counter
// records, and the simulated output device started on it.
#pragma once

#include "brae/tBufferPosition.h"
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "moss/tStatus2.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "tarn/streams/tBufferDescriptionBlock.h"
#include "wold/base/types.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace nSimTest {

using nTARNSIM100::tSimulatedOutputDeviceSettings;
using nTARNSIM100::tSimulatedOutputDeviceSupervisor;

// Four u32 channels of the counter pattern, free running, continuous.
tSimulatedOutputDeviceSettings makeDeviceSettings();

// The stream's side: buffer, read position (the device's), write position (the writer's), busy
// cells and the description of them. Records are the device settings' records.
class tOutputRing
{
public:
    tOutputRing(u32 bufferSamples, const tSimulatedOutputDeviceSettings& settings,
                bool protect = true);
    ~tOutputRing();
    tOutputRing(const tOutputRing&) = delete;
    tOutputRing& operator=(const tOutputRing&) = delete;

    nTARN100::tBufferDescriptionBlock& description() { return _description; }
    // The description written into a block of the given size (default: the whole description).
    std::unique_ptr<nGILL100::tFixedSizeControlParameterBlock> block(u32 bytes = 0) const;

    // Writes count records of the pattern from sample first into their slots (no publication).
    void write(u64 first, u64 count);
    // Publishes the write position at sample.
    void publish(u64 sample);
    // Writes and publishes from the published position on, waiting (protected) for room one
    // buffer ahead of the read position; pieces of at most piece records.
    void writeStreaming(u64 total, u64 piece);
    u8* record(u64 sample) { return _buffer.data() + (sample % _samples) * _recordBytes; }

    nBRAE100::tBufferPositionValues readPosition() const { return _read->readRecord(); }
    u64 readSamples() const { return _read->readRecord().position / _recordBytes; }
    nBRAE100::tBufferPosition& readPositionObject() { return *_read; }
    nTARN100::tSharedBusyCell& busyCell(u32 index) { return _cells[index]; }
    u32 recordBytes() const { return _recordBytes; }
    u32 samples() const { return _samples; }

private:
    nTARNSIM100::tSamplePattern _pattern;
    u32 _recordBytes = 0;
    u32 _samples = 0;
    std::vector<u8> _buffer;
    std::unique_ptr<nBRAE100::tBufferPosition> _read;
    std::unique_ptr<nBRAE100::tBufferPosition> _write;
    u64 _published = 0;
    nTARN100::tSharedBusyCell _cells[2];
    nTARN100::tBufferDescriptionBlock _description;
};

// A device initialized with settings and given the ring's description.
class tRunningDevice
{
public:
    tRunningDevice(tOutputRing& ring, const tSimulatedOutputDeviceSettings& settings);
    ~tRunningDevice();
    tRunningDevice(const tRunningDevice&) = delete;
    tRunningDevice& operator=(const tRunningDevice&) = delete;

    tSimulatedOutputDeviceSupervisor& device() { return _device; }
    // control(code) without blocks; its status.
    i32 control(u32 code);
    const tStatus2& status() const { return _status; }

private:
    tSimulatedOutputDeviceSupervisor _device;
    tStatus2 _status;
};

// Polls until condition holds or a generous bound passes; the condition's last value.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds bound = std::chrono::seconds(20));

} // namespace nSimTest
