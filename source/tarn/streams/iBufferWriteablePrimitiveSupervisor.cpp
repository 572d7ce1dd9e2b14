/*
 * Defines the static class data of iBufferWriteablePrimitiveSupervisor and instantiates the
 * template for its eight element types.
 */
#include "tarn/streams/iBufferWriteablePrimitiveSupervisor.h"

namespace nTARN100 {

template <typename T>
const u32 iBufferWriteablePrimitiveSupervisor<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation iBufferWriteablePrimitiveSupervisor<T>::___myClassImplementation;

// Must follow the static member definitions, or they would not be instantiated; a further element
// type needs its own line here.
template class iBufferWriteablePrimitiveSupervisor<u8>;
template class iBufferWriteablePrimitiveSupervisor<i8>;
template class iBufferWriteablePrimitiveSupervisor<u16>;
template class iBufferWriteablePrimitiveSupervisor<i16>;
template class iBufferWriteablePrimitiveSupervisor<u32>;
template class iBufferWriteablePrimitiveSupervisor<i32>;
template class iBufferWriteablePrimitiveSupervisor<f32>;
template class iBufferWriteablePrimitiveSupervisor<f64>;

} // namespace nTARN100
