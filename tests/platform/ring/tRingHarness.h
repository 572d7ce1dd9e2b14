// Two positions over one buffer with a reader and a writer accessor, configured like a stream.
#pragma once

#include "brae/tBufferAccessor.h"
#include "brae/tBufferPosition.h"
#include "brae/tCompositeMemBlockReference.h"
#include "tTestTimeout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

// The reader waits on the write position, which carries readTimeout; the writer waits on the
// read position, which carries writeTimeout. Options are those of an input stream reader
// (protectUnread as given) and of a writer that may run one buffer ahead.
struct tRingHarness
{
    explicit tRingHarness(std::vector<std::size_t> blockSizes, bool protectUnread = true,
                          u32 sampleBytes = 1, u32 syncThreshold = 0)
        : memory(status), writePosition(2, &readTimeout, status),
          readPosition(2, &writeTimeout, status)
    {
        memory.allocateBlocks(blockSizes.data(), static_cast<u32>(blockSizes.size()), status, 0, 8);
        writePosition.attachMemory(memory, status);
        readPosition.attachMemory(memory, status);
        const u32 bufferBytes = static_cast<u32>(memory.getTotalSize());

        reader.attachOwnPosition(&readPosition, status);
        reader.attachOtherPosition(&writePosition, 0, status);
        reader.setStopOnPartnerStatus(0, status);
        reader.setBoundedByPartner(1, status);
        reader.setProtectUnread(protectUnread ? 1 : 0, status);
        reader.setIgnoreHighWaterMark(0, status);
        reader.setAllowAheadOfPartner(1, status);
        reader.setReserveWindow(0, status);
        reader.setWakeOnFlush(0, status);
        reader.setLappedIsFatal(1, status);
        reader.setKeepLappedReferences(1, status);
        reader.setSyncThreshold(syncThreshold, status);
        reader.setSampleBytes(sampleBytes, status);

        writer.attachOwnPosition(&writePosition, status);
        writer.attachOtherPosition(&readPosition, protectUnread ? bufferBytes : 0, status);
        writer.setStopOnPartnerStatus(1, status);
        writer.setBoundedByPartner(protectUnread ? 1 : 0, status);
        writer.setProtectUnread(0, status);
        writer.setAllowAheadOfPartner(1, status);
        writer.setReserveWindow(protectUnread ? 0 : 1, status);
        writer.setLappedIsFatal(1, status);
        writer.setKeepLappedReferences(1, status);
        writer.setSyncThreshold(syncThreshold, status);
        writer.setSampleBytes(sampleBytes, status);
        EXPECT_EQ(status.getCode(), 0) << status.toString();
    }

    // Publishes a write position directly, as a dispatcher would.
    void publishWriter(u64 position, u64 reservedEnd, i32 code = 0)
    {
        tStatus2 local;
        writePosition.writeRecord(position, reservedEnd, code, local, 0);
        EXPECT_EQ(local.getCode(), 0);
    }

    tStatus2 status;
    tTestTimeout readTimeout{0};  // the reader's waits: none unless a test restarts it
    tTestTimeout writeTimeout{0}; // the writer's waits
    nBRAE100::tCompositeMemBlockReference memory;
    nBRAE100::tBufferPosition writePosition;
    nBRAE100::tBufferPosition readPosition;
    nBRAE100::tBufferAccessor reader;
    nBRAE100::tBufferAccessor writer;
};
