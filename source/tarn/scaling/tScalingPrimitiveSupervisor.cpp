// The scaling primitive supervisors of both directions.
#include "scaling/tScalingPrimitiveSupervisor.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"

#include <cstdint>
#include <new>
#include <vector>

namespace nTARN100 {

// As a static member of a template this is a separate object for each P, so the input and output
// supervisors have distinct addresses for it although both hold 0.
template <class P>
const u32 tScalingPrimitiveSupervisor<P>::___classID = 0;
template <class P>
::nBECK100::tClassImplementation tScalingPrimitiveSupervisor<P>::___myClassImplementation;

template <class P>
tScalingPrimitiveSupervisor<P>::tScalingPrimitiveSupervisor() noexcept = default;

template <class P>
tScalingPrimitiveSupervisor<P>::~tScalingPrimitiveSupervisor() = default;

template <class P>
void tScalingPrimitiveSupervisor<P>::initialize(const ::nGILL100::iPrimitiveSettings& settings,
                                                ::nGILL100::iRuntimeFacade* facade,
                                                tStatus2& status)
{
    if (status.isFatal())
        return;
    // Must be stored before deploy runs, because deploy hands _facade on to the primitive.
    _facade = facade;
    // A status kept from earlier is reported once and then cleared. If it is fatal, deploy still
    // runs but stops before it changes the primitive.
    status.merge(_storedStatus);
    _storedStatus.clear();
    deploy(settings, status);
}

template <class P>
void tScalingPrimitiveSupervisor<P>::deploy(const ::nGILL100::iPrimitiveSettings& settings,
                                            tStatus2& status)
{
    // Settings of another class give null, and the primitive keeps what it had.
    const tScalingPrimitiveSettings* own = tScalingPrimitiveSettings::easyCast(settings, status);
    if (own == nullptr)
        return;
    // The primitive holds handles of its own: its scalers outlive the settings.
    std::vector<tScaler> scalers;
    try {
        // The copy goes into a local, so running out of memory leaves the primitive's scalers as
        // they were.
        scalers = own->scalerVtr;
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return;
    }
    // Copying a handle can fail without an exception and leaves the failure in the handle, so
    // every status is merged before the list is used.
    for (const tScaler& handle : scalers)
        status.merge(handle.getStatus());
    if (status.isFatal())
        return;
    // Reached only without a fatal status, so the primitive gets the complete list or no change.
    _primitive.swapScalerVtr(scalers);
    _primitive.setFacade(_facade);
}

template <class P>
void tScalingPrimitiveSupervisor<P>::link(::nGILL100::iPrimitiveSupervisorMap& /*map*/,
                                          tStatus2& /*status*/)
{}

// This step, the three resource steps after it and unlink are empty: they leave status alone, and
// scaling does not depend on their order.
template <class P>
void tScalingPrimitiveSupervisor<P>::reserveResource(tStatus2& /*status*/)
{}

template <class P>
void tScalingPrimitiveSupervisor<P>::linkResource(tStatus2& /*status*/)
{}

template <class P>
void tScalingPrimitiveSupervisor<P>::unlinkResource(tStatus2& /*status*/)
{}

template <class P>
void tScalingPrimitiveSupervisor<P>::releaseResource(tStatus2& /*status*/)
{}

template <class P>
void tScalingPrimitiveSupervisor<P>::unlink(tStatus2& /*status*/)
{}

// Answers one code, kControlGetPrimitive, by writing the primitive's address to the output block.
// Other codes return without an error, and the input block is not used.
template <class P>
void tScalingPrimitiveSupervisor<P>::control(u32 code, ::nGILL100::iControlParameterBlock* /*in*/,
                                             ::nGILL100::iControlParameterBlock* out,
                                             tStatus2& status)
{
    if (status.isFatal() || code != kControlGetPrimitive)
        return;
    if (out == nullptr) {
        TARN_RAISE_INVALID(status, "tScalingPrimitiveSupervisor", "control output block");
        return;
    }
    // The whole address: a 64-bit host's pointer does not fit in 32 bits.
    auto* view = static_cast<typename P::tInterface*>(&_primitive);
    // The address is that of the tInterface part, which may differ from the primitive's own, so a
    // receiver has to turn it back into a tInterface pointer and no other type. The supervisor
    // keeps ownership: the address is good only while it lives.
    out->writeU64(static_cast<u64>(reinterpret_cast<std::uintptr_t>(view)), status);
}

// Neither cancel step does anything; status comes back unchanged.
template <class P>
void tScalingPrimitiveSupervisor<P>::requestCancel(tStatus2& /*status*/)
{}

template <class P>
void tScalingPrimitiveSupervisor<P>::commitCancel(tStatus2& /*status*/)
{}

// The member definitions stand in this source file, so other sources can link only against the
// instantiations made here. Another primitive type needs its own line.
template class tScalingPrimitiveSupervisor<tInputScalingPrimitive>;
template class tScalingPrimitiveSupervisor<tOutputScalingPrimitive>;

} // namespace nTARN100
