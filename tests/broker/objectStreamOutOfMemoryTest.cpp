// Object streams without memory: every allocation on the way can fail, and each failure gives
// -50352 with nothing leaked and nothing half-read or half-written kept.
#include "beck/tFileObjectReader.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamFormat.h"
#include "beck/tObjectStreamPrinter.h"
#include "objectStreamTestSupport.h"
#include "support/tScopedFaultInjection.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nBrokerTest {
namespace {

using namespace nBECK100;

// Far more than any case below allocates; a loop that reaches it never saw success.
constexpr u64 kAllocationBound = 10000;

std::vector<u8> storedTree()
{
    std::unique_ptr<tTestRecord> tree(makeTree());
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeObject(tree.get(), status);
    EXPECT_EQ(status, 0);
    return writer.getBytes();
}

TEST_F(tObjectStreamFixture, ReadingFailsCleanlyAtEveryAllocation)
{
    const std::vector<u8> bytes = storedTree();
    std::unique_ptr<tTestRecord> expected(makeTree());
    u64 failures = 0;
    u64 n = 1;
    for (; n < kAllocationBound; ++n) {
        i32 status = 0;
        tObject* read = nullptr;
        {
            tMemoryObjectReader reader(bytes.data(), bytes.size());
            tScopedFaultInjection inject(n, tScopedFaultInjection::kFailOnce);
            read = reader.readObject(status);
        }
        if (status == 0) {
            tTestRecord* record = asRecord(read);
            ASSERT_NE(record, nullptr) << "allocation " << n;
            EXPECT_TRUE(record->equals(*expected));
            deleteObject(read);
            break;
        }
        ++failures;
        EXPECT_EQ(status, kStatusOutOfMemory) << "allocation " << n;
        EXPECT_EQ(read, nullptr) << "allocation " << n;
    }
    EXPECT_LT(n, kAllocationBound);
    // At least the creation of each of the tree's six objects must have been made to fail.
    EXPECT_GE(failures, 6u);
}

TEST_F(tObjectStreamFixture, StringAllocationFailureIsOutOfMemory)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeString(std::string(1000, 'x'), status);
    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    std::string read = "unchanged";
    {
        tScopedFaultInjection inject(1, tScopedFaultInjection::kFailOnce);
        read = reader.readString(status);
    }
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_EQ(read, "");
    EXPECT_EQ(reader.getStreamStatus(), kStatusOutOfMemory);
}

TEST_F(tObjectStreamFixture, WritingFailsCleanlyAtEveryAllocation)
{
    std::unique_ptr<tTestRecord> tree(makeTree());
    const std::vector<u8> expected = storedTree();
    u64 n = 1;
    for (; n < kAllocationBound; ++n) {
        std::vector<u8> bytes = {7};
        i32 status = 0;
        {
            tScopedFaultInjection inject(n, tScopedFaultInjection::kFailOnce);
            tMemoryObjectWriter writer(bytes);
            writer.writeObject(tree.get(), status);
            if (status == 0 && writer.getStreamStatus() < 0)
                status = writer.getStreamStatus();
        }
        if (status == 0) {
            EXPECT_EQ(std::vector<u8>(bytes.begin() + 1, bytes.end()), expected);
            break;
        }
        EXPECT_EQ(status, kStatusOutOfMemory) << "allocation " << n;
        // Nothing of the object stays behind: at most the header after the caller's byte.
        EXPECT_LE(bytes.size(), 1 + tObjectStreamFormat::kHeaderSize) << "allocation " << n;
        EXPECT_EQ(bytes[0], 7);
    }
    EXPECT_LT(n, kAllocationBound);
}

TEST_F(tObjectStreamFixture, PrintingFailsCleanlyAtEveryAllocation)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    const std::vector<u8> bytes = storedTree();
    u64 n = 1;
    for (; n < kAllocationBound; ++n) {
        std::string printed;
        i32 status = 0;
        {
            tScopedFaultInjection inject(n, tScopedFaultInjection::kFailOnce);
            tObjectStreamPrinter(bytes.data(), bytes.size()).print(printed, status);
        }
        if (status == 0)
            break;
        EXPECT_EQ(status, kStatusOutOfMemory) << "allocation " << n;
    }
    EXPECT_LT(n, kAllocationBound);
}

TEST_F(tObjectStreamFixture, LoadingAFileWithoutMemory)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    std::vector<u8> loaded;
    i32 status = 0;
    {
        tScopedFaultInjection inject(1, tScopedFaultInjection::kFailFromThen);
        // Any regular file will do; this one is always there.
        tFileObjectReader::loadFile("/proc/self/exe", loaded, status);
    }
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_TRUE(loaded.empty());
}

} // namespace
} // namespace nBrokerTest
