// The transfer strategy primitive over generic input streams: creates and wires the controller.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iInputStream.h"
#include "tarn/streams/iInputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iInputTransferStrategy.h"
#include "transfer/tInputStreamTransferController.h"
#include "transfer/tTransferStrategySupervisor.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

struct tInputStreamTransferStrategyPrimitiveSupervisorTraits
{
    using tController = tInputStreamTransferController;
    using tLinked = iInputStreamPrimitiveSupervisor;
    using tStream = iInputStream;
    using tView = iInputTransferStrategy;
    static constexpr const char* kClassName = "tInputStreamTransferStrategyPrimitiveSupervisor";
    static constexpr u32 kResetControl = 2;

    static tStream* streamOf(tLinked& linked, tStatus2& status) noexcept
    {
        return linked.getInputStreamPtr(status);
    }
    static void setStreams(tController& controller, const std::vector<tStream*>& streams,
                           const std::vector<u32>& sampleSizes, u32 useRecordMasks,
                           tStatus2& status) noexcept
    {
        controller.setStreams(streams, sampleSizes, useRecordMasks, status);
    }
    static void clearStreams(tController& controller) noexcept { controller.clearStreams(); }
};

// Created by the framework under "nTARN100::tInputStreamTransferStrategyPrimitiveSupervisor" for
// tTransferStrategyPrimitiveSettings; the lifecycle and controls are those of
// tTransferStrategySupervisor. The streams are the
// linked iInputStreamPrimitiveSupervisors' views; start (control 2) resets the sample number.
class TARN_EXPORT tInputStreamTransferStrategyPrimitiveSupervisor final
    : public tTransferStrategySupervisor<tInputStreamTransferStrategyPrimitiveSupervisorTraits>
{
    NBECK_IDENTITY(tInputStreamTransferStrategyPrimitiveSupervisor,
                   ::nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tInputStreamTransferStrategyPrimitiveSupervisor)

public:
    tInputStreamTransferStrategyPrimitiveSupervisor() noexcept;
    ~tInputStreamTransferStrategyPrimitiveSupervisor() override;
};

} // namespace nTARN100
