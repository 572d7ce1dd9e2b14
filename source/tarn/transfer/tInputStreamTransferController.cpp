// The transfer controller over generic input streams.
#include "transfer/tInputStreamTransferController.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(tInputStreamTransferController);

namespace {

constexpr const char* kClassName = "tInputStreamTransferController";

} // namespace

tInputStreamTransferController::~tInputStreamTransferController() = default;

u64 tInputStreamTransferController::getCurrentSampleNumber(tStatus2& status) noexcept
{
    return status.isFatal() ? 0 : _currentSampleNumber;
}

u32 tInputStreamTransferController::getAvailableSamples(tStatus2& status) noexcept
{
    if (!_enterLock(status))
        return 0;
    u32 smallest = 0xFFFFFFFFu;
    for (iInputStream* stream : _streams) {
        const u32 available = stream->getAvailableSamples(status);
        smallest = available < smallest ? available : smallest;
    }
    _leaveLock(status);
    return smallest;
}

template <typename tDestination>
u32 tInputStreamTransferController::_readStreams(u32 count, const tDestination& destination,
                                                 bool masks, iScalingStrategy* strategy,
                                                 iStreamAttributes* attributes,
                                                 tStatus2& status) noexcept
{
    u32 smallest = count;
    for (u32 i = 0; i < _streams.size() && status.isNotFatal(); ++i) {
        u8* mask = masks ? _buildMask(i, *strategy, status) : nullptr;
        if (status.isFatal())
            return 0;
        const u32 delivered = _streams[i]->readSamples(smallest, _streamTimeoutMs(), destination(i),
                                                       mask, attributes, status);
        const u32 kept = _clampResult(delivered, smallest, status);
        smallest = kept < smallest ? kept : smallest;
    }
    return smallest;
}

u32 tInputStreamTransferController::readScaledSamples(u32 count, iScalingStrategy* strategy,
                                                      iStreamAttributes* attributes,
                                                      tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (strategy == nullptr) {
        TARN_RAISE_INVALID(status, kClassName, "strategy");
        return 0;
    }
    if (_streams.empty()) {
        TARN_RAISE_INVALID(status, kClassName, "streams");
        return 0;
    }
    _beginTransfer(status);
    _prepareRecordBuffer(count, status);
    u32 delivered = 0;
    if (status.isNotFatal()) {
        const std::vector<void*>& records = getRecordPointers();
        delivered = _readStreams(
            count, [&records](u32 i) { return static_cast<u8*>(records[i]); },
            getUseRecordMasks() != 0, strategy, attributes, status);
        strategy->scaleSamples(count, 0, delivered, records, getSampleSizes(), status);
    }
    _endTransfer(status);
    _currentSampleNumber += delivered;
    return delivered;
}

u32 tInputStreamTransferController::readRawSamples(u32 count, u8* destination,
                                                   iStreamAttributes* attributes,
                                                   tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (destination == nullptr) {
        TARN_RAISE_INVALID(status, kClassName, "destination");
        return 0;
    }
    if (_streams.empty()) {
        TARN_RAISE_INVALID(status, kClassName, "streams");
        return 0;
    }
    // Stream i at the sum of the earlier streams' sampleSize × count, in the address width.
    const std::vector<u32>& sizes = getSampleSizes();
    _beginTransfer(status);
    std::size_t offset = 0;
    u32 placed = 0;
    const u32 delivered = _readStreams(
        count,
        [&](u32 i) {
            for (; placed < i; ++placed)
                offset += std::size_t{sizes[placed]} * count;
            return destination + offset;
        },
        false, nullptr, attributes, status);
    _endTransfer(status);
    _currentSampleNumber += delivered;
    return delivered;
}

void tInputStreamTransferController::setStreams(const std::vector<iInputStream*>& streams,
                                                const std::vector<u32>& sampleSizes,
                                                u32 useRecordMasks, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    clearStreams();
    if (!_copyStreams(streams, sampleSizes, _streams, kClassName, status))
        return;
    _setSampleSizes(sampleSizes, status);
    if (status.isFatal()) {
        clearStreams();
        return;
    }
    _useRecordMasks = useRecordMasks;
}

void tInputStreamTransferController::clearStreams() noexcept
{
    _streams.clear();
    _clearSampleSizes();
    _useRecordMasks = 0;
    _currentSampleNumber = 0;
}

} // namespace nTARN100
