// The supervisor of a scaling primitive, for either direction: deploys the settings' scaler list
// into its primitive and hands out the primitive's address.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/iRuntimeFacade.h"
#include "moss/tStatus2.h"
#include "scaling/tInputScalingPrimitive.h"
#include "scaling/tOutputScalingPrimitive.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Created by the framework under
// "nTARN100::tScalingPrimitiveSupervisor<nTARN100::tInputScalingPrimitive>" or
// "...<nTARN100::tOutputScalingPrimitive>" for tScalingPrimitiveSettings; P is the embedded
// primitive, which lives as long as the supervisor.
//
// initialize keeps the runtime facade, merges the status recorded before it and deploys. deploy
// copies the settings' scaler list (-89000 for settings of another class, -50352 without memory)
// and merges the copied handles' statuses; only when no error came of it does the primitive take
// the list and the facade over (its scalers then live until the supervisor is destroyed, or until
// the next deploy replaces them). The other lifecycle steps do nothing.
//
// Control 256 (kControlGetPrimitive) writes the address of the primitive's interface view
// (P::tInterface) as one u64 into the output block (-50001 when there is none); other codes do
// nothing. The supervisor takes no lock of its own: the framework calls the lifecycle steps
// while no transfer runs through the primitive.
template <class P>
class TARN_EXPORT tScalingPrimitiveSupervisor final : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(tScalingPrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tScalingPrimitiveSupervisor)

public:
    using tPrimitive = P;
    static constexpr u32 kControlGetPrimitive = 256;

    tScalingPrimitiveSupervisor() noexcept;
    ~tScalingPrimitiveSupervisor() override;
    tScalingPrimitiveSupervisor(const tScalingPrimitiveSupervisor&) = delete;
    tScalingPrimitiveSupervisor& operator=(const tScalingPrimitiveSupervisor&) = delete;

    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override;
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    void reserveResource(tStatus2& status) override;
    void linkResource(tStatus2& status) override;
    void unlinkResource(tStatus2& status) override;
    void releaseResource(tStatus2& status) override;
    void unlink(tStatus2& status) override;
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void requestCancel(tStatus2& status) override;
    void commitCancel(tStatus2& status) override;

    // The embedded primitive, for inspection.
    const P& getPrimitive() const noexcept { return _primitive; }

private:
    tStatus2 _storedStatus;                        // recorded before initialize
    ::nGILL100::iRuntimeFacade* _facade = nullptr; // not owned
    P _primitive;
};

extern template class tScalingPrimitiveSupervisor<tInputScalingPrimitive>;
extern template class tScalingPrimitiveSupervisor<tOutputScalingPrimitive>;

} // namespace nTARN100
