// The transfer strategy primitive over buffered output streams: creates and wires the controller.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iBufferOutputStream.h"
#include "tarn/streams/iBufferOutputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iOutputTransferStrategy.h"
#include "transfer/tBufferOutputStreamTransferController.h"
#include "transfer/tTransferStrategySupervisor.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

struct tBufferOutputStreamTransferStrategyPrimitiveSupervisorTraits
{
    using tController = tBufferOutputStreamTransferController;
    using tLinked = iBufferOutputStreamPrimitiveSupervisor;
    using tStream = iBufferOutputStream;
    using tView = iOutputTransferStrategy;
    static constexpr const char* kClassName =
        "tBufferOutputStreamTransferStrategyPrimitiveSupervisor";
    static constexpr u32 kResetControl = 0;

    static tStream* streamOf(tLinked& linked, tStatus2& status) noexcept
    {
        return linked.getBufferOutputStreamPtr(status);
    }
    static void setStreams(tController& controller, const std::vector<tStream*>& streams,
                           const std::vector<u32>& sampleSizes, u32 useRecordMasks,
                           tStatus2& status) noexcept
    {
        static_cast<void>(useRecordMasks); // a buffered write takes whole records
        controller.setStreams(streams, sampleSizes, status);
    }
    static void clearStreams(tController& controller) noexcept { controller.clearStreams(); }
};

// Created by the framework under "nTARN100::tBufferOutputStreamTransferStrategyPrimitiveSupervisor"
// for tTransferStrategyPrimitiveSettings; the lifecycle and controls are those of
// tTransferStrategySupervisor. The streams are the
// linked iBufferOutputStreamPrimitiveSupervisors' views; the sample number is the stream's own.
class TARN_EXPORT tBufferOutputStreamTransferStrategyPrimitiveSupervisor final
    : public tTransferStrategySupervisor<
          tBufferOutputStreamTransferStrategyPrimitiveSupervisorTraits>
{
    NBECK_IDENTITY(tBufferOutputStreamTransferStrategyPrimitiveSupervisor,
                   ::nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tBufferOutputStreamTransferStrategyPrimitiveSupervisor)

public:
    tBufferOutputStreamTransferStrategyPrimitiveSupervisor() noexcept;
    ~tBufferOutputStreamTransferStrategyPrimitiveSupervisor() override;
};

} // namespace nTARN100
