// What a simulated device holds of a stream's buffer once the stream has described it: the
// addresses in the description, read as the device's pointers into the stream's memory.
#pragma once

#include "tarn/streams/tBufferDescriptionBlock.h"
#include "wold/base/types.h"

namespace nBRAE100 {
class tBufferPosition;
}

namespace nTARNSIM100 {

// Nothing here is owned: it all belongs to the stream, which keeps it until the device has
// cleared busy cell A. Word 9 is the stream's position and word 10 the dispatcher's in both
// directions: the read position is the stream's for an input device and the device's own for
// an output device.
struct tSimulatedBufferView
{
    u8* buffer = nullptr;
    ::nTARN100::tSharedBusyCell* busyCells[2] = {nullptr, nullptr};
    ::nBRAE100::tBufferPosition* readPosition = nullptr;
    ::nBRAE100::tBufferPosition* writePosition = nullptr;
    u32 bufferSamples = 0;
    bool protectUnread = true;

    // Points at what description names; recordBytes is its record size (not 0).
    void take(const ::nTARN100::tBufferDescriptionBlock& description, u32 recordBytes) noexcept
    {
        using Block = ::nTARN100::tBufferDescriptionBlock;
        buffer = Block::pointerAt<u8>(description.bufferAddress);
        busyCells[0] = Block::pointerAt<::nTARN100::tSharedBusyCell>(description.busyCellAAddress);
        busyCells[1] = Block::pointerAt<::nTARN100::tSharedBusyCell>(description.busyCellBAddress);
        readPosition =
            Block::pointerAt<::nBRAE100::tBufferPosition>(description.readPositionAddress);
        writePosition =
            Block::pointerAt<::nBRAE100::tBufferPosition>(description.writePositionAddress);
        bufferSamples = description.bufferBytes / recordBytes;
        protectUnread = description.protectUnread != 0;
    }

    // Forgets the stream's memory (the geometry stays for what is still reported about it).
    void clear() noexcept
    {
        buffer = nullptr;
        readPosition = nullptr;
        writePosition = nullptr;
        busyCells[0] = nullptr;
        busyCells[1] = nullptr;
    }
};

} // namespace nTARNSIM100
