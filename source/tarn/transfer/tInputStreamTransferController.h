// The transfer controller over generic input streams: reads N samples of every stream at once.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/iInputStreamControllerSampleNumber.h"
#include "tarn/streams/iInputStreamTransferController.h"
#include "tarn/streams/iInputTransferStrategy.h"
#include "transfer/tTransferController.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

// Created and wired by tInputStreamTransferStrategyPrimitiveSupervisor. A read asks each stream
// in turn for the same samples: stream 0 for count, every later one for the smallest number an
// earlier stream delivered; the result is that smallest number, and a stream that fails ends the
// loop (the streams after it are not called, its error passes through unchanged). A stream that
// reports more than it was asked for is clamped to the request (-88711).
//
// Raw layout: the destination holds count records of every stream, stream after stream; stream
// i's records start at the sum of sampleSize(j) × count over the streams j before it, whatever
// those delivered, so that a client finds each stream's records at a fixed place. The destination
// must be that large (count × the sum of the sample sizes bytes).
//
// Scaled reads stage the records of all streams in the record buffer (tTransferController) and
// hand them to the strategy's scaleSamples in one call, (count, 0, delivered, record pointers,
// sample sizes); with record masks on, each stream's mask is rebuilt (zeroed, then the strategy's
// setMask) before every read and passed to the stream.
//
// Without streams (before linkResource, after unlinkResource) a read returns 0 with -50001 and
// leaves the sample number; so does a null strategy or destination. getCurrentSampleNumber is
// the sum of the results of every read since the last reset. The class names
// iInputStreamControllerSampleNumber as its first base (see there); the views are virtual bases,
// so that every view of one controller casts to every other.
class TARN_EXPORT tInputStreamTransferController : public iInputStreamControllerSampleNumber,
                                                   public tTransferController,
                                                   public virtual iInputStreamTransferController,
                                                   public virtual iInputTransferStrategy
{
    NBECK_IDENTITY(tInputStreamTransferController, iInputStreamControllerSampleNumber,
                   tTransferController, iInputStreamTransferController, iInputTransferStrategy)

public:
    tInputStreamTransferController() noexcept = default;
    ~tInputStreamTransferController() override;

    // iInputStreamControllerSampleNumber.
    u64 getCurrentSampleNumber(tStatus2& status) noexcept override;
    // The smallest getAvailableSamples over the streams (every stream is asked), 0xFFFFFFFF
    // without streams; inside the runtime facade's lock (refused: 0 with -88702).
    u32 getAvailableSamples(tStatus2& status) noexcept override;
    u32 readScaledSamples(u32 count, iScalingStrategy* strategy, iStreamAttributes* attributes,
                          tStatus2& status) noexcept override;
    u32 readRawSamples(u32 count, u8* destination, iStreamAttributes* attributes,
                       tStatus2& status) noexcept override;

    // Configuration by the supervisor. setStreams replaces the streams and sample sizes (-50001
    // when the lists differ in length or a stream is null, -50352 without memory; the controller
    // is left without streams after an error). clearStreams forgets them and resets the sample
    // number.
    void setStreams(const std::vector<iInputStream*>& streams, const std::vector<u32>& sampleSizes,
                    u32 useRecordMasks, tStatus2& status) noexcept;
    void clearStreams() noexcept;
    void resetSampleNumber() noexcept { _currentSampleNumber = 0; }
    u32 getUseRecordMasks() const noexcept { return _useRecordMasks; }

private:
    // The transfer shared by both reads: stream i into destination(i); returns the delivered
    // count.
    template <typename tDestination>
    u32 _readStreams(u32 count, const tDestination& destination, bool masks,
                     iScalingStrategy* strategy, iStreamAttributes* attributes,
                     tStatus2& status) noexcept;

    std::vector<iInputStream*> _streams; // not owned
    u32 _useRecordMasks = 0;
    u64 _currentSampleNumber = 0;
};

} // namespace nTARN100
