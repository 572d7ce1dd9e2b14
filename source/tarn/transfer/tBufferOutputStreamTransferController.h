// The transfer controller of buffered output streams: writes N samples raw, or scaled straight
// into the ring by the client's scaling strategy.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iBufferOutputStream.h"
#include "tarn/streams/iBufferOutputStreamTransferController.h"
#include "tarn/streams/tWriteLocation.h"
#include "transfer/tOutputStreamTransferController.h"
#include "transfer/tScalingStrategyAdapter.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

// The output twin of tBufferInputStreamTransferController, created by
// tBufferOutputStreamTransferStrategyPrimitiveSupervisor. A transfer writes the first stream
// only: one writeSamples (writer 0, count, the write location, the time-out) from the adapter
// (scaled: the strategy converts the client's values straight into every contiguous window of the
// ring) or from a tArrayReader<u8> over the caller's array of count × the first stream's sample
// size bytes (raw). The stream's errors pass through unchanged; a result above the request is
// clamped (-88711). Without streams, with a null strategy or source, or a raw room beyond
// 0xFFFFFFFF bytes, a write returns 0 with -50001.
//
// The queries run inside the runtime facade's lock (refused: 0 with -88702): getCurrentSampleNumber
// is the first stream's sample number at its current write position (-50001 without streams);
// getGeneratedSampleCount and getAvailableSamples take the smallest over all streams (the latter
// at the write location; 0xFFFFFFFF without streams, getGeneratedSampleCount 0 with -50001). A new
// controller writes at kWriteFromCurrentWritePosition, offset 0.
class TARN_EXPORT tBufferOutputStreamTransferController
    : public tOutputStreamTransferController,
      public virtual iBufferOutputStreamTransferController
{
    NBECK_IDENTITY(tBufferOutputStreamTransferController, tOutputStreamTransferController,
                   iBufferOutputStreamTransferController)

public:
    tBufferOutputStreamTransferController() noexcept = default;
    ~tBufferOutputStreamTransferController() override;

    u32 writeScaledSamples(u32 count, iScalingStrategy* strategy,
                           tStatus2& status) noexcept override;
    u32 writeRawSamples(u32 count, const u8* source, tStatus2& status) noexcept override;

    void setWriteLocation(tWriteLocation::tReference reference, tStatus2& status) noexcept override;
    tWriteLocation::tReference getWriteLocation(tStatus2& status) noexcept override;
    void setWriteLocationOffset(i32 offset, tStatus2& status) noexcept override;
    i32 getWriteLocationOffset(tStatus2& status) noexcept override;
    u64 getCurrentSampleNumber(tStatus2& status) noexcept override;
    u64 getGeneratedSampleCount(tStatus2& status) noexcept override;
    u32 getAvailableSamples(tStatus2& status) noexcept override;

    // As tBufferInputStreamTransferController::setStreams and clearStreams.
    void setStreams(const std::vector<iBufferOutputStream*>& streams,
                    const std::vector<u32>& sampleSizes, tStatus2& status) noexcept;
    void clearStreams() noexcept;

    const tScalingStrategyAdapter& getAdapter() const noexcept { return _adapter; }

private:
    u32 _transfer(u32 count, ::nFELL100::iReadable<u8>& source, tStatus2& status) noexcept;

    tScalingStrategyAdapter _adapter;
    tWriteLocation::tReference _writeLocation = tWriteLocation::kWriteFromCurrentWritePosition;
    i32 _writeLocationOffset = 0;
    std::vector<iBufferOutputStream*> _streams; // not owned
};

} // namespace nTARN100
