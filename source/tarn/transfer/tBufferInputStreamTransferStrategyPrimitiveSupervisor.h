// The transfer strategy primitive over buffered input streams: creates and wires the controller.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iBufferInputStream.h"
#include "tarn/streams/iBufferInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iInputTransferStrategy.h"
#include "transfer/tBufferInputStreamTransferController.h"
#include "transfer/tTransferStrategySupervisor.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

struct tBufferInputStreamTransferStrategyPrimitiveSupervisorTraits
{
    using tController = tBufferInputStreamTransferController;
    using tLinked = iBufferInputStreamPrimitiveSupervisor;
    using tStream = iBufferInputStream;
    using tView = iInputTransferStrategy;
    static constexpr const char* kClassName =
        "tBufferInputStreamTransferStrategyPrimitiveSupervisor";
    static constexpr u32 kResetControl = 0;

    static tStream* streamOf(tLinked& linked, tStatus2& status) noexcept
    {
        return linked.getBufferInputStreamPtr(status);
    }
    static void setStreams(tController& controller, const std::vector<tStream*>& streams,
                           const std::vector<u32>& sampleSizes, u32 useRecordMasks,
                           tStatus2& status) noexcept
    {
        static_cast<void>(useRecordMasks); // a buffered read hands out whole records
        controller.setStreams(streams, sampleSizes, status);
    }
    static void clearStreams(tController& controller) noexcept { controller.clearStreams(); }
};

// Created by the framework under "nTARN100::tBufferInputStreamTransferStrategyPrimitiveSupervisor"
// for tTransferStrategyPrimitiveSettings; the lifecycle and controls are those of
// tTransferStrategySupervisor. The streams are the
// linked iBufferInputStreamPrimitiveSupervisors' views; the sample number is the stream's own.
class TARN_EXPORT tBufferInputStreamTransferStrategyPrimitiveSupervisor final
    : public tTransferStrategySupervisor<
          tBufferInputStreamTransferStrategyPrimitiveSupervisorTraits>
{
    NBECK_IDENTITY(tBufferInputStreamTransferStrategyPrimitiveSupervisor,
                   ::nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tBufferInputStreamTransferStrategyPrimitiveSupervisor)

public:
    tBufferInputStreamTransferStrategyPrimitiveSupervisor() noexcept;
    ~tBufferInputStreamTransferStrategyPrimitiveSupervisor() override;
};

} // namespace nTARN100
