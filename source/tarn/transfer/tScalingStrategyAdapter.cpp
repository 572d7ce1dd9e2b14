// The adapter between a buffered stream's ring windows and the client's scaling strategy.
#include "transfer/tScalingStrategyAdapter.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Turns byte windows into scaleSamples calls. reserve must have succeeded and prepare must have
// named a strategy before a window arrives, otherwise the window is answered with 0. write and
// read both end in _hand, which keeps a running sample offset, so the windows of one transfer have
// to arrive in sample order.
tScalingStrategyAdapter::~tScalingStrategyAdapter() = default;

void tScalingStrategyAdapter::reserve(tStatus2& status) noexcept
{
    if (status.isFatal() || isReserved())
        return;
    try {
        _rawBuffers.assign(1, nullptr);
        _rawStrides.assign(1, _stride);
    } catch (const std::bad_alloc&) {
        // Both lists go, because isReserved looks at _rawBuffers alone and must not report true
        // when only the stride list failed.
        _rawBuffers.clear();
        _rawStrides.clear();
        TARN_RAISE(status, kStatusOutOfMemory);
    }
}

void tScalingStrategyAdapter::prepare(iScalingStrategy* strategy, u32 requestedCount,
                                      u32 stride) noexcept
{
    _strategy = strategy;
    _requested = requestedCount;
    _transferred = 0;
    // _hand divides by the stride, so 0 is replaced by 1.
    _stride = stride == 0 ? 1 : stride;
    if (isReserved()) {
        _rawBuffers[0] = nullptr;
        _rawStrides[0] = _stride;
    }
}

u32 tScalingStrategyAdapter::_hand(u8* p, u32 n, tStatus2& status) noexcept
{
    if (status.isFatal() || p == nullptr || _strategy == nullptr || !isReserved())
        return 0;
    // Rounds down to whole records: 10 bytes at stride 4 are 2 samples, the result is 8, and the
    // last 2 bytes are not taken.
    const u32 samples = n / _stride;
    if (samples == 0)
        return 0;
    _rawBuffers[0] = p;
    // The offset is passed before it advances: windows of 60 and 40 samples in a request of 100
    // get offsets 0 and 60.
    _strategy->scaleSamples(_requested, _transferred, samples, _rawBuffers, _rawStrides, status);
    _rawBuffers[0] = nullptr;
    _transferred += samples;
    return samples * _stride;
}

u32 tScalingStrategyAdapter::write(const u8* p, u32 n, tStatus2& status) noexcept
{
    // The strategy's raw buffer list is a list of mutable pointers; on input it only reads.
    return _hand(const_cast<u8*>(p), n, status);
}

bool tScalingStrategyAdapter::writeOne(const u8& /*value*/, tStatus2& /*status*/) noexcept
{
    return false;
}

void tScalingStrategyAdapter::flush(tStatus2& /*status*/) noexcept {}

u32 tScalingStrategyAdapter::space(tStatus2& status) noexcept
{
    return status.isFatal() ? 0 : kUnlimitedSpace;
}

void tScalingStrategyAdapter::reset(tStatus2& /*status*/) noexcept {}

u32 tScalingStrategyAdapter::read(u8* p, u32 n, tStatus2& status) noexcept
{
    return _hand(p, n, status);
}

bool tScalingStrategyAdapter::readOne(u8& /*value*/, tStatus2& /*status*/) noexcept
{
    return false;
}

u32 tScalingStrategyAdapter::skip(u32 /*n*/, tStatus2& /*status*/) noexcept
{
    return 0;
}

u32 tScalingStrategyAdapter::available(tStatus2& status) noexcept
{
    return status.isFatal() ? 0 : kUnlimitedSpace;
}

} // namespace nTARN100
