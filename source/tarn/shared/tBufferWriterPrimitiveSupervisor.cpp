// The typed writer primitive, for each of the eight element types.
#include "shared/tBufferWriterPrimitiveSupervisor.h"

#include "frame/raiseStatus.h"
#include "shared/elementTypeOf.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/memory/platformNew.h"

namespace nTARN100 {

template <typename T>
const u32 tBufferWriterPrimitiveSupervisor<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation tBufferWriterPrimitiveSupervisor<T>::___myClassImplementation;

template <typename T>
tBufferWriterPrimitiveSupervisor<T>::tBufferWriterPrimitiveSupervisor() noexcept
    : _link(tBufferPrimitiveLink::kSideWriter, kElementTypeOf<T>,
            "tBufferWriterPrimitiveSupervisor")
{}

template <typename T>
tBufferWriterPrimitiveSupervisor<T>::~tBufferWriterPrimitiveSupervisor()
{
    platformDelete(_view);
    platformDelete(_accessor);
}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::initialize(const ::nGILL100::iPrimitiveSettings& settings,
                                                     ::nGILL100::iRuntimeFacade* /*facade*/,
                                                     tStatus2& status)
{
    deploy(settings, status);
    if (status.isFatal() || _accessor != nullptr)
        return;
    _accessor = platformNew<::nBRAE100::tBufferAccessor>(&status.codeRef());
    if (_accessor != nullptr)
        _view = platformNew<::nBRAE100::tBufferWriter<T>>(&status.codeRef(), nullptr);
}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::deploy(const ::nGILL100::iPrimitiveSettings& settings,
                                                 tStatus2& status)
{
    _link.deploy(settings, status);
}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                               tStatus2& status)
{
    _link.link(map, status);
}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::reserveResource(tStatus2& /*status*/)
{}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::linkResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    if (_accessor == nullptr || _view == nullptr) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return;
    }
    _link.linkResource(*_accessor, status);
    if (status.isNotFatal())
        _view->setAccessor(_accessor);
}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::unlinkResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    if (_view != nullptr)
        _view->setAccessor(nullptr);
    if (_accessor != nullptr)
        _link.unlinkResource(*_accessor);
}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::releaseResource(tStatus2& /*status*/)
{}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::unlink(tStatus2& status)
{
    if (status.isNotFatal())
        _link.unlink();
}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::control(u32 /*code*/,
                                                  ::nGILL100::iControlParameterBlock* /*in*/,
                                                  ::nGILL100::iControlParameterBlock* /*out*/,
                                                  tStatus2& /*status*/)
{}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::requestCancel(tStatus2& /*status*/)
{}

template <typename T>
void tBufferWriterPrimitiveSupervisor<T>::commitCancel(tStatus2& /*status*/)
{}

template <typename T>
::nBRAE100::tBufferWriter<T>*
tBufferWriterPrimitiveSupervisor<T>::getWriteablePtr(tStatus2& /*status*/)
{
    return _view;
}

template <typename T>
u32 tBufferWriterPrimitiveSupervisor<T>::getRuntimePrimitiveID(tStatus2& /*status*/) const noexcept
{
    return _link.getRuntimePrimitiveID();
}

template class tBufferWriterPrimitiveSupervisor<u8>;
template class tBufferWriterPrimitiveSupervisor<i8>;
template class tBufferWriterPrimitiveSupervisor<u16>;
template class tBufferWriterPrimitiveSupervisor<i16>;
template class tBufferWriterPrimitiveSupervisor<u32>;
template class tBufferWriterPrimitiveSupervisor<i32>;
template class tBufferWriterPrimitiveSupervisor<f32>;
template class tBufferWriterPrimitiveSupervisor<f64>;

} // namespace nTARN100
