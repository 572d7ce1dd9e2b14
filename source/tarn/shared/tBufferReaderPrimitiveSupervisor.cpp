// The typed reader primitive, for each of the eight element types.
#include "shared/tBufferReaderPrimitiveSupervisor.h"

namespace nTARN100 {

// Binds the shared supervisor base to the reading side. The constructor passes kSideReader, so the
// link attaches the read position as the accessor's own, and getReadablePtr hands out the view
// that the base creates and points at that accessor.
template <typename T>
const u32 tBufferReaderPrimitiveSupervisor<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation tBufferReaderPrimitiveSupervisor<T>::___myClassImplementation;

template <typename T>
tBufferReaderPrimitiveSupervisor<T>::tBufferReaderPrimitiveSupervisor() noexcept
    : tBufferAccessPrimitiveSupervisor<iReadablePrimitiveSupervisor<T>,
                                       ::nBRAE100::tBufferReader<T>, T>(
          tBufferPrimitiveLink::kSideReader, "tBufferReaderPrimitiveSupervisor")
{}

template <typename T>
tBufferReaderPrimitiveSupervisor<T>::~tBufferReaderPrimitiveSupervisor() = default;

template <typename T>
::nBRAE100::tBufferReader<T>*
tBufferReaderPrimitiveSupervisor<T>::getReadablePtr(tStatus2& /*status*/)
{
    // The base depends on T, so the inherited name is found only through this.
    return this->_typedView();
}

// The member bodies are visible only here, so this list has to match the extern template
// declarations in the header.
template class tBufferReaderPrimitiveSupervisor<u8>;
template class tBufferReaderPrimitiveSupervisor<i8>;
template class tBufferReaderPrimitiveSupervisor<u16>;
template class tBufferReaderPrimitiveSupervisor<i16>;
template class tBufferReaderPrimitiveSupervisor<u32>;
template class tBufferReaderPrimitiveSupervisor<i32>;
template class tBufferReaderPrimitiveSupervisor<f32>;
template class tBufferReaderPrimitiveSupervisor<f64>;

} // namespace nTARN100
