// The output scaling primitive: writes through a client's transfer controller under the runtime
// lock, installing its own scaler list into the client's strategy for scaled writes.
#pragma once

#include "cairn/iRuntimeFacade.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/scaling/iOutputScalingPrimitive.h"
#include "tarn/scaling/tScaler.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

// Lives only inside its supervisor (tScalingPrimitiveSupervisor), which copies the settings'
// scaler list into it and hands it the runtime facade at deployment. The operations are those of
// iOutputScalingPrimitive.
class TARN_EXPORT tOutputScalingPrimitive final : public iOutputScalingPrimitive
{
public:
    using tInterface = iOutputScalingPrimitive;
    static constexpr const char* kClassName = "tOutputScalingPrimitive";

    tOutputScalingPrimitive() noexcept;
    ~tOutputScalingPrimitive() override;
    tOutputScalingPrimitive(const tOutputScalingPrimitive&) = delete;
    tOutputScalingPrimitive& operator=(const tOutputScalingPrimitive&) = delete;

    u32 lockedTransfer(u32 count, iOutputTransferStrategy* transfer, const u8* source,
                       tStatus2& status) noexcept override;
    u32 scaledTransfer(u32 count, iOutputTransferStrategy* transfer, iScalingStrategy* strategy,
                       tStatus2& status) noexcept override;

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
