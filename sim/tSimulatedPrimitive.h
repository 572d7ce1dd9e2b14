// The lifecycle that every simulated partner shares: settings applied at deploy, and nothing to
// reserve, link, release or cancel of its own.
#pragma once

#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"

namespace nTARNSIM100 {

// tInterface is the primitive supervisor interface the partner implements. A simulated partner
// owns no resource: a device works in the stream's buffer, which the stream gives it with
// control 256 and takes back with 257, and a cancel reaches it through the stream's positions
// (its next publication is refused). The partner brings _apply, which deploy calls unless the
// status is already fatal.
template <class tInterface>
class tSimulatedPrimitive : public tInterface
{
public:
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override
    {
        if (status.isFatal())
            return;
        _apply(settings, status);
    }
    void reserveResource(tStatus2& /*status*/) override {}
    void linkResource(tStatus2& /*status*/) override {}
    void unlinkResource(tStatus2& /*status*/) override {}
    void releaseResource(tStatus2& /*status*/) override {}
    void requestCancel(tStatus2& /*status*/) override {}
    void commitCancel(tStatus2& /*status*/) override {}

protected:
    // Checks and applies settings; -89000 for settings of another class.
    virtual void _apply(const ::nGILL100::iPrimitiveSettings& settings,
                        tStatus2& status) noexcept = 0;
};

} // namespace nTARNSIM100
