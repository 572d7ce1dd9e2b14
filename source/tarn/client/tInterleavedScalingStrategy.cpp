// Interleaved doubles out of packed raw records, window by window.
#include "tarn/client/tInterleavedScalingStrategy.h"

#include "client/tInterleavedChannels.h"
#include "frame/raiseStatus.h"

namespace nTARN100 {

namespace {

// Turns the raw records of an input transfer into doubles in an array the caller owns. The base
// holds the scaler and channel lists, and _install() refreshes them after construction and after
// each accepted selection. setDestination() must precede the first scaleSamples(). Each call
// writes behind the records already transferred, so successive windows fill the array without a
// position being stored here.
constexpr const char* kClassName = "tInterleavedScalingStrategy";

} // namespace

tInterleavedScalingStrategy::tInterleavedScalingStrategy(tDataType rawType, u32 channelCount,
                                                         tChannelLine line,
                                                         tStatus2& status) noexcept
    : tInterleavedScalingStrategy(rawType, std::vector<tChannelLine>(channelCount, line), status)
{}

// Each line belongs to the channel at the same index, so the list's length sets the record's
// channel count.
tInterleavedScalingStrategy::tInterleavedScalingStrategy(tDataType rawType,
                                                         const std::vector<tChannelLine>& lines,
                                                         tStatus2& status) noexcept
    : tScalingStrategy(iScaler::kScaledF64),
      _channels(std::make_unique<tInterleavedChannels>(tInterleavedChannels::kInput, rawType, lines,
                                                       kClassName, status))
{
    _install(status);
}

tInterleavedScalingStrategy::~tInterleavedScalingStrategy() = default;

// Hands over both lists together, since the IDs are indexes into the scalers.
void tInterleavedScalingStrategy::_install(tStatus2& status) noexcept
{
    setChannelIDVtr(_channels->getChannelIDs(), status);
    setScalerVtr(_channels->getScalers(), status);
}

void tInterleavedScalingStrategy::selectChannels(const std::vector<u32>& channelIDs,
                                                 tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // select() changes nothing when it raises, and the check below then keeps the base on the old
    // selection too.
    _channels->select(channelIDs, status);
    if (status.isNotFatal())
        _install(status);
}

u32 tInterleavedScalingStrategy::getSelectedChannelCount() const noexcept
{
    return channelIDVtr != nullptr ? static_cast<u32>(channelIDVtr->size()) : 0;
}

u32 tInterleavedScalingStrategy::getRecordChannelCount() const noexcept
{
    return _channels->getRecordChannelCount();
}

// The count is in doubles, not records: 50 records of 4 selected channels need 200. The array is
// not copied and must outlive the calls that write to it.
void tInterleavedScalingStrategy::setDestination(f64* values, u64 valueCount) noexcept
{
    _destination = values;
    _valueCount = values != nullptr ? valueCount : 0;
}

void tInterleavedScalingStrategy::scaleSamples(u32 /*requestedCount*/, u32 alreadyTransferred,
                                               u32 sampleCount,
                                               const std::vector<void*>& rawBuffers,
                                               const std::vector<u32>& rawStrides,
                                               tStatus2& status) noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    // The base's lists are tested rather than those in _channels, because they are the ones passed
    // to convert().
    if (scalerVtr == nullptr || channelIDVtr == nullptr || channelIDVtr->empty()) {
        TARN_RAISE_INVALID(status, kClassName, "channelIDs");
        return;
    }
    // The records of this call lie at alreadyTransferred records into the destination; 64 bits,
    // so that no count wraps the bound.
    const u64 perRecord = channelIDVtr->size();
    const u64 end = (u64{alreadyTransferred} + sampleCount) * perRecord;
    // A window that does not fit is refused whole; no part of it is written.
    if (_destination == nullptr || end > _valueCount) {
        TARN_RAISE_INVALID(status, kClassName, "destination");
        return;
    }
    // With 3 selected channels and 10 records transferred, writing starts at double 30. The step
    // is taken on the f64 pointer, before the cast to bytes.
    auto* first = reinterpret_cast<u8*>(_destination + u64{alreadyTransferred} * perRecord);
    _channels->convert(first, *scalerVtr, *channelIDVtr, sampleCount, rawBuffers, rawStrides,
                       status);
}

} // namespace nTARN100
