// The transfer controller of buffered input streams.
#include "transfer/tBufferInputStreamTransferController.h"

#include "fell/tArrayWriter.h"
#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Reads samples from the first of the configured streams and answers queries about them. Both
// reads check their arguments, wrap the target as a byte writeable (the scaling adapter or an
// array writer) and share _transfer, which makes one readSamples call at the stored read location.
// The queries take the lock instead, two of them through _enterFirst. setStreams has to succeed
// before a read can deliver anything.
NBECK_DEFINE_IDENTITY(tBufferInputStreamTransferController);

namespace {

constexpr const char* kClassName = "tBufferInputStreamTransferController";

} // namespace

tBufferInputStreamTransferController::~tBufferInputStreamTransferController() = default;

u32 tBufferInputStreamTransferController::_transfer(u32 count,
                                                    ::nFELL100::iWriteable<u8>& destination,
                                                    iStreamAttributes* attributes,
                                                    tStatus2& status) noexcept
{
    _beginTransfer(status);
    const u32 delivered =
        _streams[0]->readSamples(0, count, _readLocation, _readLocationOffset, _streamTimeoutMs(),
                                 &destination, attributes, status);
    // Runs whatever readSamples reported, so that begin and end stay paired.
    _endTransfer(status);
    return _clampResult(delivered, count, status);
}

u32 tBufferInputStreamTransferController::readScaledSamples(u32 count, iScalingStrategy* strategy,
                                                            iStreamAttributes* attributes,
                                                            tStatus2& status) noexcept
{
    // Has to come first: it also refuses an empty stream list, for which the index 0 used below
    // and in _transfer would not exist.
    if (_refusesTransfer(strategy, "strategy", _streams.empty(), kClassName, status))
        return 0;
    // One adapter serves all scaled reads, so it is set to this call's strategy, count and sample
    // size before the stream writes into it.
    _adapter.prepare(strategy, count, getSampleSizes()[0]);
    return _transfer(count, _adapter, attributes, status);
}

u32 tBufferInputStreamTransferController::readRawSamples(u32 count, u8* destination,
                                                         iStreamAttributes* attributes,
                                                         tStatus2& status) noexcept
{
    if (_refusesTransfer(destination, "destination", _streams.empty(), kClassName, status))
        return 0;
    // In 64 bits: a 32-bit product would silently end a large read early.
    const u64 room = u64{count} * getSampleSizes()[0];
    // With 4-byte samples a count of 0x3FFFFFFF needs 0xFFFFFFFC bytes and passes; 0x40000000
    // needs 0x100000000 and is refused before the stream is touched.
    if (room > 0xFFFFFFFFu) {
        TARN_RAISE_INVALID(status, kClassName, "count");
        return 0;
    }
    ::nFELL100::tArrayWriter<u8> array(destination, static_cast<u32>(room));
    return _transfer(count, array, attributes, status);
}

void tBufferInputStreamTransferController::setReadLocation(tReadLocation::tReference reference,
                                                           tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _readLocation = reference;
}

tReadLocation::tReference
tBufferInputStreamTransferController::getReadLocation(tStatus2& status) noexcept
{
    // The answer under a fatal status is a fixed value, not the stored setting, which starts as
    // the current read position.
    return status.isFatal() ? tReadLocation::kReadFromFirstSample : _readLocation;
}

void tBufferInputStreamTransferController::setReadLocationOffset(i32 offset,
                                                                 tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _readLocationOffset = offset;
}

i32 tBufferInputStreamTransferController::getReadLocationOffset(tStatus2& status) noexcept
{
    return status.isFatal() ? 0 : _readLocationOffset;
}

iBufferInputStream* tBufferInputStreamTransferController::_enterFirst(tStatus2& status) noexcept
{
    if (!_enterLock(status))
        return nullptr;
    if (_streams.empty()) {
        TARN_RAISE_INVALID(status, kClassName, "streams");
        // Null tells the callers that no lock is held, and they return without leaving it, so it
        // has to be left here.
        _leaveLock(status);
        return nullptr;
    }
    return _streams[0];
}

u64 tBufferInputStreamTransferController::getCurrentSampleNumber(tStatus2& status) noexcept
{
    iBufferInputStream* stream = _enterFirst(status);
    if (stream == nullptr)
        return 0;
    // Asks for the current read position explicitly; setReadLocation and the offset have no
    // influence on this number.
    const u64 number =
        stream->getSampleNumber(0, tReadLocation::kReadFromCurrentReadPosition, 0, status);
    _leaveLock(status);
    return number;
}

u64 tBufferInputStreamTransferController::getAcquiredSampleCount(tStatus2& status) noexcept
{
    iBufferInputStream* stream = _enterFirst(status);
    if (stream == nullptr)
        return 0;
    const u64 count = stream->getAcquiredSampleCount(status);
    _leaveLock(status);
    return count;
}

u32 tBufferInputStreamTransferController::getAvailableSamples(tStatus2& status) noexcept
{
    if (!_enterLock(status))
        return 0;
    // Starts at the maximum so that the first stream replaces it: 500, 120 and 300 available give
    // 120. An error from a stream does not end the loop, so the lock is left in one place.
    u32 smallest = 0xFFFFFFFFu;
    for (iBufferInputStream* stream : _streams) {
        const u32 available =
            stream->getAvailableSamples(0, _readLocation, _readLocationOffset, status);
        smallest = available < smallest ? available : smallest;
    }
    _leaveLock(status);
    return smallest;
}

void tBufferInputStreamTransferController::setStreams(
    const std::vector<iBufferInputStream*>& streams, const std::vector<u32>& sampleSizes,
    tStatus2& status) noexcept
{
    // A fatal status on entry keeps the present streams; only errors after this point leave the
    // controller empty.
    if (status.isFatal())
        return;
    clearStreams();
    if (!_copyStreams(streams, sampleSizes, _streams, kClassName, status))
        return;
    _adapter.reserve(status);
    if (!status.isFatal())
        _setSampleSizes(sampleSizes, status);
    // _streams is already filled when a later step fails. Clearing it keeps the rule the reads
    // rely on: a non-empty stream list has its sample sizes.
    if (status.isFatal())
        clearStreams();
}

void tBufferInputStreamTransferController::clearStreams() noexcept
{
    _streams.clear();
    // Qualified because the base method has the same name; a plain call would recurse.
    tInputStreamTransferController::clearStreams();
}

} // namespace nTARN100
