// A task of one buffer's primitives: memory, two shared positions, and a typed writer and reader.
#pragma once

#include "brae/tBufferReader.h"
#include "brae/tBufferWriter.h"
#include "cairn/tTask.h"
#include "platform/ring/tTestTimeout.h"
#include "shared/tSharedBufferPositionPrimitiveSupervisor.h"
#include "tarn/shared/tBufferPositionAdapter.h"
#include "tarn/shared/tBufferReaderPrimitiveSettings.h"
#include "tarn/shared/tBufferWriterPrimitiveSettings.h"
#include "tarn/shared/tCompositeMemBlockReferencePrimitiveSettings.h"
#include "tarn/shared/tSharedBufferPositionPrimitiveSettings.h"
#include "tarn/shared/tSharedMemBlockReferencePrimitiveSettings.h"
#include "tarn/streams/iReadablePrimitiveSupervisor.h"
#include "tarn/streams/iWriteablePrimitiveSupervisor.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace nTARN100::test {

// Builds a task holding both ends of one buffer, so that a test can write and read through real
// primitives in a single process. The constructor adds the memory first, then the two positions
// that name it, then the reader and writer that share those positions. build() has to follow
// before adapter(), reader() and writer() are asked for the live objects. The memory is either a
// shared mapping or composite memory under the same ID, so the rest of the task does not depend on
// the choice.
enum : u32 {
    kMemoryID = 1,
    kReadPositionID = 2,
    kWritePositionID = 3,
    kReaderID = 4,
    kWriterID = 5,
};

// The counter pattern: element i holds i, wrapped to the type's range (floats stay exact).
template <typename T>
T counterValue(u64 index)
{
    // f32 holds whole numbers exactly up to 2^24, so the index is cut to 24 bits: 16777217 becomes
    // 1. The other types rely on the cast, where index 300 gives 44 for u8.
    if constexpr (std::is_same_v<T, f32>)
        return static_cast<T>(index & 0xFFFFFFu);
    else
        return static_cast<T>(index);
}

template <typename T>
class tPrimitivePipe
{
public:
    // shared: the buffer in a shared mapping (else the composite memory).
    tPrimitivePipe(u32 bufferBytes, u32 syncThreshold, bool shared, tStatus2& status) : task(status)
    {
        constexpr u32 type = kElementTypeOfPipe();
        // The settings classes differ, but the ID is the same in both branches, and the ID is what
        // the positions refer to.
        if (shared) {
            // The 0xFFFFFFFF stands where a client memory would name its kernel twin; this buffer
            // has none.
            const tSharedMemBlockReferencePrimitiveSettings memory(kMemoryID, 0xFFFFFFFFu,
                                                                   bufferBytes, status);
            task.addPrimitive(memory, memory.getSupervisorClassName(status).c_str(), status);
        } else {
            const tCompositeMemBlockReferencePrimitiveSettings memory(kMemoryID, bufferBytes,
                                                                      status);
            task.addPrimitive(memory, memory.getSupervisorClassName(status).c_str(), status);
        }
        // Neither position names a twin, as both ends of the buffer work on the same pair.
        const tSharedBufferPositionPrimitiveSettings readPosition(kReadPositionID, kMemoryID,
                                                                  0xFFFFFFFFu, status);
        const tSharedBufferPositionPrimitiveSettings writePosition(kWritePositionID, kMemoryID,
                                                                   0xFFFFFFFFu, status);
        task.addPrimitive(readPosition, readPosition.getSupervisorClassName(status).c_str(),
                          status);
        task.addPrimitive(writePosition, writePosition.getSupervisorClassName(status).c_str(),
                          status);
        // Reader and writer get the same positions in the same order, and the same type and
        // threshold; with differing positions they would not meet in one buffer.
        const tBufferReaderPrimitiveSettings reader(kReadPositionID, kWritePositionID, type, status,
                                                    kReaderID, syncThreshold);
        const tBufferWriterPrimitiveSettings writer(kReadPositionID, kWritePositionID, type, status,
                                                    kWriterID, syncThreshold);
        task.addPrimitive(reader, reader.getSupervisorClassName(status).c_str(), status);
        task.addPrimitive(writer, writer.getSupervisorClassName(status).c_str(), status);
    }

    // The codes leave out 6 and 7. The last branch gives 9 to whatever is not listed, which is
    // meant for f64, so a new element type needs a branch of its own above it.
    static constexpr u32 kElementTypeOfPipe()
    {
        return std::is_same_v<T, u8>    ? 0
               : std::is_same_v<T, i8>  ? 1
               : std::is_same_v<T, u16> ? 2
               : std::is_same_v<T, i16> ? 3
               : std::is_same_v<T, u32> ? 4
               : std::is_same_v<T, i32> ? 5
               : std::is_same_v<T, f32> ? 8
                                        : 9;
    }

    // Builds the task and gives both positions a time-out without limit.
    void build(tStatus2& status)
    {
        task.build(status);
        // After a failed build there may be no adapters, and the loop below uses them without a
        // null check.
        if (status.isFatal())
            return;
        for (const u32 id : {u32{kReadPositionID}, u32{kWritePositionID}})
            adapter(id)->setTimeout(&timeout, status);
    }

    // Null when the ID is not that of a shared position; the local status is dropped.
    tBufferPositionAdapter* adapter(u32 id)
    {
        tStatus2 status;
        auto* supervisor = nBECK100::identityCast<tSharedBufferPositionPrimitiveSupervisor>(
            task.getSupervisor(id));
        return supervisor == nullptr ? nullptr
                                     : nBECK100::identityCast<tBufferPositionAdapter>(
                                           supervisor->getBufferPositionPtr(status));
    }
    // Null when the primitive does not offer the readable interface for T.
    nBRAE100::tBufferReader<T>* reader()
    {
        tStatus2 status;
        auto* supervisor =
            nBECK100::identityCast<iReadablePrimitiveSupervisor<T>>(task.getSupervisor(kReaderID));
        return supervisor == nullptr ? nullptr : supervisor->getReadablePtr(status);
    }
    nBRAE100::tBufferWriter<T>* writer()
    {
        tStatus2 status;
        auto* supervisor =
            nBECK100::identityCast<iWriteablePrimitiveSupervisor<T>>(task.getSupervisor(kWriterID));
        return supervisor == nullptr ? nullptr : supervisor->getWriteablePtr(status);
    }

    // Declared before the task on purpose: members are destroyed in reverse order, so the task
    // goes first, along with the adapters that were given this object's address. The -1 means no
    // limit.
    tTestTimeout timeout{-1};
    nGILL100::tTask task;
};

} // namespace nTARN100::test
