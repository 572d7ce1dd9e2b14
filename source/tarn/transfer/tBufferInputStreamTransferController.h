// The transfer controller of buffered input streams: reads N samples raw, or scaled straight out
// of the ring into the client's scaling strategy.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iBufferInputStreamTransferController.h"
#include "tarn/streams/tReadLocation.h"
#include "transfer/tInputStreamTransferController.h"
#include "transfer/tScalingStrategyAdapter.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

// Created and wired by tBufferInputStreamTransferStrategyPrimitiveSupervisor. It replaces the
// transfers and queries of tInputStreamTransferController and keeps the rest (time-out, sample
// sizes, lock); it inherits that class's first base, iInputStreamControllerSampleNumber.
//
// A transfer reads the first stream only: one readSamples (reader 0, count, the read location,
// the time-out) into the adapter (scaled: every contiguous window of the ring goes to the
// strategy's scaleSamples, no copy) or into a tArrayWriter<u8> over the caller's array of
// count × the first stream's sample size bytes (raw; 88800 when the stream would deliver more).
// The stream's errors pass through unchanged; a result above the request is clamped (-88711).
// Without streams, or with a null strategy or destination, or a raw room beyond 0xFFFFFFFF bytes,
// a read returns 0 with -50001. The transfers take no lock of the controller: the stream
// brackets its own operation with its synchronizer.
//
// The queries (getCurrentSampleNumber, getAcquiredSampleCount, getAvailableSamples) run inside
// the runtime facade's lock (refused: 0 with -88702); the first two ask the first stream (-50001
// without streams), getAvailableSamples takes the smallest over all streams at the read location
// (0xFFFFFFFF without streams). A new controller reads from kReadFromCurrentReadPosition, offset
// 0.
class TARN_EXPORT tBufferInputStreamTransferController
    : public tInputStreamTransferController,
      public virtual iBufferInputStreamTransferController
{
    NBECK_IDENTITY(tBufferInputStreamTransferController, tInputStreamTransferController,
                   iBufferInputStreamTransferController)

public:
    tBufferInputStreamTransferController() noexcept = default;
    ~tBufferInputStreamTransferController() override;

    u32 readScaledSamples(u32 count, iScalingStrategy* strategy, iStreamAttributes* attributes,
                          tStatus2& status) noexcept override;
    u32 readRawSamples(u32 count, u8* destination, iStreamAttributes* attributes,
                       tStatus2& status) noexcept override;

    void setReadLocation(tReadLocation::tReference reference, tStatus2& status) noexcept override;
    tReadLocation::tReference getReadLocation(tStatus2& status) noexcept override;
    void setReadLocationOffset(i32 offset, tStatus2& status) noexcept override;
    i32 getReadLocationOffset(tStatus2& status) noexcept override;
    // The first stream's sample number at its current read position.
    u64 getCurrentSampleNumber(tStatus2& status) noexcept override;
    u64 getAcquiredSampleCount(tStatus2& status) noexcept override;
    u32 getAvailableSamples(tStatus2& status) noexcept override;

    // Configuration by the supervisor. setStreams replaces the streams and sample sizes: -50001
    // when the lists differ in length, a stream is null, or a sample size differs from its
    // stream's record size (the adapter's stride must be the record the ring holds); -50352
    // without memory. The controller is left without streams after an error.
    void setStreams(const std::vector<iBufferInputStream*>& streams,
                    const std::vector<u32>& sampleSizes, tStatus2& status) noexcept;
    void clearStreams() noexcept;

    const tScalingStrategyAdapter& getAdapter() const noexcept { return _adapter; }

private:
    u32 _transfer(u32 count, ::nFELL100::iWriteable<u8>& destination, iStreamAttributes* attributes,
                  tStatus2& status) noexcept;
    // The first stream inside the lock, or null (with the status) when the lock was refused or
    // there is none; a stream returned must be left with _leaveLock.
    iBufferInputStream* _enterFirst(tStatus2& status) noexcept;

    tScalingStrategyAdapter _adapter;
    tReadLocation::tReference _readLocation = tReadLocation::kReadFromCurrentReadPosition;
    i32 _readLocationOffset = 0;
    std::vector<iBufferInputStream*> _streams; // not owned
};

} // namespace nTARN100
