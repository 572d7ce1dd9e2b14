// A typed reader supervisor of other components. One interface per element type: u8, i8, u16, i16,
// u32, i32, f32 and f64, each with its own class identity.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"

namespace nTARN100 {

template <typename T>
class TARN_EXPORT iBufferReadablePrimitiveSupervisor : public ::nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(iBufferReadablePrimitiveSupervisor, ::nGILL100::iPrimitiveSupervisor)
    NBECK_BROKER_CLASS(iBufferReadablePrimitiveSupervisor)

public:
    ~iBufferReadablePrimitiveSupervisor() override = default;
    // Implemented outside this library; declared so that its table has its entry. Nothing in
    // this library calls it, and it has no contract of its own here.
    virtual void* getBufferReadablePtr(tStatus2& status) = 0;
};

// The identities and class descriptions live once, in the library.
extern template class iBufferReadablePrimitiveSupervisor<u8>;
extern template class iBufferReadablePrimitiveSupervisor<i8>;
extern template class iBufferReadablePrimitiveSupervisor<u16>;
extern template class iBufferReadablePrimitiveSupervisor<i16>;
extern template class iBufferReadablePrimitiveSupervisor<u32>;
extern template class iBufferReadablePrimitiveSupervisor<i32>;
extern template class iBufferReadablePrimitiveSupervisor<f32>;
extern template class iBufferReadablePrimitiveSupervisor<f64>;

} // namespace nTARN100
