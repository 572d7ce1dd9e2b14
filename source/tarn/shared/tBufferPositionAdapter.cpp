// Forwarding from a position primitive's adapter to the position it points at.
#include "tarn/shared/tBufferPositionAdapter.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

namespace nTARN100 {

// Passes each position call on to the position last given to setPosition. The forwarding calls
// that take a status share one check, _present: they do nothing on an already fatal status and
// raise kStatusInvalidHandle while no position is set. clearStatus and getTimeout have no status
// to report into, so a missing position is simply skipped there.
NBECK_DEFINE_IDENTITY(tBufferPositionAdapter);

tBufferPositionAdapter::~tBufferPositionAdapter() = default;

// True guarantees that _position is not null, so callers dereference it without a test of their
// own. The fatal test comes first so that an earlier error is kept rather than replaced by
// kStatusInvalidHandle.
bool tBufferPositionAdapter::_present(tStatus2& status) const noexcept
{
    if (status.isFatal())
        return false;
    if (_position == nullptr) {
        TARN_RAISE(status, kStatusInvalidHandle);
        return false;
    }
    return true;
}

// Null is accepted and puts the adapter back in the state without a position. On a fatal status
// the previous pointer stays, whatever is passed.
void tBufferPositionAdapter::setPosition(::nBRAE100::tBufferPosition* position,
                                         tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _position = position;
}

void tBufferPositionAdapter::writeRecord(u64 position, u64 reservedEnd, i32 statusCode,
                                         tStatus2& status, u32 wake) noexcept
{
    if (_present(status))
        _position->writeRecord(position, reservedEnd, statusCode, status, wake);
}

::nBRAE100::tBufferPositionValues
tBufferPositionAdapter::readRecord(tStatus2& status) const noexcept
{
    // A refused call returns a value-initialized record, which by itself looks like any other
    // record; only the status tells the two apart.
    return _present(status) ? _position->readRecord() : ::nBRAE100::tBufferPositionValues{};
}

::nBRAE100::tBufferPositionValues tBufferPositionAdapter::waitForPosition(u64 target, u32 mode,
                                                                          tStatus2& status) noexcept
{
    return _present(status) ? _position->waitForPosition(target, mode, status)
                            : ::nBRAE100::tBufferPositionValues{};
}

void tBufferPositionAdapter::setStatus(const tStatus2& stored, tStatus2& status) noexcept
{
    if (_present(status))
        _position->setStatus(stored, status);
}

void tBufferPositionAdapter::clearStatus() noexcept
{
    if (_position != nullptr)
        _position->clearStatus();
}

void tBufferPositionAdapter::attachMemory(const ::nBRAE100::tCompositeMemBlockReference& memory,
                                          tStatus2& status) noexcept
{
    if (_present(status))
        _position->attachMemory(memory, status);
}

void tBufferPositionAdapter::setTimeout(::nBRAE100::iTimerTimeout* timeout,
                                        tStatus2& status) noexcept
{
    if (_present(status))
        _position->setTimeout(timeout);
}

::nBRAE100::iTimerTimeout* tBufferPositionAdapter::getTimeout() const noexcept
{
    // Null is also the answer when no position is set.
    return _position != nullptr ? _position->getTimeout() : nullptr;
}

} // namespace nTARN100
