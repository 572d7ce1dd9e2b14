// The transfer controller over generic output streams.
#include "transfer/tOutputStreamTransferController.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Writes the same number of samples to several output streams in one call. A raw write takes the
// records from the caller's memory, laid out stream after stream; a scaled write has the strategy
// fill the record buffer first and sends from there. Both go through _writeStreams and add the
// result to a running sample number. The buffered controller derives from this class with its own
// stream list and its own writes, and relies on clearStreams here to drop the sample sizes.
NBECK_DEFINE_IDENTITY(tOutputStreamTransferController);

namespace {

constexpr const char* kClassName = "tOutputStreamTransferController";

} // namespace

tOutputStreamTransferController::~tOutputStreamTransferController() = default;

u64 tOutputStreamTransferController::getCurrentSampleNumber(tStatus2& status) noexcept
{
    return status.isFatal() ? 0 : _currentSampleNumber;
}

u32 tOutputStreamTransferController::getAvailableSamples(tStatus2& status) noexcept
{
    if (!_enterLock(status))
        return 0;
    // Without streams this start value is the answer and no error is raised; with 300 and 120
    // available the result is 120.
    u32 smallest = 0xFFFFFFFFu;
    for (iOutputStream* stream : _streams) {
        const u32 available = stream->getAvailableSamples(status);
        smallest = available < smallest ? available : smallest;
    }
    _leaveLock(status);
    return smallest;
}

// source maps a stream index to the first of that stream's records, read-only. The mask comes from
// _eachStream and is forwarded as it is.
template <typename tSource>
u32 tOutputStreamTransferController::_writeStreams(u32 count, const tSource& source, bool masks,
                                                   iScalingStrategy* strategy,
                                                   tStatus2& status) noexcept
{
    return _eachStream(
        _streams.size(), count, masks, strategy,
        [&](u32 i, u32 asked, u8* mask) {
            return _streams[i]->writeSamples(asked, _streamTimeoutMs(), source(i), mask, status);
        },
        status);
}

u32 tOutputStreamTransferController::writeScaledSamples(u32 count, iScalingStrategy* strategy,
                                                        tStatus2& status) noexcept
{
    if (_refusesTransfer(strategy, "strategy", _streams.empty(), kClassName, status))
        return 0;
    _beginTransfer(status);
    _prepareRecordBuffer(count, status);
    u32 written = 0;
    if (status.isNotFatal()) {
        const std::vector<void*>& records = getRecordPointers();
        // Scaling comes before any stream call, the reverse of a read, and covers the full count
        // because how many samples the streams will take is not known yet.
        strategy->scaleSamples(count, 0, count, records, getSampleSizes(), status);
        // Records the strategy failed to fill are never written.
        if (status.isNotFatal())
            written = _writeStreams(
                count, [&records](u32 i) { return static_cast<const u8*>(records[i]); },
                getUseRecordMasks() != 0, strategy, status);
    }
    _endTransfer(status);
    // Stays unchanged when preparation or scaling failed, as written is then still 0.
    _currentSampleNumber += written;
    return written;
}

u32 tOutputStreamTransferController::writeRawSamples(u32 count, const u8* source,
                                                     tStatus2& status) noexcept
{
    if (_refusesTransfer(source, "source", _streams.empty(), kClassName, status))
        return 0;
    const std::vector<u32>& sizes = getSampleSizes();
    _beginTransfer(status);
    std::size_t offset = 0;
    u32 placed = 0;
    const u32 written = _writeStreams(
        count,
        [&](u32 i) {
            // Uses count, not the number a stream was asked for, so the layout alone fixes each
            // stream's place: sizes 4, 2 and 4 with count 50 start at 0, 200 and 300. The loop
            // adds only the streams passed since the last call, which needs i to rise.
            for (; placed < i; ++placed)
                offset += std::size_t{sizes[placed]} * count;
            return source + offset;
        },
        false, nullptr, status);
    _endTransfer(status);
    _currentSampleNumber += written;
    return written;
}

void tOutputStreamTransferController::setStreams(const std::vector<iOutputStream*>& streams,
                                                 const std::vector<u32>& sampleSizes,
                                                 u32 useRecordMasks, tStatus2& status) noexcept
{
    // Returning before clearStreams keeps the present streams when the caller arrives with an
    // error.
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

void tOutputStreamTransferController::clearStreams() noexcept
{
    _streams.clear();
    _clearSampleSizes();
    _useRecordMasks = 0;
    // setStreams comes through here too, so rewiring restarts the sample number at 0.
    _currentSampleNumber = 0;
}

} // namespace nTARN100
