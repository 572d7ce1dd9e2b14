/*
 * Defines the static class data of iReadablePrimitiveSupervisor and instantiates the template for
 * its eight element types.
 */
#include "tarn/streams/iReadablePrimitiveSupervisor.h"

namespace nTARN100 {

template <typename T>
const u32 iReadablePrimitiveSupervisor<T>::___classID = 0;
template <typename T>
::nBECK100::tClassImplementation iReadablePrimitiveSupervisor<T>::___myClassImplementation;

// Kept below the static member definitions so that each line instantiates them too; a new element
// type is added here.
template class iReadablePrimitiveSupervisor<u8>;
template class iReadablePrimitiveSupervisor<i8>;
template class iReadablePrimitiveSupervisor<u16>;
template class iReadablePrimitiveSupervisor<i16>;
template class iReadablePrimitiveSupervisor<u32>;
template class iReadablePrimitiveSupervisor<i32>;
template class iReadablePrimitiveSupervisor<f32>;
template class iReadablePrimitiveSupervisor<f64>;

} // namespace nTARN100
