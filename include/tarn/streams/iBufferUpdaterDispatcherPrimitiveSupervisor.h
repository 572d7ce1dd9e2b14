// The supervisor of the partner that fills or drains a stream's buffer.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

// The supervisor of a stream's dispatcher: the partner primitive that fills an input stream's
// buffer (or drains an output stream's) and publishes its own position. The stream finds it at
// link by its runtime primitive ID and talks to it only through controls: 256 hands it the
// buffer description (tBufferDescriptionBlock) at reserveResource, 257 takes the buffer back at
// releaseResource (the stream then waits until the dispatcher has cleared both busy cells),
// and the stream forwards arm (1) and start (2). The simulated input device of the simulator
// library implements it.
class TARN_EXPORT iBufferUpdaterDispatcherPrimitiveSupervisor
    : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iBufferUpdaterDispatcherPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iBufferUpdaterDispatcherPrimitiveSupervisor)

public:
    // The codes a stream sends its dispatcher besides the lifecycle's.
    enum tDispatcherControlCode : u32 {
        kControlDescribeBuffer = 256, // in: the tBufferDescriptionBlock
        kControlReleaseBuffer = 257,  // the dispatcher stops using the buffer
    };

    ~iBufferUpdaterDispatcherPrimitiveSupervisor() override;
    // Implemented by the partner components; declared so that its table has its entry. Nothing
    // in this library calls it, and it has no contract of its own.
    virtual void dispatcherOperation1() = 0;
};

} // namespace nTARN100
