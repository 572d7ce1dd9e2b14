// The transfer controller over generic input streams.
#include "transfer/tInputStreamTransferController.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Reads the same number of samples from several input streams in one call, either as raw records
// into the caller's memory or through a staging buffer that a scaling strategy then converts. Both
// reads share _readStreams and differ in where a stream's records land and whether masks are used.
// Each adds what it delivered to a running sample number, which clearStreams, and so a setStreams
// that gets that far, puts back to 0. Streams and sample sizes are set as one unit, and a read
// needs both.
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

// destination is a callable from stream index to address, which lets the two reads share this code
// with different layouts. It is evaluated once for each stream call, as part of that call's
// arguments.
template <typename tDestination>
u32 tInputStreamTransferController::_readStreams(u32 count, const tDestination& destination,
                                                 bool masks, iScalingStrategy* strategy,
                                                 iStreamAttributes* attributes,
                                                 tStatus2& status) noexcept
{
    return _eachStream(
        _streams.size(), count, masks, strategy,
        [&](u32 i, u32 asked, u8* mask) {
            return _streams[i]->readSamples(asked, _streamTimeoutMs(), destination(i), mask,
                                            attributes, status);
        },
        status);
}

u32 tInputStreamTransferController::readScaledSamples(u32 count, iScalingStrategy* strategy,
                                                      iStreamAttributes* attributes,
                                                      tStatus2& status) noexcept
{
    if (_refusesTransfer(strategy, "strategy", _streams.empty(), kClassName, status))
        return 0;
    _beginTransfer(status);
    _prepareRecordBuffer(count, status);
    u32 delivered = 0;
    // A failed buffer preparation skips the streams and the strategy and leaves delivered at 0,
    // yet still reaches _endTransfer.
    if (status.isNotFatal()) {
        const std::vector<void*>& records = getRecordPointers();
        delivered = _readStreams(
            count, [&records](u32 i) { return static_cast<u8*>(records[i]); },
            getUseRecordMasks() != 0, strategy, attributes, status);
        // The strategy is called even when a stream failed, with that error already in status. It
        // gets both numbers: with 100 asked and 60 delivered, count stays 100 and delivered is 60.
        strategy->scaleSamples(count, 0, delivered, records, getSampleSizes(), status);
    }
    _endTransfer(status);
    // Advances even when scaling raised an error, because the streams have already handed out
    // these samples.
    _currentSampleNumber += delivered;
    return delivered;
}

u32 tInputStreamTransferController::readRawSamples(u32 count, u8* destination,
                                                   iStreamAttributes* attributes,
                                                   tStatus2& status) noexcept
{
    if (_refusesTransfer(destination, "destination", _streams.empty(), kClassName, status))
        return 0;
    // Stream i at the sum of the earlier streams' sampleSize × count, in the address width.
    const std::vector<u32>& sizes = getSampleSizes();
    _beginTransfer(status);
    std::size_t offset = 0;
    u32 placed = 0;
    const u32 delivered = _readStreams(
        count,
        [&](u32 i) {
            // offset and placed outlive each call, so the sum grows stream by stream and relies on
            // i rising. Sizes 2, 4 and 8 with count 100 give offsets 0, 200 and 600. Widening to
            // size_t before multiplying keeps the product from being cut to 32 bits where
            // addresses are wider.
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
    // Streams without sample sizes cannot be read, so the ones just copied are dropped again.
    if (status.isFatal()) {
        clearStreams();
        return;
    }
    // Stored last because clearStreams zeroes it; a failed call therefore leaves masks off.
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
