/*
 * Converts raw device records to interleaved f64 volts with one input scaler per channel. lineFor
 * works out the slope and offset for a raw type, and the constructor gives that one line to every
 * scaler it creates. tVoltsOutputScalingStrategy inverts the same line, so a change to lineFor
 * alters both directions together. setDestination has to come before scaleSamples, which otherwise
 * returns without scaling and leaves the status as it was.
 */
#include "tVoltsScalingStrategy.h"

#include "scar/invalidParameter.h"
#include "tarn/scaling/tScalerFactory.h"

#include <limits>

using namespace nTARN100;

namespace {

template <typename T>
f64 largest() noexcept
{
    return static_cast<f64>(std::numeric_limits<T>::max());
}

} // namespace

void tVoltsScalingStrategy::lineFor(tDataType rawType, f64 range, f64& m, f64& b) noexcept
{
    // Signed types hold unit * max; unsigned ones half + unit * half, with half = max / 2.
    f64 full = 1.0;
    bool isUnsigned = false;
    switch (rawType) {
    case kDataTypeU8:
        full = largest<u8>();
        isUnsigned = true;
        break;
    case kDataTypeI8:
        full = largest<i8>();
        break;
    case kDataTypeU16:
        full = largest<u16>();
        isUnsigned = true;
        break;
    case kDataTypeI16:
        full = largest<i16>();
        break;
    case kDataTypeU32:
        full = largest<u32>();
        isUnsigned = true;
        break;
    case kDataTypeI32:
        full = largest<i32>();
        break;
    // Other types keep full at 1.0, which gives m = range and b = 0. There is no status here to
    // report them with; the constructor does that when it gets no scaler.
    default:
        break;
    }
    if (isUnsigned) {
        // For u8 and a range of 10, half is 127.5: raw 0 maps to -10, 127.5 to 0 and 255 to 10.
        const f64 half = full / 2.0;
        m = range / half;
        b = -range;
    } else {
        // The positive maximum maps exactly to the range, so the most negative value lands
        // slightly beyond it: i16 -32768 gives -10.0003 for a range of 10.
        m = range / full;
        b = 0.0;
    }
}

tVoltsScalingStrategy::tVoltsScalingStrategy(tDataType rawType, u32 channelCount, f64 range,
                                             tStatus2& status)
    : tScalingStrategy(iScaler::kScaledF64)
{
    const u32 width = getDataTypeWidth(rawType);
    f64 m = 1.0;
    f64 b = 0.0;
    lineFor(rawType, range, m, b);
    for (u32 c = 0; c < channelCount && status.isNotFatal(); ++c) {
        // Channels lie next to each other in a record without gaps, so for i16 channel 2 is read
        // from byte 4.
        iScaler* leaf = tScalerFactory::createInputFormatChangingLinearScaler(rawType, 0, c * width,
                                                                              0, m, b, status);
        if (leaf == nullptr) {
            if (status.isNotFatal())
                raiseInvalidParameter(status, "tarn", __FILE__, __LINE__, "tVoltsScalingStrategy",
                                      "rawType");
            break;
        }
        _scalers.emplace_back(leaf, status);
        _channelIDs.push_back(c);
    }
    setChannelIDVtr(_channelIDs, status);
    setScalerVtr(_scalers, status);
}

tVoltsScalingStrategy::~tVoltsScalingStrategy() = default;

void tVoltsScalingStrategy::scaleSamples(u32 /*requestedCount*/, u32 /*alreadyTransferred*/,
                                         u32 sampleCount, const std::vector<void*>& rawBuffers,
                                         const std::vector<u32>& rawStrides,
                                         tStatus2& status) noexcept
{
    if (status.isFatal() || _destination == nullptr || rawBuffers.empty())
        return;
    const u32 channelCount = static_cast<u32>(_channelIDs.size());
    // The distance in bytes between two values of one channel in the destination, which holds
    // whole records.
    const u32 stride = channelCount * static_cast<u32>(sizeof(f64));
    std::vector<void*> buffers(rawBuffers);
    for (u32 c = 0; c < channelCount && status.isNotFatal(); ++c) {
        iScaler* scaler = _scalers[_channelIDs[c]].getScalerPtr();
        scaler->scale(_destination + c, stride, buffers.data(), rawStrides.data(), 0, sampleCount,
                      iScaler::kScaledF64, status);
    }
}
