/*
 * Turns interleaved f64 volts into raw device records with one output scaler per channel. The
 * constructor inverts the line that tVoltsScalingStrategy::lineFor gives, fills the scaler and
 * channel lists in step and hands both to the base class. scaleSamples then walks the same lists,
 * so entry c of each belongs to channel c. setSource has to come before scaleSamples, which
 * otherwise returns with nothing written and the status unchanged.
 */
#include "tVoltsOutputScalingStrategy.h"

#include "scar/invalidParameter.h"
#include "tVoltsScalingStrategy.h"
#include "tarn/scaling/tScalerFactory.h"

using namespace nTARN100;

tVoltsOutputScalingStrategy::tVoltsOutputScalingStrategy(tDataType rawType, u32 channelCount,
                                                         f64 range, tStatus2& status)
    : tScalingStrategy(iScaler::kScaledF64)
{
    const u32 width = getDataTypeWidth(rawType);
    // The input line is v = raw * m + b; its inverse raw = v / m - b / m.
    f64 m = 1.0;
    f64 b = 0.0;
    tVoltsScalingStrategy::lineFor(rawType, range, m, b);
    // For u8 and a range of 10, m is 10 / 127.5 and b is -10, so slope is 12.75 and offset 127.5:
    // 0 V becomes 127.5 before rounding and 10 V becomes 255.
    const f64 slope = 1.0 / m;
    const f64 offset = -b / m;
    for (u32 c = 0; c < channelCount && status.isNotFatal(); ++c) {
        iScaler* leaf = tScalerFactory::createOutputFormatChangingLinearScaler(
            rawType, 0, c * width, 0, slope, offset, status);
        // A null scaler without a fatal status still has to become an error, or the strategy would
        // pass for complete with fewer scalers than channels.
        if (leaf == nullptr) {
            if (status.isNotFatal())
                raiseInvalidParameter(status, "tarn", __FILE__, __LINE__,
                                      "tVoltsOutputScalingStrategy", "rawType");
            break;
        }
        _scalers.emplace_back(leaf, status);
        _channelIDs.push_back(c);
    }
    setChannelIDVtr(_channelIDs, status);
    setScalerVtr(_scalers, status);
}

tVoltsOutputScalingStrategy::~tVoltsOutputScalingStrategy() = default;

void tVoltsOutputScalingStrategy::scaleSamples(u32 /*requestedCount*/, u32 /*alreadyTransferred*/,
                                               u32 sampleCount,
                                               const std::vector<void*>& rawBuffers,
                                               const std::vector<u32>& rawStrides,
                                               tStatus2& status) noexcept
{
    if (status.isFatal() || _source == nullptr || rawBuffers.empty() || rawStrides.empty())
        return;
    const u32 channelCount = static_cast<u32>(_channelIDs.size());
    // In bytes, a whole record of volts: with two channels it is 16, and channel 1 starts one f64
    // after channel 0.
    const u32 stride = channelCount * static_cast<u32>(sizeof(f64));
    std::vector<void*> buffers(rawBuffers);
    for (u32 c = 0; c < channelCount && status.isNotFatal(); ++c) {
        iScaler* scaler = _scalers[_channelIDs[c]].getScalerPtr();
        // The scaler only reads the scaled side of an output scaling.
        scaler->scale(_source + c, stride, buffers.data(), rawStrides.data(), 0, sampleCount,
                      iScaler::kScaledF64, status);
    }
}
