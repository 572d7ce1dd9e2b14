/*
 * Defines the static class data of iWriteablePrimitiveSupervisor and instantiates the template for
 * its eight element types.
 */
#include "tarn/streams/iWriteablePrimitiveSupervisor.h"

namespace nTARN100 {

template <typename T>
const u32 iWriteablePrimitiveSupervisor<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation iWriteablePrimitiveSupervisor<T>::___myClassImplementation;

// Kept below the static member definitions so that each line instantiates them too; a new element
// type is added here.
template class iWriteablePrimitiveSupervisor<u8>;
template class iWriteablePrimitiveSupervisor<i8>;
template class iWriteablePrimitiveSupervisor<u16>;
template class iWriteablePrimitiveSupervisor<i16>;
template class iWriteablePrimitiveSupervisor<u32>;
template class iWriteablePrimitiveSupervisor<i32>;
template class iWriteablePrimitiveSupervisor<f32>;
template class iWriteablePrimitiveSupervisor<f64>;

} // namespace nTARN100
