// The supervisor of a typed writer over a circular buffer. One interface per element type: u8, i8,
// u16, i16, u32, i32, f32 and f64, each with its own class identity.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nBRAE100 {
template <typename T>
class tBufferWriter;
}

namespace nTARN100 {

template <typename T>
class TARN_EXPORT iWriteablePrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iWriteablePrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iWriteablePrimitiveSupervisor)

public:
    ~iWriteablePrimitiveSupervisor() override = default;
    // The typed writer; never waits. The typed buffer writer primitive supervisors implement it.
    // The supervisor owns the writer: valid until the supervisor releases its resources or is
    // destroyed, never deleted by the caller.
    virtual ::nBRAE100::tBufferWriter<T>* getWriteablePtr(tStatus2& status) = 0;
};

// The identities and class descriptions live once, in the library.
extern template class iWriteablePrimitiveSupervisor<u8>;
extern template class iWriteablePrimitiveSupervisor<i8>;
extern template class iWriteablePrimitiveSupervisor<u16>;
extern template class iWriteablePrimitiveSupervisor<i16>;
extern template class iWriteablePrimitiveSupervisor<u32>;
extern template class iWriteablePrimitiveSupervisor<i32>;
extern template class iWriteablePrimitiveSupervisor<f32>;
extern template class iWriteablePrimitiveSupervisor<f64>;

} // namespace nTARN100
