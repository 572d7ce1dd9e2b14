// The typed writer primitive over a circular buffer with two shared positions.
#pragma once

#include "beck/classIdentity.h"
#include "brae/tBufferWriter.h"
#include "moss/tStatus2.h"
#include "shared/tBufferAccessPrimitiveSupervisor.h"
#include "tarn/export.h"
#include "tarn/streams/iWriteablePrimitiveSupervisor.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Created under "nTARN100::tBufferWriterPrimitiveSupervisor<type>" for
// tBufferWriterPrimitiveSettings of that element type; produces elements and advances the write
// position. The lifecycle is tBufferAccessPrimitiveSupervisor's. Clients use the view on one
// thread at a time; the view transfers nothing while unlinked.
template <typename T>
class TARN_EXPORT tBufferWriterPrimitiveSupervisor final
    : public tBufferAccessPrimitiveSupervisor<iWriteablePrimitiveSupervisor<T>,
                                              ::nBRAE100::tBufferWriter<T>, T>
{
    NBECK_IDENTITY(tBufferWriterPrimitiveSupervisor, iWriteablePrimitiveSupervisor<T>)
    NBECK_CONCRETE_BROKER_CLASS(tBufferWriterPrimitiveSupervisor)

public:
    tBufferWriterPrimitiveSupervisor() noexcept;
    ~tBufferWriterPrimitiveSupervisor() override;

    // The typed view (null before initialize).
    ::nBRAE100::tBufferWriter<T>* getWriteablePtr(tStatus2& status) override;
};

extern template class tBufferWriterPrimitiveSupervisor<u8>;
extern template class tBufferWriterPrimitiveSupervisor<i8>;
extern template class tBufferWriterPrimitiveSupervisor<u16>;
extern template class tBufferWriterPrimitiveSupervisor<i16>;
extern template class tBufferWriterPrimitiveSupervisor<u32>;
extern template class tBufferWriterPrimitiveSupervisor<i32>;
extern template class tBufferWriterPrimitiveSupervisor<f32>;
extern template class tBufferWriterPrimitiveSupervisor<f64>;

} // namespace nTARN100
