// The typed reader primitive, for each of the eight element types.
#include "shared/tBufferReaderPrimitiveSupervisor.h"

#include "frame/raiseStatus.h"
#include "shared/elementTypeOf.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/memory/platformNew.h"

namespace nTARN100 {

template <typename T>
const u32 tBufferReaderPrimitiveSupervisor<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation tBufferReaderPrimitiveSupervisor<T>::___myClassImplementation;

template <typename T>
tBufferReaderPrimitiveSupervisor<T>::tBufferReaderPrimitiveSupervisor() noexcept
    : _link(tBufferPrimitiveLink::kSideReader, kElementTypeOf<T>,
            "tBufferReaderPrimitiveSupervisor")
{}

template <typename T>
tBufferReaderPrimitiveSupervisor<T>::~tBufferReaderPrimitiveSupervisor()
{
    platformDelete(_view);
    platformDelete(_accessor);
}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::initialize(const ::nGILL100::iPrimitiveSettings& settings,
                                                     ::nGILL100::iRuntimeFacade* /*facade*/,
                                                     tStatus2& status)
{
    deploy(settings, status);
    if (status.isFatal() || _accessor != nullptr)
        return;
    _accessor = platformNew<::nBRAE100::tBufferAccessor>(&status.codeRef());
    if (_accessor != nullptr)
        _view = platformNew<::nBRAE100::tBufferReader<T>>(&status.codeRef(), nullptr);
}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::deploy(const ::nGILL100::iPrimitiveSettings& settings,
                                                 tStatus2& status)
{
    _link.deploy(settings, status);
}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::link(::nGILL100::iPrimitiveSupervisorMap& map,
                                               tStatus2& status)
{
    _link.link(map, status);
}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::reserveResource(tStatus2& /*status*/)
{}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::linkResource(tStatus2& status)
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
void tBufferReaderPrimitiveSupervisor<T>::unlinkResource(tStatus2& status)
{
    if (status.isFatal())
        return;
    if (_view != nullptr)
        _view->setAccessor(nullptr);
    if (_accessor != nullptr)
        _link.unlinkResource(*_accessor);
}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::releaseResource(tStatus2& /*status*/)
{}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::unlink(tStatus2& status)
{
    if (status.isNotFatal())
        _link.unlink();
}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::control(u32 /*code*/,
                                                  ::nGILL100::iControlParameterBlock* /*in*/,
                                                  ::nGILL100::iControlParameterBlock* /*out*/,
                                                  tStatus2& /*status*/)
{}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::requestCancel(tStatus2& /*status*/)
{}

template <typename T>
void tBufferReaderPrimitiveSupervisor<T>::commitCancel(tStatus2& /*status*/)
{}

template <typename T>
::nBRAE100::tBufferReader<T>*
tBufferReaderPrimitiveSupervisor<T>::getReadablePtr(tStatus2& /*status*/)
{
    return _view;
}

template <typename T>
u32 tBufferReaderPrimitiveSupervisor<T>::getRuntimePrimitiveID(tStatus2& /*status*/) const noexcept
{
    return _link.getRuntimePrimitiveID();
}

template class tBufferReaderPrimitiveSupervisor<u8>;
template class tBufferReaderPrimitiveSupervisor<i8>;
template class tBufferReaderPrimitiveSupervisor<u16>;
template class tBufferReaderPrimitiveSupervisor<i16>;
template class tBufferReaderPrimitiveSupervisor<u32>;
template class tBufferReaderPrimitiveSupervisor<i32>;
template class tBufferReaderPrimitiveSupervisor<f32>;
template class tBufferReaderPrimitiveSupervisor<f64>;

} // namespace nTARN100
