/*
 * Defines the static class data of iBufferReadablePrimitiveSupervisor and instantiates the
 * template for its eight element types.
 */
#include "tarn/streams/iBufferReadablePrimitiveSupervisor.h"

namespace nTARN100 {

template <typename T>
const u32 iBufferReadablePrimitiveSupervisor<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation iBufferReadablePrimitiveSupervisor<T>::___myClassImplementation;

// Must follow the definitions above, which these lines instantiate; a further element type needs
// its own line here.
template class iBufferReadablePrimitiveSupervisor<u8>;
template class iBufferReadablePrimitiveSupervisor<i8>;
template class iBufferReadablePrimitiveSupervisor<u16>;
template class iBufferReadablePrimitiveSupervisor<i16>;
template class iBufferReadablePrimitiveSupervisor<u32>;
template class iBufferReadablePrimitiveSupervisor<i32>;
template class iBufferReadablePrimitiveSupervisor<f32>;
template class iBufferReadablePrimitiveSupervisor<f64>;

} // namespace nTARN100
