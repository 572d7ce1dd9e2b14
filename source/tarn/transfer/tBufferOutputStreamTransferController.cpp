// The transfer controller of buffered output streams.
#include "transfer/tBufferOutputStreamTransferController.h"

#include "fell/tArrayReader.h"
#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

// Writes client samples, raw or scaled, to the first buffered output stream and answers position
// and space queries over the stream list. Both write methods refuse bad arguments first, then
// present their data as a readable byte source and meet in _transfer, so the stream sees one kind
// of source either way. setStreams must succeed before a write, since it puts the stream list, the
// adapter and the sample sizes in place together. The write location and its offset are kept here
// and handed to the stream with each write.
NBECK_DEFINE_IDENTITY(tBufferOutputStreamTransferController);

namespace {

constexpr const char* kClassName = "tBufferOutputStreamTransferController";

} // namespace

tBufferOutputStreamTransferController::~tBufferOutputStreamTransferController() = default;

u32 tBufferOutputStreamTransferController::_transfer(u32 count, ::nFELL100::iReadable<u8>& source,
                                                     tStatus2& status) noexcept
{
    // _endTransfer runs whatever writeSamples did to status, so the pair stays balanced after a
    // stream error.
    _beginTransfer(status);
    const u32 written = _streams[0]->writeSamples(0, count, _writeLocation, _writeLocationOffset,
                                                  _streamTimeoutMs(), &source, status);
    _endTransfer(status);
    // A stream that reports 120 for a request of 100 yields 100 here, so a caller can advance its
    // data by the result without passing the end.
    return _clampResult(written, count, status);
}

u32 tBufferOutputStreamTransferController::writeScaledSamples(u32 count, iScalingStrategy* strategy,
                                                              tStatus2& status) noexcept
{
    if (_refusesTransfer(strategy, "strategy", _streams.empty(), kClassName, status))
        return 0;
    // Index 0 exists because the refusal above covers an empty stream list, and setStreams takes
    // one sample size per stream.
    _adapter.prepare(strategy, count, getSampleSizes()[0]);
    return _transfer(count, _adapter, status);
}

u32 tBufferOutputStreamTransferController::writeRawSamples(u32 count, const u8* source,
                                                           tStatus2& status) noexcept
{
    if (_refusesTransfer(source, "source", _streams.empty(), kClassName, status))
        return 0;
    // The product is formed in 64 bits because the array reader gets a u32 length: 0x20000000
    // records of 8 bytes make 0x100000000, which is refused here but would wrap to 0 in 32 bits.
    const u64 room = u64{count} * getSampleSizes()[0];
    if (room > 0xFFFFFFFFu) {
        TARN_RAISE_INVALID(status, kClassName, "count");
        return 0;
    }
    ::nFELL100::tArrayReader<u8> array(source, static_cast<u32>(room));
    return _transfer(count, array, status);
}

void tBufferOutputStreamTransferController::setWriteLocation(tWriteLocation::tReference reference,
                                                             tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _writeLocation = reference;
}

tWriteLocation::tReference
tBufferOutputStreamTransferController::getWriteLocation(tStatus2& status) noexcept
{
    return status.isFatal() ? tWriteLocation::kWriteFromCurrentWritePosition : _writeLocation;
}

void tBufferOutputStreamTransferController::setWriteLocationOffset(i32 offset,
                                                                   tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _writeLocationOffset = offset;
}

i32 tBufferOutputStreamTransferController::getWriteLocationOffset(tStatus2& status) noexcept
{
    return status.isFatal() ? 0 : _writeLocationOffset;
}

u64 tBufferOutputStreamTransferController::getCurrentSampleNumber(tStatus2& status) noexcept
{
    if (!_enterLock(status))
        return 0;
    u64 number = 0;
    // The stream itself is asked because _transfer adds nothing to the base class's running count.
    // The query names the current write position with offset 0, so the location a client has set
    // does not shift the answer.
    if (_streams.empty())
        TARN_RAISE_INVALID(status, kClassName, "streams");
    else
        number = _streams[0]->getSampleNumber(0, tWriteLocation::kWriteFromCurrentWritePosition, 0,
                                              status);
    _leaveLock(status);
    return number;
}

u64 tBufferOutputStreamTransferController::getGeneratedSampleCount(tStatus2& status) noexcept
{
    if (!_enterLock(status))
        return 0;
    u64 smallest = 0;
    if (_streams.empty()) {
        TARN_RAISE_INVALID(status, kClassName, "streams");
    } else {
        // Starting at the largest u64 lets the first stream's count replace it; streams at 500 and
        // 480 give 480.
        smallest = ~u64{0};
        for (iBufferOutputStream* stream : _streams) {
            const u64 generated = stream->getGeneratedSampleCount(0, status);
            smallest = generated < smallest ? generated : smallest;
        }
    }
    _leaveLock(status);
    return smallest;
}

u32 tBufferOutputStreamTransferController::getAvailableSamples(tStatus2& status) noexcept
{
    if (!_enterLock(status))
        return 0;
    u32 smallest = 0xFFFFFFFFu;
    for (iBufferOutputStream* stream : _streams) {
        const u32 available =
            stream->getAvailableSamples(0, _writeLocation, _writeLocationOffset, status);
        smallest = available < smallest ? available : smallest;
    }
    _leaveLock(status);
    return smallest;
}

void tBufferOutputStreamTransferController::setStreams(
    const std::vector<iBufferOutputStream*>& streams, const std::vector<u32>& sampleSizes,
    tStatus2& status) noexcept
{
    // An earlier fatal status leaves the present streams in place; past this point the old set is
    // gone even if the new one fails.
    if (status.isFatal())
        return;
    clearStreams();
    if (!_copyStreams(streams, sampleSizes, _streams, kClassName, status))
        return;
    _adapter.reserve(status);
    if (!status.isFatal())
        _setSampleSizes(sampleSizes, status);
    // A failure in the adapter or the sample sizes drops the streams just copied, so later writes
    // are refused instead of running half configured.
    if (status.isFatal())
        clearStreams();
}

void tBufferOutputStreamTransferController::clearStreams() noexcept
{
    // This list is separate from the base class's own _streams, so both are cleared; the base call
    // also drops the sample sizes, the mask setting and the sample number.
    _streams.clear();
    tOutputStreamTransferController::clearStreams();
}

} // namespace nTARN100
