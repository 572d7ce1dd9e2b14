// Stored object stream files: only regular files are opened, the header is checked first, files
// with a trailer are refused when cut or changed, files without one (the older version) still
// read, and reading goes through a bounded window instead of the whole file in memory.
#include "beck/tCrc32c.h"
#include "beck/tFileObjectReader.h"
#include "beck/tFileObjectWriter.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamCursor.h"
#include "beck/tObjectStreamFile.h"
#include "beck/tObjectStreamFormat.h"
#include "beck/tObjectStreamPrinter.h"
#include "moss/tStatus2.h"
#include "objectStreamTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace nBrokerTest {
namespace {

using namespace nBECK100;
using tFormat = tObjectStreamFormat;

// A fresh directory for one case, removed with everything in it afterwards.
class tObjectStreamFileTest : public tObjectStreamFixture
{
protected:
    void SetUp() override
    {
        tObjectStreamFixture::SetUp();
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/tarn-file-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _directory = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(_directory, ignored);
        tObjectStreamFixture::TearDown();
    }

    std::string path(const char* name) const { return _directory + "/" + name; }

    static void writeRaw(const std::string& path, const std::vector<u8>& bytes)
    {
        i32 status = 0;
        tFileObjectWriter::saveFile(path.c_str(), bytes, status);
        ASSERT_EQ(status, 0);
    }

    // The tree saved by the file writer; its bytes on disk.
    std::vector<u8> saveTree(const std::string& path)
    {
        std::unique_ptr<tTestRecord> tree(makeTree());
        tFileObjectWriter writer(path.c_str());
        i32 status = 0;
        writer.writeObject(tree.get(), status);
        writer.save(status);
        EXPECT_EQ(status, 0);
        std::vector<u8> bytes;
        tFileObjectReader::loadFile(path.c_str(), bytes, status);
        EXPECT_EQ(status, 0);
        return bytes;
    }

    // The code of reading one object from the file at path; the object must equal the tree
    // when there is no error.
    static i32 readTreeCode(const std::string& path)
    {
        tFileObjectReader reader(path.c_str());
        i32 status = 0;
        tObject* read = reader.readObject(status);
        if (status < 0) {
            EXPECT_EQ(read, nullptr);
            return status;
        }
        std::unique_ptr<tTestRecord> expected(makeTree());
        const tTestRecord* record = asRecord(read);
        EXPECT_NE(record, nullptr);
        if (record != nullptr) {
            EXPECT_TRUE(record->equals(*expected));
        }
        EXPECT_EQ(reader.getRemainingBytes(), 0u);
        deleteObject(read);
        return status;
    }

private:
    std::string _directory;
};

std::vector<u8> memoryTree()
{
    std::unique_ptr<tTestRecord> tree(makeTree());
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeObject(tree.get(), status);
    EXPECT_EQ(status, 0);
    return writer.getBytes();
}

// Runs open on the FIFO at path in a thread of its own. Should it still be waiting after a
// generous bound (it waits for a writer), a writer comes and goes so that it returns, and the
// case fails instead of hanging. Whether it had to be released is the result.
bool hadToReleaseFifo(const std::string& path, const std::function<void()>& open)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread worker([&] {
        open();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    });
    bool released = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
            released = true;
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    }
    worker.join();
    return released;
}

TEST_F(tObjectStreamFileTest, RefusesWhatIsNoRegularFileWithoutOpeningIt)
{
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    i32 readerStatus = 0;
    i32 inspectStatus = 0;
    i32 loadStatus = 0;
    EXPECT_FALSE(hadToReleaseFifo(fifo, [&] {
        tFileObjectReader reader(fifo.c_str());
        reader.readObject(readerStatus);
        tObjectStreamFile file;
        file.open(fifo.c_str(), inspectStatus);
        std::vector<u8> bytes;
        tFileObjectReader::loadFile(fifo.c_str(), bytes, loadStatus);
    }));
    EXPECT_EQ(readerStatus, kStatusStreamNotRegularFile);
    EXPECT_EQ(inspectStatus, kStatusStreamNotRegularFile);
    EXPECT_EQ(loadStatus, kStatusStreamNotRegularFile);
}

TEST_F(tObjectStreamFileTest, EachRefusalHasItsOwnCode)
{
    const std::string directory = path("directory");
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    const std::string notStream = path("text");
    writeRaw(notStream, {'h', 'e', 'l', 'l', 'o', '\n', 'w', 'o', 'r', 'l', 'd'});
    const std::string shortFile = path("short");
    writeRaw(shortFile, {0x89, 'T', 'O'});
    const std::string damaged = path("damaged");
    std::vector<u8> bytes = saveTree(damaged);
    bytes[bytes.size() / 2] ^= 0x40;
    writeRaw(damaged, bytes);

    struct tCase
    {
        std::string path;
        i32 expected;
    };
    const tCase cases[] = {
        {path("missing"), kStatusStreamFileMissing},
        {path("missing/below"), kStatusStreamFileMissing},
        {notStream + "/below", kStatusStreamFileMissing}, // a file where a folder is expected
        {"", kStatusStreamFileMissing},
        {directory, kStatusStreamNotRegularFile},
        {"/dev/null", kStatusStreamNotRegularFile},
        {notStream, kStatusStreamBadHeader},
        {shortFile, kStatusStreamBadHeader},
        {damaged, kStatusStreamFileDamaged},
    };
    for (const tCase& c : cases) {
        tFileObjectReader reader(c.path.c_str());
        i32 status = 0;
        EXPECT_EQ(reader.readObject(status), nullptr) << c.path;
        EXPECT_EQ(status, c.expected) << c.path << ": " << tStatus2(status).toString();
        EXPECT_EQ(reader.getStreamStatus(), c.expected) << c.path;
        EXPECT_EQ(reader.getRemainingBytes(), 0u) << c.path;
        // Every code has a message of its own.
        EXPECT_EQ(tStatus2(c.expected).toString().find("nknown"), std::string::npos)
            << tStatus2(c.expected).toString();
    }
    tFileObjectReader reader(nullptr);
    i32 status = 0;
    EXPECT_EQ(reader.readObject(status), nullptr);
    EXPECT_EQ(status, kStatusStreamFileMissing);
}

long peakResidentKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(tObjectStreamFileTest, HugeSparseFilesAreRefusedWithoutReadingThemIn)
{
    constexpr off_t kSize = off_t{3} << 30;
    // Zeros only (no header); a header of the old version then zeros; a header of the file
    // version then zeros (whose trailer cannot match).
    struct tCase
    {
        const char* name;
        u16 version; // 0: no header
        i32 expected;
    };
    const tCase cases[] = {
        {"zeros", 0, kStatusStreamBadHeader},
        {"oldVersion", tFormat::kVersion, kStatusStreamWrongKind},
        {"fileVersion", tFormat::kFileVersion, kStatusStreamFileDamaged},
    };
    for (const tCase& c : cases) {
        const std::string sparse = path(c.name);
        const int descriptor = ::open(sparse.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(descriptor, 0);
        if (c.version != 0) {
            u8 header[tFormat::kHeaderSize];
            std::memcpy(header, tFormat::kMagic, sizeof(tFormat::kMagic));
            tFormat::storeLittleEndian(header + tFormat::kVersionOffset, c.version, 2);
            ASSERT_EQ(::write(descriptor, header, sizeof(header)),
                      static_cast<ssize_t>(sizeof(header)));
        }
        const bool sized = ::ftruncate(descriptor, kSize) == 0;
        ::close(descriptor);
        if (!sized)
            GTEST_SKIP() << "no room for a sparse file of 3 GiB here";

        const long before = peakResidentKilobytes();
        {
            tFileObjectReader reader(sparse.c_str());
            i32 status = 0;
            EXPECT_EQ(reader.readObject(status), nullptr) << c.name;
            EXPECT_EQ(status, c.expected) << c.name << ": " << tStatus2(status).toString();
        }
        {
            tObjectStreamFile file;
            i32 status = 0;
            file.open(sparse.c_str(), status);
            if (status >= 0) {
                std::string printed;
                tObjectStreamPrinter(file, static_cast<std::size_t>(file.getStreamSize()),
                                     file.getVersion())
                    .print(printed, status);
            }
            EXPECT_EQ(status, c.expected) << c.name;
        }
        // Far below the file's size: at most a window of the file was ever in memory.
        EXPECT_LT(peakResidentKilobytes() - before, 64 * 1024) << c.name;
        std::remove(sparse.c_str());
    }
}

TEST_F(tObjectStreamFileTest, SavedFileCarriesVersionAndTrailer)
{
    const std::string saved = path("tree");
    const std::vector<u8> onDisk = saveTree(saved);
    const std::vector<u8> inMemory = memoryTree();
    ASSERT_EQ(onDisk.size(), inMemory.size() + tFormat::kTrailerSize);
    EXPECT_EQ(tFormat::loadLittleEndian(onDisk.data() + tFormat::kVersionOffset, 2),
              tFormat::kFileVersion);
    EXPECT_TRUE(std::equal(inMemory.begin() + tFormat::kHeaderSize, inMemory.end(),
                           onDisk.begin() + tFormat::kHeaderSize));
    const u8* trailer = onDisk.data() + inMemory.size();
    EXPECT_EQ(tFormat::loadLittleEndian(trailer, 8), inMemory.size());
    EXPECT_EQ(tFormat::loadLittleEndian(trailer + 8, 4),
              tCrc32c::compute(onDisk.data(), inMemory.size()));

    EXPECT_EQ(readTreeCode(saved), 0);
    tFileObjectReader reader(saved.c_str());
    EXPECT_EQ(reader.getVersion(), tFormat::kFileVersion);
}

TEST_F(tObjectStreamFileTest, EveryTruncationIsRefused)
{
    // Every length short of the whole, so every value boundary among them: a cut file must never
    // read back as a shorter stream.
    const std::vector<u8> full = saveTree(path("full"));
    const std::string cut = path("cut");
    for (std::size_t length = 0; length < full.size(); ++length) {
        writeRaw(cut, std::vector<u8>(full.begin(), full.begin() + static_cast<long>(length)));
        const i32 expected =
            length < tFormat::kHeaderSize ? kStatusStreamBadHeader : kStatusStreamFileDamaged;
        EXPECT_EQ(readTreeCode(cut), expected) << "length " << length;
    }
}

TEST_F(tObjectStreamFileTest, EveryChangedByteIsRefused)
{
    const std::vector<u8> full = saveTree(path("full"));
    const std::string changed = path("changed");
    for (std::size_t offset = 0; offset < full.size(); ++offset) {
        for (u8 flip : {u8{0x01}, u8{0x80}, u8{0xFF}}) {
            std::vector<u8> bytes = full;
            bytes[offset] ^= flip;
            writeRaw(changed, bytes);
            const i32 expected =
                offset < tFormat::kHeaderSize ? kStatusStreamBadHeader : kStatusStreamFileDamaged;
            EXPECT_EQ(readTreeCode(changed), expected) << "offset " << offset << " flip " << +flip;
        }
    }
    // A byte more at the end moves the trailer.
    std::vector<u8> longer = full;
    longer.push_back(0);
    writeRaw(changed, longer);
    EXPECT_EQ(readTreeCode(changed), kStatusStreamFileDamaged);
}

TEST_F(tObjectStreamFileTest, FilesOfTheOldVersionWithoutTrailerStillRead)
{
    // What the writer stored before files had a trailer: the stream as in memory, version 1.
    const std::string old = path("old");
    writeRaw(old, memoryTree());
    EXPECT_EQ(readTreeCode(old), 0);
    tFileObjectReader reader(old.c_str());
    EXPECT_EQ(reader.getVersion(), tFormat::kVersion);

    // A version neither of them is not an object stream this reader knows.
    std::vector<u8> future = memoryTree();
    tFormat::storeLittleEndian(future.data() + tFormat::kVersionOffset, 3, 2);
    writeRaw(old, future);
    EXPECT_EQ(readTreeCode(old), kStatusStreamBadHeader);
}

TEST_F(tObjectStreamFileTest, LongStreamsReadThroughTheWindow)
{
    // Strings longer than the window and many values that cross its edges.
    auto root = std::make_unique<tTestRecord>();
    root->text = std::string(3 * tObjectStreamCursor::kWindowSize + 17, 'a');
    for (u32 i = 0; i < 5000; ++i) {
        auto* item = new tTestRecord();
        item->text = std::string(i % 97, static_cast<char>('a' + i % 26));
        item->u32Value = i;
        item->f64Value = i * 0.5;
        root->items.push_back(item);
    }
    root->items.push_back(nullptr);
    auto* last = new tTestRecord();
    last->text = std::string(tObjectStreamCursor::kWindowSize, 'z');
    root->items.push_back(last);

    const std::string saved = path("long");
    {
        tFileObjectWriter writer(saved.c_str());
        i32 status = 0;
        writer.writeObject(root.get(), status);
        writer.writeString("after", status);
        writer.save(status);
        ASSERT_EQ(status, 0);
        ASSERT_GT(writer.getBytes().size(), 4 * tObjectStreamCursor::kWindowSize);
    }
    tFileObjectReader reader(saved.c_str());
    i32 status = 0;
    tObject* read = reader.readObject(status);
    ASSERT_EQ(status, 0) << tStatus2(status).toString();
    ASSERT_NE(asRecord(read), nullptr);
    EXPECT_TRUE(asRecord(read)->equals(*root));
    deleteObject(read);
    EXPECT_EQ(reader.readString(status), "after");
    EXPECT_EQ(reader.getRemainingBytes(), 0u);
    EXPECT_EQ(status, 0);

    // The printer through the file prints what it prints from memory, but for the first line.
    std::vector<u8> bytes;
    tFileObjectReader::loadFile(saved.c_str(), bytes, status);
    tFormat::storeLittleEndian(bytes.data() + tFormat::kVersionOffset, tFormat::kVersion, 2);
    std::string fromMemory;
    tObjectStreamPrinter(bytes.data(), bytes.size() - tFormat::kTrailerSize)
        .print(fromMemory, status);
    tObjectStreamFile file;
    file.open(saved.c_str(), status);
    std::string fromFile;
    tObjectStreamPrinter(file, static_cast<std::size_t>(file.getStreamSize()), file.getVersion())
        .print(fromFile, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(fromFile.substr(0, fromFile.find('\n')),
              "object stream, format 2, " + std::to_string(file.getStreamSize()) + " bytes");
    EXPECT_EQ(fromFile.substr(fromFile.find('\n')), fromMemory.substr(fromMemory.find('\n')));
}

// Delivers a stream from memory, failing every read that reaches past failFrom.
class tFailingSource : public iObjectStreamSource
{
public:
    tFailingSource(const std::vector<u8>& bytes, std::size_t failFrom)
        : _bytes(bytes), _failFrom(failFrom)
    {}
    i32 readAt(u64 offset, u8* target, std::size_t count) noexcept override
    {
        if (offset + count > _failFrom)
            return kStatusStreamFileFailure;
        std::memcpy(target, _bytes.data() + offset, count);
        return 0;
    }

private:
    const std::vector<u8>& _bytes;
    std::size_t _failFrom;
};

TEST_F(tObjectStreamFileTest, ASourceThatFailsIsNeverSuccess)
{
    // Long enough that the window is refilled on the way.
    auto root = std::make_unique<tTestRecord>();
    root->text = std::string(tObjectStreamCursor::kWindowSize + 100, 'q');
    root->child = makeTree();
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeObject(root.get(), status);
    const std::vector<u8>& bytes = writer.getBytes();
    for (std::size_t failFrom :
         {std::size_t{0}, std::size_t{3}, tObjectStreamCursor::kWindowSize, bytes.size() - 1}) {
        tFailingSource source(bytes, failFrom);
        tMemoryObjectReader reader(source, bytes.size(), tFormat::kVersion);
        i32 readStatus = 0;
        EXPECT_EQ(reader.readObject(readStatus), nullptr) << failFrom;
        EXPECT_EQ(readStatus, kStatusStreamFileFailure) << failFrom;
        std::string printed;
        i32 printStatus = 0;
        tObjectStreamPrinter(source, bytes.size(), tFormat::kVersion).print(printed, printStatus);
        EXPECT_EQ(printStatus, kStatusStreamFileFailure) << failFrom;
    }
    tFailingSource whole(bytes, bytes.size());
    tMemoryObjectReader reader(whole, bytes.size(), tFormat::kVersion);
    tObject* read = reader.readObject(status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(asRecord(read), nullptr);
    EXPECT_TRUE(asRecord(read)->equals(*root));
    deleteObject(read);
}

TEST_F(tObjectStreamFileTest, AFileCutWhileItIsReadFails)
{
    // An old-version file has no trailer to check up front; the reader must still notice that
    // the bytes it was promised are gone.
    auto root = std::make_unique<tTestRecord>();
    root->text = std::string(2 * tObjectStreamCursor::kWindowSize, 'c');
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeObject(root.get(), status);
    const std::string old = path("shrinking");
    writeRaw(old, writer.getBytes());
    tFileObjectReader reader(old.c_str());
    ASSERT_EQ(::truncate(old.c_str(), tObjectStreamCursor::kWindowSize), 0);
    EXPECT_EQ(reader.readObject(status), nullptr);
    EXPECT_EQ(status, kStatusStreamFileFailure);
}

TEST(tCrc32cTest, KnownValuesAndBothWaysAgree)
{
    const char* check = "123456789";
    EXPECT_EQ(tCrc32c::compute(check, 9), 0xE3069283u);
    EXPECT_EQ(tCrc32c::extendByTable(0, check, 9), 0xE3069283u);
    EXPECT_EQ(tCrc32c::compute(nullptr, 0), 0u);
    const std::vector<u8> zeros(32, 0);
    EXPECT_EQ(tCrc32c::compute(zeros.data(), zeros.size()), 0x8A9136AAu);

    std::mt19937 random(7);
    std::vector<u8> data(4099);
    for (u8& byte : data)
        byte = static_cast<u8>(random());
    for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{9},
                             std::size_t{63}, std::size_t{4099}}) {
        const u32 whole = tCrc32c::compute(data.data(), size);
        EXPECT_EQ(tCrc32c::extendByTable(0, data.data(), size), whole) << size;
        // In pieces, at every split, gives the same.
        for (std::size_t split = 0; split <= size; split += 1 + size / 13) {
            const u32 first = tCrc32c::compute(data.data(), split);
            EXPECT_EQ(tCrc32c::extend(first, data.data() + split, size - split), whole)
                << size << " split at " << split;
        }
    }
}

} // namespace
} // namespace nBrokerTest
