// A client's scaling strategy for writes: interleaved doubles become the channels of packed raw
// records (one raw type, u8 to i32, channel c at byte c * width), raw = round(value * m + b),
// through one output format-changing linear scaler per channel.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/client/tChannelLine.h"
#include "tarn/export.h"
#include "tarn/scaling/tScalingStrategy.h"
#include "tarn/streams/tDataType.h"
#include "wold/base/types.h"

#include <memory>
#include <vector>

namespace nTARN100 {

class tInterleavedChannels;

// Give it to writeScaledSamples of an output transfer strategy. For a transfer of count records
// the source holds count records of values, one double per selected channel in the order of the
// selection, record after record: value k of record n lies at source[n * selected + k]. A
// transfer asks for its records in several scaleSamples calls (one per contiguous window of free
// room in the stream's buffer); each call takes the records from alreadyTransferred on and writes
// them into rawBuffers[0]. The source is the caller's and is only read.
//
// Only the selected channels' bytes of a record are written: select every channel (the default)
// so that the stream sends what the source says and nothing left in its buffer. The inverse of an
// input strategy's line is tChannelLine::inverse; the rounding is half away from zero, and a
// value whose rounded raw value does not fit the raw type keeps its low bits (as the scaler
// stores it).
//
// The lists, the errors ("source" in place of "destination") and the threading are those of
// tInterleavedScalingStrategy.
class TARN_EXPORT tInterleavedOutputScalingStrategy : public tScalingStrategy
{
public:
    // channelCount channels of rawType, every one on the same line.
    tInterleavedOutputScalingStrategy(tDataType rawType, u32 channelCount, tChannelLine line,
                                      tStatus2& status) noexcept;
    // One channel per line, channel c on lines[c].
    tInterleavedOutputScalingStrategy(tDataType rawType, const std::vector<tChannelLine>& lines,
                                      tStatus2& status) noexcept;
    ~tInterleavedOutputScalingStrategy() override;

    // The channels of a record to write, in the order of the values of a source record; every
    // channel in record order until then. The strategy keeps its own copy.
    void selectChannels(const std::vector<u32>& channelIDs, tStatus2& status) noexcept;
    u32 getSelectedChannelCount() const noexcept;
    u32 getRecordChannelCount() const noexcept;

    // Where the values come from: valueCount doubles from values on (null: none). Takes effect
    // from the next scaleSamples call.
    void setSource(const f64* values, u64 valueCount) noexcept;

    void scaleSamples(u32 requestedCount, u32 alreadyTransferred, u32 sampleCount,
                      const std::vector<void*>& rawBuffers, const std::vector<u32>& rawStrides,
                      tStatus2& status) noexcept override;

private:
    void _install(tStatus2& status) noexcept;

    std::unique_ptr<tInterleavedChannels> _channels;
    const f64* _source = nullptr;
    u64 _valueCount = 0;
};

} // namespace nTARN100
