// A client's scaling strategy for reads: the channels of packed raw records (one raw type, u8 to
// i32, channel c at byte c * width) become interleaved doubles, value = raw * m + b, through one
// format-changing linear scaler per channel.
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

// Give it to readScaledSamples of an input transfer strategy. For a transfer of count records the
// destination holds count records of values, one double per selected channel in the order of
// the selection, record after record: value k of record n lies at destination[n * selected + k].
// A transfer hands its records over in several scaleSamples calls (one per contiguous window of
// the stream's buffer); each call fills the records from alreadyTransferred on, so the windows
// land one after another. The destination is the caller's and is only written.
//
// The scaler and channel lists are the base's (tScalingStrategy): setMask gives the bytes of the
// selected channels, and a scaler list installed through setScalerVtr (by a scaling primitive)
// is the one scaleSamples uses, channel k through the scaler that channel ID k names.
//
// Errors: kStatusInvalidParameter naming this class and the field: "rawType" (not u8 .. i32),
// "lines" (no channel), "channelIDs" (an empty selection or a channel the record does not have),
// "destination" (none, or too short for the records of a call), "rawBuffers" (none given),
// "rawStrides" (records shorter than the selected channels reach); kStatusChannelNamesNoScaler
// when a channel ID names no scaler; and what the scalers report. A failed call writes nothing.
//
// One transfer at a time uses the strategy; it allocates nothing while it scales.
class TARN_EXPORT tInterleavedScalingStrategy : public tScalingStrategy
{
public:
    // channelCount channels of rawType, every one on the same line.
    tInterleavedScalingStrategy(tDataType rawType, u32 channelCount, tChannelLine line,
                                tStatus2& status) noexcept;
    // One channel per line, channel c on lines[c].
    tInterleavedScalingStrategy(tDataType rawType, const std::vector<tChannelLine>& lines,
                                tStatus2& status) noexcept;
    ~tInterleavedScalingStrategy() override;

    // The channels of a record to deliver, in the order of the values of a destination record;
    // every channel in record order until then. The strategy keeps its own copy.
    void selectChannels(const std::vector<u32>& channelIDs, tStatus2& status) noexcept;
    // The channels selected now (those of the base's channel list).
    u32 getSelectedChannelCount() const noexcept;
    // Channels per raw record.
    u32 getRecordChannelCount() const noexcept;

    // Where the values go: valueCount doubles from values on (null: none). Takes effect from the
    // next scaleSamples call.
    void setDestination(f64* values, u64 valueCount) noexcept;

    void scaleSamples(u32 requestedCount, u32 alreadyTransferred, u32 sampleCount,
                      const std::vector<void*>& rawBuffers, const std::vector<u32>& rawStrides,
                      tStatus2& status) noexcept override;

private:
    void _install(tStatus2& status) noexcept;

    std::unique_ptr<tInterleavedChannels> _channels;
    f64* _destination = nullptr;
    u64 _valueCount = 0;
};

} // namespace nTARN100
