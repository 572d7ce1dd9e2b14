// The hand-built output ring and the device on it.
#include "tOutputRing.h"

#include <algorithm>
#include <thread>

namespace nSimTest {

// Builds the stream's side of an output ring in memory and starts a simulated device on it. The
// tOutputRing constructor collects the addresses of buffer, positions and busy cells in a
// description, which tRunningDevice hands to its device with code 256; code 257 ends the run. The
// writer fills slots first and moves the write position after, while the read position shows how
// far the device has come. The ring must outlive the device, because the description holds plain
// addresses into it.
tSimulatedOutputDeviceSettings makeDeviceSettings()
{
    tSimulatedOutputDeviceSettings settings;
    settings.channelCount = 4;
    settings.rawType = 4; // u32
    settings.pattern = nTARNSIM100::tSamplePattern::kPatternCounter;
    settings.freeRunning = 1;
    return settings;
}

tOutputRing::tOutputRing(u32 bufferSamples, const tSimulatedOutputDeviceSettings& settings,
                         bool protect)
{
    // The pattern is configured first because the record size, and with it the buffer size, comes
    // from it.
    _pattern.configure(settings.rawType, settings.channelCount, settings.pattern,
                       settings.amplitude, settings.frequency, settings.sampleRate, settings.seed);
    _recordBytes = _pattern.getSampleBytes();
    _samples = bufferSamples;
    _buffer.assign(std::size_t{bufferSamples} * _recordBytes, 0);
    tStatus2 status;
    _read = std::make_unique<nBRAE100::tBufferPosition>(nBRAE100::tBufferPosition::kKindPolled,
                                                        nullptr, status);
    _write = std::make_unique<nBRAE100::tBufferPosition>(nBRAE100::tBufferPosition::kKindPolled,
                                                         nullptr, status);
    using tBlock = nTARN100::tBufferDescriptionBlock;
    _description.bufferAddress = tBlock::addressOf(_buffer.data());
    _description.bufferBytes = static_cast<u32>(_buffer.size());
    _description.sampleBytes = _recordBytes;
    _description.busyCellAAddress = tBlock::addressOf(&_cells[0]);
    _description.busyCellBAddress = tBlock::addressOf(&_cells[1]);
    _description.readPositionAddress = tBlock::addressOf(_read.get());
    _description.writePositionAddress = tBlock::addressOf(_write.get());
    _description.protectUnread = protect ? 1 : 0;
    _description.word14 = _description.word15 = _description.word16 = _description.word17 = 1;
    _description.word20 = _description.word22 = 1;
}

tOutputRing::~tOutputRing() = default;

std::unique_ptr<nGILL100::tFixedSizeControlParameterBlock> tOutputRing::block(u32 bytes) const
{
    tStatus2 status;
    auto block = std::make_unique<nGILL100::tFixedSizeControlParameterBlock>(
        bytes != 0 ? bytes : nTARN100::tBufferDescriptionBlock::kBytes, status);
    _description.write(*block, status); // a short block takes what fits
    return block;
}

void tOutputRing::write(u64 first, u64 count)
{
    // n is a running sample number and record() wraps it: in a ring of 100, sample 130 goes to
    // slot 30. Nothing here checks for unread records, so the caller must leave room.
    for (u64 n = first; n < first + count; ++n)
        _pattern.fill(record(n), n, 1);
}

void tOutputRing::publish(u64 sample)
{
    _published = sample;
    tStatus2 status;
    // The position counts bytes from the start and does not wrap: sample 60 with 16-byte records
    // is 960.
    _write->writeRecord(sample * _recordBytes, sample * _recordBytes, 0, status, 0);
}

void tOutputRing::writeStreaming(u64 total, u64 piece)
{
    while (_published < total) {
        // With 40 samples read, a ring of 100 and 120 published, 20 slots are free.
        const u64 room = readSamples() + _samples - _published;
        if (room == 0) {
            std::this_thread::yield();
            continue;
        }
        // piece must be above 0, or n stays 0 and the loop never ends.
        const u64 n = std::min({room, piece, total - _published});
        write(_published, n);
        publish(_published + n);
    }
}

tRunningDevice::tRunningDevice(tOutputRing& ring, const tSimulatedOutputDeviceSettings& settings)
{
    _device.initialize(settings, nullptr, _status);
    auto block = ring.block();
    _device.control(256, block.get(), nullptr, _status);
}

tRunningDevice::~tRunningDevice()
{
    // A status of its own, so an earlier error in _status is not passed to the closing call.
    tStatus2 status;
    _device.control(257, nullptr, nullptr, status);
}

i32 tRunningDevice::control(u32 code)
{
    tStatus2 status;
    _device.control(code, nullptr, nullptr, status);
    return status.getCode();
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        // Tests once more after the bound, so a condition that came true during the last sleep
        // still counts.
        if (std::chrono::steady_clock::now() > until)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace nSimTest
