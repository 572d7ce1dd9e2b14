// The buffer position a position primitive hands out: a forwarding view of the current position.
#pragma once

#include "beck/classIdentity.h"
#include "brae/iBufferPosition.h"
#include "brae/iTimerTimeout.h"
#include "brae/tBufferPosition.h"
#include "brae/tBufferPositionRecord.h"
#include "brae/tCompositeMemBlockReference.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Points at the position its primitive serves (the one it owns, or one bound to a position
// received from its twin), or at nothing. Partners keep the adapter, never the position behind
// it: the primitive points the adapter at nothing before the position goes away. Each operation
// forwards to the position; with none, they do nothing and raise -50004 where a result is asked
// for. Configured by its primitive on the framework's thread; the forwarding operations may be
// called from the threads that use the position.
class TARN_EXPORT tBufferPositionAdapter final : public ::nBRAE100::iBufferPosition
{
public:
    NBECK_IDENTITY(tBufferPositionAdapter, ::nBRAE100::iBufferPosition)

    tBufferPositionAdapter() noexcept = default;
    ~tBufferPositionAdapter() override;
    tBufferPositionAdapter(const tBufferPositionAdapter&) = delete;
    tBufferPositionAdapter& operator=(const tBufferPositionAdapter&) = delete;

    // Stores position (null: nothing) when the status holds no error.
    void setPosition(::nBRAE100::tBufferPosition* position, tStatus2& status) noexcept;
    ::nBRAE100::tBufferPosition* getPosition() const noexcept { return _position; }

    void writeRecord(u64 position, u64 reservedEnd, i32 statusCode, tStatus2& status,
                     u32 wake) noexcept;
    ::nBRAE100::tBufferPositionValues readRecord(tStatus2& status) const noexcept;
    ::nBRAE100::tBufferPositionValues waitForPosition(u64 target, u32 mode,
                                                      tStatus2& status) noexcept;
    void setStatus(const tStatus2& stored, tStatus2& status) noexcept;
    // Clears the position's stored status (nothing without a position).
    void clearStatus() noexcept;
    void attachMemory(const ::nBRAE100::tCompositeMemBlockReference& memory,
                      tStatus2& status) noexcept;
    void setTimeout(::nBRAE100::iTimerTimeout* timeout, tStatus2& status) noexcept;
    ::nBRAE100::iTimerTimeout* getTimeout() const noexcept;

private:
    bool _present(tStatus2& status) const noexcept;

    ::nBRAE100::tBufferPosition* _position = nullptr; // not owned
};

} // namespace nTARN100
