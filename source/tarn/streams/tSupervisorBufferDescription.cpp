// Fills the words of the buffer description common to input and output streams.
#include "streams/tSupervisorBufferDescription.h"

namespace nTARN100 {

// Turns the pointers and sizes gathered in the struct into a block of addresses and numbers,
// returned by value. The block holds addresses and not copies, so the lock handle, buffer, cells
// and positions must stay alive while it is in use.
tBufferDescriptionBlock tSupervisorBufferDescription::build() const noexcept
{
    using tBlock = tBufferDescriptionBlock;
    tBlock description;
    description.streamLockHandleAddress = tBlock::addressOf(streamLockHandle);
    description.dispatcherArgument0 = dispatcherArgument0;
    description.dispatcherArgument1 = dispatcherArgument1;
    const void* bufferStart = nullptr;
    // Block 0 is asked for only when the buffer has one.
    if (buffer != nullptr && !buffer->isEmpty()) {
        tStatus2 pointerStatus;
        bufferStart = buffer->getBlockPointer(0, pointerStatus);
    }
    description.bufferAddress = tBlock::addressOf(bufferStart);
    description.bufferBytes = bufferBytes;
    description.sampleBytes = sampleBytes;
    // Without busy cells, both cell addresses keep the block's defaults.
    if (busyCells != nullptr) {
        description.busyCellAAddress = tBlock::addressOf(busyCells->get(0));
        description.busyCellBAddress = tBlock::addressOf(busyCells->get(1));
    }
    description.readPositionAddress = tBlock::addressOf(readPosition);
    description.writePositionAddress = tBlock::addressOf(writePosition);
    return description;
}

} // namespace nTARN100
