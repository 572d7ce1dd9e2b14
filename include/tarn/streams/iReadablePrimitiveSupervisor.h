// The supervisor of a typed reader over a circular buffer. One interface per element type: u8, i8,
// u16, i16, u32, i32, f32 and f64, each with its own class identity.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nBRAE100 {
template <typename T>
class tBufferReader;
}

namespace nTARN100 {

template <typename T>
class TARN_EXPORT iReadablePrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iReadablePrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iReadablePrimitiveSupervisor)

public:
    ~iReadablePrimitiveSupervisor() override = default;
    // The typed reader; never waits. The typed buffer reader primitive supervisors implement it.
    // The supervisor owns the reader: valid until the supervisor releases its resources or is
    // destroyed, never deleted by the caller.
    virtual ::nBRAE100::tBufferReader<T>* getReadablePtr(tStatus2& status) = 0;
};

// The identities and class descriptions live once, in the library.
extern template class iReadablePrimitiveSupervisor<u8>;
extern template class iReadablePrimitiveSupervisor<i8>;
extern template class iReadablePrimitiveSupervisor<u16>;
extern template class iReadablePrimitiveSupervisor<i16>;
extern template class iReadablePrimitiveSupervisor<u32>;
extern template class iReadablePrimitiveSupervisor<i32>;
extern template class iReadablePrimitiveSupervisor<f32>;
extern template class iReadablePrimitiveSupervisor<f64>;

} // namespace nTARN100
