// Object streams without memory: every allocation on the way can fail, and each failure gives
// -50352 with nothing leaked and nothing half-read or half-written kept.
#include "beck/tFileObjectReader.h"
#include "beck/tFileObjectWriter.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamFormat.h"
#include "beck/tObjectStreamPrinter.h"
#include "moss/tStatus2.h"
#include "objectStreamTestSupport.h"
#include "support/tScopedFaultInjection.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

enum class tSource { kMemory, kFile, kOldFile };

struct tReadingSweep
{
    const char* name;
    tSource source;
    tScopedFaultInjection::tMode mode;
};

void PrintTo(const tReadingSweep& c, std::ostream* os)
{
    *os << c.name;
}

class tReadingWithoutMemory : public tObjectStreamFixture,
                              public ::testing::WithParamInterface<tReadingSweep>
{
protected:
    void TearDown() override
    {
        if (!_path.empty())
            std::remove(_path.c_str());
        tObjectStreamFixture::TearDown();
    }

    // Where the tree is stored for the file sources: with a trailer by the file writer, or as
    // files were before it (the stream as in memory).
    const std::string& storeTree(tSource source, const std::vector<u8>& bytes)
    {
        const char* directory = std::getenv("TMPDIR");
        _path = std::string(directory != nullptr ? directory : "/tmp") + "/tarn-oom-" +
                std::to_string(::getpid()) + ".bin";
        i32 status = 0;
        if (source == tSource::kOldFile) {
            tFileObjectWriter::saveFile(_path.c_str(), bytes, status);
        } else {
            std::unique_ptr<tTestRecord> tree(makeTree());
            tFileObjectWriter writer(_path.c_str());
            writer.writeObject(tree.get(), status);
            writer.save(status);
        }
        EXPECT_EQ(status, 0);
        return _path;
    }

private:
    std::string _path;
};

// The n-th allocation fails (once, or it and all later ones) while a tree is read, for every n
// until one read gets through: each failure is -50352 with nothing handed out (the fixture finds
// any record left alive, the sanitizer any other leak), and the read that gets through gives the
// whole tree. Never success with something missing.
TEST_P(tReadingWithoutMemory, FailsCleanlyAtEveryAllocation)
{
    const tReadingSweep& c = GetParam();
    const std::vector<u8> bytes = storedTree();
    const std::string path =
        c.source == tSource::kMemory ? std::string() : storeTree(c.source, bytes);
    std::unique_ptr<tTestRecord> expected(makeTree());
    u64 failures = 0;
    u64 n = 1;
    for (; n < kAllocationBound; ++n) {
        i32 status = 0;
        tObject* read = nullptr;
        {
            tScopedFaultInjection inject(n, c.mode);
            if (c.source == tSource::kMemory) {
                tMemoryObjectReader reader(bytes.data(), bytes.size());
                read = reader.readObject(status);
            } else {
                tFileObjectReader reader(path.c_str());
                read = reader.readObject(status);
            }
        }
        if (status == 0) {
            tTestRecord* record = asRecord(read);
            ASSERT_NE(record, nullptr) << "allocation " << n;
            EXPECT_TRUE(record->equals(*expected)) << "allocation " << n;
            deleteObject(read);
            break;
        }
        ++failures;
        EXPECT_EQ(status, kStatusOutOfMemory)
            << "allocation " << n << ": " << tStatus2(status).toString();
        EXPECT_EQ(read, nullptr) << "allocation " << n;
    }
    EXPECT_LT(n, kAllocationBound);
    // At least the creation of each of the tree's six objects must have been made to fail.
    EXPECT_GE(failures, 6u);
    RecordProperty("failedAllocations", std::to_string(failures));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, tReadingWithoutMemory,
    ::testing::Values(
        tReadingSweep{"memoryOnce", tSource::kMemory, tScopedFaultInjection::kFailOnce},
        tReadingSweep{"memoryFromThen", tSource::kMemory, tScopedFaultInjection::kFailFromThen},
        tReadingSweep{"fileOnce", tSource::kFile, tScopedFaultInjection::kFailOnce},
        tReadingSweep{"fileFromThen", tSource::kFile, tScopedFaultInjection::kFailFromThen},
        tReadingSweep{"oldFileOnce", tSource::kOldFile, tScopedFaultInjection::kFailOnce},
        tReadingSweep{"oldFileFromThen", tSource::kOldFile, tScopedFaultInjection::kFailFromThen}),
    [](const ::testing::TestParamInfo<tReadingSweep>& param) { return param.param.name; });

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
