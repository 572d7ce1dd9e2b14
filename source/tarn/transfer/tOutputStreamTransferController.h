// The transfer controller over generic output streams: writes N samples of every stream at once.
#pragma once

#include "beck/classIdentity.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iOutputStream.h"
#include "tarn/streams/iOutputStreamControllerSampleNumber.h"
#include "tarn/streams/iOutputStreamTransferController.h"
#include "tarn/streams/iOutputTransferStrategy.h"
#include "transfer/tTransferController.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

// The output twin of tInputStreamTransferController, created by
// tOutputStreamTransferStrategyPrimitiveSupervisor. A write gives each stream in turn the same
// samples: stream 0 count, every later one the smallest number an earlier stream accepted; the
// result is that smallest number, a failing stream ends the loop with its error unchanged, and a
// stream that reports more than it was given is clamped (-88711).
//
// Raw layout: the source holds count records of every stream, stream after stream; stream i's
// records start at the sum of sampleSize(j) × count over the streams j before it.
//
// writeScaledSamples first has the strategy fill the record buffer (scaleSamples with count as
// both the requested and the available count), then writes the records; when the scaling fails,
// nothing is written and the result is 0. Record masks as on the input side.
//
// Without streams, or with a null strategy or source, a write returns 0 with -50001 and leaves
// the sample number. The class names iOutputStreamControllerSampleNumber as its first base; the
// views are virtual bases.
class TARN_EXPORT tOutputStreamTransferController : public iOutputStreamControllerSampleNumber,
                                                    public tTransferController,
                                                    public virtual iOutputStreamTransferController,
                                                    public virtual iOutputTransferStrategy
{
    NBECK_IDENTITY(tOutputStreamTransferController, iOutputStreamControllerSampleNumber,
                   tTransferController, iOutputStreamTransferController, iOutputTransferStrategy)

public:
    tOutputStreamTransferController() noexcept = default;
    ~tOutputStreamTransferController() override;

    // iOutputStreamControllerSampleNumber: the sum of the results of every write since the last
    // reset.
    u64 getCurrentSampleNumber(tStatus2& status) noexcept override;
    // The smallest room over the streams (every stream is asked), 0xFFFFFFFF without streams;
    // inside the runtime facade's lock (refused: 0 with -88702).
    u32 getAvailableSamples(tStatus2& status) noexcept override;
    u32 writeScaledSamples(u32 count, iScalingStrategy* strategy,
                           tStatus2& status) noexcept override;
    u32 writeRawSamples(u32 count, const u8* source, tStatus2& status) noexcept override;

    // As tInputStreamTransferController::setStreams and clearStreams.
    void setStreams(const std::vector<iOutputStream*>& streams, const std::vector<u32>& sampleSizes,
                    u32 useRecordMasks, tStatus2& status) noexcept;
    void clearStreams() noexcept;
    void resetSampleNumber() noexcept { _currentSampleNumber = 0; }
    u32 getUseRecordMasks() const noexcept { return _useRecordMasks; }

private:
    template <typename tSource>
    u32 _writeStreams(u32 count, const tSource& source, bool masks, iScalingStrategy* strategy,
                      tStatus2& status) noexcept;

    std::vector<iOutputStream*> _streams; // not owned
    u32 _useRecordMasks = 0;
    u64 _currentSampleNumber = 0;
};

} // namespace nTARN100
