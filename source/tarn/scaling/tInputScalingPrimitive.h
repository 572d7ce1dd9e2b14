// The input scaling primitive: reads through a client's transfer controller under the runtime
// lock, installing its own scaler list into the client's strategy for scaled reads.
#pragma once

#include "cairn/iRuntimeFacade.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/scaling/iInputScalingPrimitive.h"
#include "tarn/scaling/tScaler.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

// Lives only inside its supervisor (tScalingPrimitiveSupervisor), which copies the settings'
// scaler list into it and hands it the runtime facade at deployment. The operations are those of
// iInputScalingPrimitive.
class TARN_EXPORT tInputScalingPrimitive final : public iInputScalingPrimitive
{
public:
    using tInterface = iInputScalingPrimitive;
    static constexpr const char* kClassName = "tInputScalingPrimitive";

    tInputScalingPrimitive() noexcept;
    ~tInputScalingPrimitive() override;
    tInputScalingPrimitive(const tInputScalingPrimitive&) = delete;
    tInputScalingPrimitive& operator=(const tInputScalingPrimitive&) = delete;

    u32 lockedTransfer(u32 count, iInputTransferStrategy* transfer, u8* destination,
                       iStreamAttributes* attributes, tStatus2& status) noexcept override;
    u32 scaledTransfer(u32 count, iInputTransferStrategy* transfer, iScalingStrategy* strategy,
                       iStreamAttributes* attributes, tStatus2& status) noexcept override;

    // The deployment's part: the facade whose lock the operations take (null: none yet), and the
    // scalers (takes the list's contents over, leaving it with the previous ones).
    void setFacade(::nGILL100::iRuntimeFacade* facade) noexcept { _facade = facade; }
    void swapScalerVtr(std::vector<tScaler>& scalers) noexcept { _scalerVtr.swap(scalers); }
    const std::vector<tScaler>& getScalerVtr() const noexcept { return _scalerVtr; }
    ::nGILL100::iRuntimeFacade* getFacade() const noexcept { return _facade; }

private:
    std::vector<tScaler> _scalerVtr;
    ::nGILL100::iRuntimeFacade* _facade = nullptr; // not owned
};

} // namespace nTARN100
