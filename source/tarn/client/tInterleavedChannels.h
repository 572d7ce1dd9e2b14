// What the interleaved scaling strategies share: one format-changing linear scaler per channel of
// a packed record, the selection of channels in scaled order, and the conversion of a window of
// records to or from interleaved doubles.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/client/tChannelLine.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/streams/tDataType.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

class tInterleavedChannels
{
public:
    enum tDirection : u32 { kInput, kOutput };

    // Channel c of the record is a value of rawType at byte c * width of buffer 0, converted by
    // lines[c]. Raises kStatusInvalidParameter naming className and the field for a raw type the
    // format-changing scalers do not handle ("rawType") or no channel ("lines"); the lists then
    // stay empty. Selects every channel in record order.
    tInterleavedChannels(tDirection direction, tDataType rawType,
                         const std::vector<tChannelLine>& lines, const char* className,
                         tStatus2& status) noexcept;

    // The record's channels to convert, in the order of the scaled values of a record. An empty
    // list or an ID that is not a channel of the record raises kStatusInvalidParameter
    // ("channelIDs") and keeps the selection.
    void select(const std::vector<u32>& channelIDs, tStatus2& status) noexcept;

    const std::vector<tScaler>& getScalers() const noexcept { return _scalers; }
    const std::vector<u32>& getChannelIDs() const noexcept { return _channelIDs; }
    u32 getRecordChannelCount() const noexcept { return static_cast<u32>(_scalers.size()); }
    tDataType getRawType() const noexcept { return _rawType; }

    // Converts sampleCount records between the raw buffers and the scaled values, channel by
    // channel through the scalers that channelIDs names in scalers (the lists the strategy's
    // base holds now, perhaps installed by someone else), channelIDs->size() values per record
    // from scaled on. When the lists are this object's own the records must be at least as long
    // as the selected channels reach (else kStatusInvalidParameter, "rawStrides"), and when every
    // channel is selected in record order with one line and the records are packed, the window
    // goes through channel 0's scaler as one run of values.
    void convert(u8* scaled, const std::vector<tScaler>& scalers,
                 const std::vector<u32>& channelIDs, u32 sampleCount,
                 const std::vector<void*>& rawBuffers, const std::vector<u32>& rawStrides,
                 tStatus2& status) const noexcept;

private:
    // The bytes of a record that the selected channels reach, and whether the selection is every
    // channel in order.
    void _describeSelection() noexcept;

    const char* _className;
    tDataType _rawType;
    u32 _width = 0;
    bool _oneLine = true;
    bool _everyChannel = true;
    u32 _reach = 0;
    std::vector<tScaler> _scalers;
    std::vector<u32> _channelIDs;
};

} // namespace nTARN100
