// The transfer strategy primitive over generic output streams: creates and wires the controller.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iOutputStream.h"
#include "tarn/streams/iOutputStreamPrimitiveSupervisor.h"
#include "tarn/streams/iOutputTransferStrategy.h"
#include "transfer/tOutputStreamTransferController.h"
#include "transfer/tTransferStrategySupervisor.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

struct tOutputStreamTransferStrategyPrimitiveSupervisorTraits
{
    using tController = tOutputStreamTransferController;
    using tLinked = iOutputStreamPrimitiveSupervisor;
    using tStream = iOutputStream;
    using tView = iOutputTransferStrategy;
    static constexpr const char* kClassName = "tOutputStreamTransferStrategyPrimitiveSupervisor";
    static constexpr u32 kResetControl = 3;

    static tStream* streamOf(tLinked& linked, tStatus2& status) noexcept
    {
        return linked.getOutputStreamPtr(status);
    }
    static void setStreams(tController& controller, const std::vector<tStream*>& streams,
                           const std::vector<u32>& sampleSizes, u32 useRecordMasks,
                           tStatus2& status) noexcept
    {
        controller.setStreams(streams, sampleSizes, useRecordMasks, status);
    }
    static void clearStreams(tController& controller) noexcept { controller.clearStreams(); }
};

// Created by the framework under "nTARN100::tOutputStreamTransferStrategyPrimitiveSupervisor" for
// tTransferStrategyPrimitiveSettings; the lifecycle and controls are those of
// tTransferStrategySupervisor. The streams are the
// linked iOutputStreamPrimitiveSupervisors' views; stop (control 3) resets the sample number.
class TARN_EXPORT tOutputStreamTransferStrategyPrimitiveSupervisor final
    : public tTransferStrategySupervisor<tOutputStreamTransferStrategyPrimitiveSupervisorTraits>
{
    NBECK_IDENTITY(tOutputStreamTransferStrategyPrimitiveSupervisor,
                   ::nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tOutputStreamTransferStrategyPrimitiveSupervisor)

public:
    tOutputStreamTransferStrategyPrimitiveSupervisor() noexcept;
    ~tOutputStreamTransferStrategyPrimitiveSupervisor() override;
};

} // namespace nTARN100
