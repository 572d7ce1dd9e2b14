// The typed writer primitive, for each of the eight element types.
#include "shared/tBufferWriterPrimitiveSupervisor.h"

namespace nTARN100 {

// Binds the shared supervisor base to the writing side. With kSideWriter from the constructor, the
// link attaches the write position as the accessor's own and the read position as its partner;
// getWriteablePtr returns the base's view over that accessor.
template <typename T>
const u32 tBufferWriterPrimitiveSupervisor<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation tBufferWriterPrimitiveSupervisor<T>::___myClassImplementation;

template <typename T>
tBufferWriterPrimitiveSupervisor<T>::tBufferWriterPrimitiveSupervisor() noexcept
    : tBufferAccessPrimitiveSupervisor<iWriteablePrimitiveSupervisor<T>,
                                       ::nBRAE100::tBufferWriter<T>, T>(
          tBufferPrimitiveLink::kSideWriter, "tBufferWriterPrimitiveSupervisor")
{}

template <typename T>
tBufferWriterPrimitiveSupervisor<T>::~tBufferWriterPrimitiveSupervisor() = default;

template <typename T>
::nBRAE100::tBufferWriter<T>*
tBufferWriterPrimitiveSupervisor<T>::getWriteablePtr(tStatus2& /*status*/)
{
    // Needs this because the base depends on T. The view exists from initialize on but has an
    // accessor only between linkResource and unlinkResource.
    return this->_typedView();
}

// Other element types fail at link time, as the bodies above are not in the header.
template class tBufferWriterPrimitiveSupervisor<u8>;
template class tBufferWriterPrimitiveSupervisor<i8>;
template class tBufferWriterPrimitiveSupervisor<u16>;
template class tBufferWriterPrimitiveSupervisor<i16>;
template class tBufferWriterPrimitiveSupervisor<u32>;
template class tBufferWriterPrimitiveSupervisor<i32>;
template class tBufferWriterPrimitiveSupervisor<f32>;
template class tBufferWriterPrimitiveSupervisor<f64>;

} // namespace nTARN100
