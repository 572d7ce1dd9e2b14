// Packed raw records out of interleaved doubles, window by window.
#include "tarn/client/tInterleavedOutputScalingStrategy.h"

#include "client/tInterleavedChannels.h"
#include "frame/raiseStatus.h"

namespace nTARN100 {

namespace {

// Feeds an output transfer from a caller's array of doubles. The constructor builds the channel
// scalers and installs them, with the channel IDs, in the tScalingStrategy base; selectChannels()
// repeats the install for a new selection. setSource() has to come before the first
// scaleSamples(), which finds its window in the source from the count already transferred, checks
// the bounds and leaves the conversion to tInterleavedChannels.
constexpr const char* kClassName = "tInterleavedOutputScalingStrategy";

} // namespace

tInterleavedOutputScalingStrategy::tInterleavedOutputScalingStrategy(tDataType rawType,
                                                                     u32 channelCount,
                                                                     tChannelLine line,
                                                                     tStatus2& status) noexcept
    : tInterleavedOutputScalingStrategy(rawType, std::vector<tChannelLine>(channelCount, line),
                                        status)
{}

// _channels is created even when the status is fatal or the lines are refused, so the other
// methods can use it without a null check.
tInterleavedOutputScalingStrategy::tInterleavedOutputScalingStrategy(
    tDataType rawType, const std::vector<tChannelLine>& lines, tStatus2& status) noexcept
    : tScalingStrategy(iScaler::kScaledF64),
      _channels(std::make_unique<tInterleavedChannels>(tInterleavedChannels::kOutput, rawType,
                                                       lines, kClassName, status))
{
    _install(status);
}

// Defaulted here, where tInterleavedChannels is a complete type, as deleting it through the
// unique_ptr requires.
tInterleavedOutputScalingStrategy::~tInterleavedOutputScalingStrategy() = default;

void tInterleavedOutputScalingStrategy::_install(tStatus2& status) noexcept
{
    setChannelIDVtr(_channels->getChannelIDs(), status);
    setScalerVtr(_channels->getScalers(), status);
}

// A refused selection is not installed, so the strategy goes on with the previous one.
void tInterleavedOutputScalingStrategy::selectChannels(const std::vector<u32>& channelIDs,
                                                       tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _channels->select(channelIDs, status);
    if (status.isNotFatal())
        _install(status);
}

u32 tInterleavedOutputScalingStrategy::getSelectedChannelCount() const noexcept
{
    // Counts the list the base holds, which is also what scaleSamples() uses, rather than the one
    // in _channels.
    return channelIDVtr != nullptr ? static_cast<u32>(channelIDVtr->size()) : 0;
}

u32 tInterleavedOutputScalingStrategy::getRecordChannelCount() const noexcept
{
    return _channels->getRecordChannelCount();
}

// Keeps the pointer without copying, so the values must stay alive until the last scaleSamples()
// that reads them. A null source gets a count of 0.
void tInterleavedOutputScalingStrategy::setSource(const f64* values, u64 valueCount) noexcept
{
    _source = values;
    _valueCount = values != nullptr ? valueCount : 0;
}

void tInterleavedOutputScalingStrategy::scaleSamples(u32 /*requestedCount*/, u32 alreadyTransferred,
                                                     u32 sampleCount,
                                                     const std::vector<void*>& rawBuffers,
                                                     const std::vector<u32>& rawStrides,
                                                     tStatus2& status) noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    if (scalerVtr == nullptr || channelIDVtr == nullptr || channelIDVtr->empty()) {
        TARN_RAISE_INVALID(status, kClassName, "channelIDs");
        return;
    }
    // The records of this call come from alreadyTransferred records into the source; 64 bits,
    // so that no count wraps the bound.
    const u64 perRecord = channelIDVtr->size();
    // With 2 channels, 100 records transferred and 50 to come, end is 300 values; a source of 299
    // is refused before anything is converted.
    const u64 end = (u64{alreadyTransferred} + sampleCount) * perRecord;
    if (_source == nullptr || end > _valueCount) {
        TARN_RAISE_INVALID(status, kClassName, "source");
        return;
    }
    // The output scalers only read the scaled side.
    auto* first =
        reinterpret_cast<u8*>(const_cast<f64*>(_source + u64{alreadyTransferred} * perRecord));
    _channels->convert(first, *scalerVtr, *channelIDVtr, sampleCount, rawBuffers, rawStrides,
                       status);
}

} // namespace nTARN100
