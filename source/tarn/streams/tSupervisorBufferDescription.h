// The part of the buffer description that every buffered stream fills the same way.
#pragma once

#include "brae/tBufferPosition.h"
#include "brae/tCompositeMemBlockReference.h"
#include "streams/tSupervisorBusyCells.h"
#include "tarn/streams/tBufferDescriptionBlock.h"
#include "wold/base/types.h"
#include "wold/sync/iSync.h"

namespace nTARN100 {

// What a stream tells its dispatcher about the buffer it reserved.
struct tSupervisorBufferDescription
{
    const tSyncHandle* streamLockHandle = nullptr; // valid only during control 256
    const ::nBRAE100::tCompositeMemBlockReference* buffer = nullptr;
    u32 bufferBytes = 0;
    u32 sampleBytes = 0;
    const tSupervisorBusyCells* busyCells = nullptr;
    // Word 9, the read position: the stream's own for input, the dispatcher's for output.
    ::nBRAE100::tBufferPosition* readPosition = nullptr;
    // Word 10, the write position: the dispatcher's for input, the stream's own for output.
    ::nBRAE100::tBufferPosition* writePosition = nullptr;
    u32 dispatcherArgument0 = 0;
    u32 dispatcherArgument1 = 0;

    // The block with the words common to both directions filled in; the words that differ by
    // direction keep the block's defaults for the stream to set. An empty (or absent) buffer is
    // described at address 0.
    tBufferDescriptionBlock build() const noexcept;
};

} // namespace nTARN100
