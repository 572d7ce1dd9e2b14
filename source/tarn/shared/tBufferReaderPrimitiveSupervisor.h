// The typed reader primitive over a circular buffer with two shared positions.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tBufferAccessor.h"
#include "brae/tBufferReader.h"
#include "moss/tStatus2.h"
#include "shared/tBufferPrimitiveLink.h"
#include "tarn/export.h"
#include "tarn/streams/iReadablePrimitiveSupervisor.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Created under "nTARN100::tBufferReaderPrimitiveSupervisor<type>" for
// tBufferReaderPrimitiveSettings of that element type; consumes elements and advances the read
// position. initialize makes the accessor and the typed view; linkResource links the two position
// primitives, attaches their positions and points the view at the accessor; unlinkResource points
// the view at nothing and detaches the accessor again, so that nothing of it refers to a position
// once the position primitives release theirs. Clients use the view on one thread at a time; the
// view transfers nothing while unlinked.
template <typename T>
class TARN_EXPORT tBufferReaderPrimitiveSupervisor final : public iReadablePrimitiveSupervisor<T>
{
    NBECK_IDENTITY(tBufferReaderPrimitiveSupervisor, iReadablePrimitiveSupervisor<T>)
    NBECK_CONCRETE_BROKER_CLASS(tBufferReaderPrimitiveSupervisor)

public:
    tBufferReaderPrimitiveSupervisor() noexcept;
    // Frees the accessor and the view.
    ~tBufferReaderPrimitiveSupervisor() override;
    tBufferReaderPrimitiveSupervisor(const tBufferReaderPrimitiveSupervisor&) = delete;
    tBufferReaderPrimitiveSupervisor& operator=(const tBufferReaderPrimitiveSupervisor&) = delete;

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
    ::nBRAE100::tBufferReader<T>* getReadablePtr(tStatus2& status) override;
    u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;
    // The accessor, for tests and partners that tune it (null before initialize).
    ::nBRAE100::tBufferAccessor* getAccessor() const noexcept { return _accessor; }

private:
    tBufferPrimitiveLink _link;
    ::nBRAE100::tBufferAccessor* _accessor = nullptr; // owned (platformNew)
    ::nBRAE100::tBufferReader<T>* _view = nullptr;    // owned (platformNew)
};

extern template class tBufferReaderPrimitiveSupervisor<u8>;
extern template class tBufferReaderPrimitiveSupervisor<i8>;
extern template class tBufferReaderPrimitiveSupervisor<u16>;
extern template class tBufferReaderPrimitiveSupervisor<i16>;
extern template class tBufferReaderPrimitiveSupervisor<u32>;
extern template class tBufferReaderPrimitiveSupervisor<i32>;
extern template class tBufferReaderPrimitiveSupervisor<f32>;
extern template class tBufferReaderPrimitiveSupervisor<f64>;

} // namespace nTARN100
