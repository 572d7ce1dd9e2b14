// The typed reader primitive over a circular buffer with two shared positions.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tBufferReader.h"
#include "moss/tStatus2.h"
#include "shared/tBufferAccessPrimitiveSupervisor.h"
#include "tarn/export.h"
#include "tarn/streams/iReadablePrimitiveSupervisor.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Created under "nTARN100::tBufferReaderPrimitiveSupervisor<type>" for
// tBufferReaderPrimitiveSettings of that element type; consumes elements and advances the read
// position. The lifecycle is tBufferAccessPrimitiveSupervisor's. Clients use the view on one
// thread at a time; the view transfers nothing while unlinked.
template <typename T>
class TARN_EXPORT tBufferReaderPrimitiveSupervisor final
    : public tBufferAccessPrimitiveSupervisor<iReadablePrimitiveSupervisor<T>,
                                              ::nBRAE100::tBufferReader<T>, T>
{
    NBECK_IDENTITY(tBufferReaderPrimitiveSupervisor, iReadablePrimitiveSupervisor<T>)
    NBECK_CONCRETE_BROKER_CLASS(tBufferReaderPrimitiveSupervisor)

public:
    tBufferReaderPrimitiveSupervisor() noexcept;
    ~tBufferReaderPrimitiveSupervisor() override;

    // The typed view (null before initialize).
    ::nBRAE100::tBufferReader<T>* getReadablePtr(tStatus2& status) override;
};

extern template class tBufferReaderPrimitiveSupervisor<u8>;
extern template class tBufferReaderPrimitiveSupervisor<i8>;
extern template class tBufferReaderPrimitiveSupervisor<u16>;
extern template class tBufferReaderPrimitiveSupervisor<i16>;
extern template class tBufferReaderPrimitiveSupervisor<u32>;
extern template class tBufferReaderPrimitiveSupervisor<i32>;
extern template class tBufferReaderPrimitiveSupervisor<f32>;
extern template class tBufferReaderPrimitiveSupervisor<f64>;

} // namespace nTARN100
