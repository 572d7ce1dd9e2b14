// The typed writer primitive over a circular buffer with two shared positions.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tBufferAccessor.h"
#include "brae/tBufferWriter.h"
#include "moss/tStatus2.h"
#include "shared/tBufferPrimitiveLink.h"
#include "tarn/export.h"
#include "tarn/streams/iWriteablePrimitiveSupervisor.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Created under "nTARN100::tBufferWriterPrimitiveSupervisor<type>" for
// tBufferWriterPrimitiveSettings of that element type; produces elements and advances the write
// position. initialize makes the accessor and the typed view; linkResource links the two position
// primitives, attaches their positions and points the view at the accessor; unlinkResource points
// the view at nothing and detaches the accessor again, so that nothing of it refers to a position
// once the position primitives release theirs. Clients use the view on one thread at a time; the
// view transfers nothing while unlinked.
template <typename T>
class TARN_EXPORT tBufferWriterPrimitiveSupervisor final : public iWriteablePrimitiveSupervisor<T>
{
    NBECK_IDENTITY(tBufferWriterPrimitiveSupervisor, iWriteablePrimitiveSupervisor<T>)
    NBECK_CONCRETE_BROKER_CLASS(tBufferWriterPrimitiveSupervisor)

public:
    tBufferWriterPrimitiveSupervisor() noexcept;
    // Frees the accessor and the view.
    ~tBufferWriterPrimitiveSupervisor() override;
    tBufferWriterPrimitiveSupervisor(const tBufferWriterPrimitiveSupervisor&) = delete;
    tBufferWriterPrimitiveSupervisor& operator=(const tBufferWriterPrimitiveSupervisor&) = delete;

    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override;
    // -89000 for settings of another class, -50001 (field "type") for another element type.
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
    // The typed view (null before initialize).
    ::nBRAE100::tBufferWriter<T>* getWriteablePtr(tStatus2& status) override;
    u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;
    // The accessor, for tests and partners that tune it (null before initialize).
    ::nBRAE100::tBufferAccessor* getAccessor() const noexcept { return _accessor; }

private:
    tBufferPrimitiveLink _link;
    ::nBRAE100::tBufferAccessor* _accessor = nullptr; // owned (platformNew)
    ::nBRAE100::tBufferWriter<T>* _view = nullptr;    // owned (platformNew)
};

extern template class tBufferWriterPrimitiveSupervisor<u8>;
extern template class tBufferWriterPrimitiveSupervisor<i8>;
extern template class tBufferWriterPrimitiveSupervisor<u16>;
extern template class tBufferWriterPrimitiveSupervisor<i16>;
extern template class tBufferWriterPrimitiveSupervisor<u32>;
extern template class tBufferWriterPrimitiveSupervisor<i32>;
extern template class tBufferWriterPrimitiveSupervisor<f32>;
extern template class tBufferWriterPrimitiveSupervisor<f64>;

} // namespace nTARN100
