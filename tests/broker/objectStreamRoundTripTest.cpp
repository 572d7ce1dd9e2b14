// Object streams: every value kind and object trees survive writing and reading, in memory and
// through files; writers refuse what cannot be stored and leave no half-written object.
#include "beck/tFileObjectReader.h"
#include "beck/tFileObjectWriter.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamFormat.h"
#include "objectStreamTestSupport.h"
#include "tTestOpaque.h"
#include "tTestUnregistered.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace nBrokerTest {
namespace {

using namespace nBECK100;

// Both media take the same objects; kFile adds saving to disk and loading again, with the file's
// own version and trailer.
enum class tMedium { kMemory, kFile };

// The process id keeps test programs running at the same time apart, as in
// /tmp/tarn-broker-roundtrip-4711.bin. Within one process the same stem gives the same path, so
// each user removes its file before the stem is used again.
std::string temporaryPath(const char* stem)
{
    const char* directory = std::getenv("TMPDIR");
    std::string path = directory != nullptr ? directory : "/tmp";
    path += "/tarn-broker-";
    path += stem;
    path += "-" + std::to_string(::getpid()) + ".bin";
    return path;
}

// Writes one object through the medium and reads it back; the read object or null.
tObject* roundTrip(tMedium medium, const tObject* object, i32& status)
{
    if (medium == tMedium::kMemory) {
        tMemoryObjectWriter writer;
        writer.writeObject(object, status);
        // The reader is given a pointer into the writer's vector, so the writer must stay alive
        // and unchanged while reading. One status runs through both halves: after a failed write
        // the read does nothing and gives null.
        tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
        tObject* read = reader.readObject(status);
        EXPECT_EQ(reader.getRemainingBytes(), 0u);
        return read;
    }
    const std::string path = temporaryPath("roundtrip");
    {
        tFileObjectWriter writer(path.c_str());
        writer.writeObject(object, status);
        // Writing only collects the values; the file the reader opens below exists because of this
        // call.
        writer.save(status);
    }
    tFileObjectReader reader(path.c_str());
    tObject* read = reader.readObject(status);
    // The file ends with a trailer, yet nothing may remain after the object: the trailer does not
    // count as values still to be read.
    EXPECT_EQ(reader.getRemainingBytes(), 0u);
    std::remove(path.c_str());
    return read;
}

// A named change to a fresh record. What a case does not set keeps its default, so "zeros" has
// nothing to do. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct tValueCase
{
    const char* name;
    void (*fill)(tTestRecord&);
};

// googletest finds this by the argument's type and shows the name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const tValueCase& c, std::ostream* os)
{
    *os << c.name;
}

template <typename T>
using tLimits = std::numeric_limits<T>;

const tValueCase kValueCases[] = {
    {"zeros", [](tTestRecord&) {}},
    {"minima",
     [](tTestRecord& r) {
         r.i8Value = tLimits<i8>::min();
         r.i16Value = tLimits<i16>::min();
         r.i32Value = tLimits<i32>::min();
         r.i64Value = tLimits<i64>::min();
         // For floating-point types min() is the smallest positive normal value, so the most
         // negative one has to come from lowest().
         r.f32Value = tLimits<f32>::lowest();
         r.f64Value = tLimits<f64>::lowest();
     }},
    {"maxima",
     [](tTestRecord& r) {
         r.flag = true;
         r.i8Value = tLimits<i8>::max();
         r.u8Value = tLimits<u8>::max();
         r.i16Value = tLimits<i16>::max();
         r.u16Value = tLimits<u16>::max();
         r.i32Value = tLimits<i32>::max();
         r.u32Value = tLimits<u32>::max();
         r.i64Value = tLimits<i64>::max();
         r.u64Value = tLimits<u64>::max();
         r.f32Value = tLimits<f32>::max();
         r.f64Value = tLimits<f64>::max();
     }},
    {"minusOnes",
     [](tTestRecord& r) {
         r.i8Value = -1;
         r.i16Value = -1;
         r.i32Value = -1;
         r.i64Value = -1;
     }},
    {"infinitiesAndNegativeZero",
     [](tTestRecord& r) {
         r.f32Value = -tLimits<f32>::infinity();
         // -0.0 == 0.0 is true, so an ordinary comparison of numbers would not notice a lost sign.
         r.f64Value = -0.0;
     }},
    {"denormals",
     [](tTestRecord& r) {
         // The smallest values above zero; arithmetic that flushes denormals would turn them into
         // zero.
         r.f32Value = tLimits<f32>::denorm_min();
         r.f64Value = tLimits<f64>::denorm_min();
     }},
    {"nanPayloads",
     [](tTestRecord& r) {
         // Signalling NaNs with payloads and the sign set: only the bits themselves prove that
         // nothing went through a floating-point register conversion.
         const u32 bits32 = 0xFFA00001u;
         // The top mantissa bit is clear, which makes the NaN signalling. A conversion that quiets
         // it would set that bit and give 0xFFFC000000000123, no longer the same bits.
         const u64 bits64 = 0xFFF4000000000123ull;
         std::memcpy(&r.f32Value, &bits32, sizeof(bits32));
         std::memcpy(&r.f64Value, &bits64, sizeof(bits64));
     }},
    {"emptyString", [](tTestRecord& r) { r.text.clear(); }},
    {"bytesOfEveryValue",
     [](tTestRecord& r) {
         // The first byte is zero, so text treated as a C string would come back empty.
         for (int c = 0; c < 256; ++c)
             r.text += static_cast<char>(c);
     }},
    {"longString", [](tTestRecord& r) { r.text.assign(1u << 20, 'x'); }},
    {"nullChildAndEmptyList", [](tTestRecord& r) { r.child = nullptr; }},
    {"nestedTree",
     [](tTestRecord& r) {
         // A whole tree becomes the child of another record, one level deeper than in the tree
         // tests. The two null items must come back as two entries, not as an empty list.
         tTestRecord* tree = makeTree();
         r.child = tree;
         r.items = {nullptr, nullptr};
     }},
};

class tValueRoundTrip : public tObjectStreamFixture,
                        public ::testing::WithParamInterface<std::tuple<tValueCase, tMedium>>
{
};

// Equality alone would also hold if the original itself were handed back, so the addresses are
// compared too. The record read belongs to the test, which frees it with deleteObject.
TEST_P(tValueRoundTrip, ReadsBackEqualRecord)
{
    const auto& [valueCase, medium] = GetParam();
    std::unique_ptr<tTestRecord> original(new tTestRecord());
    valueCase.fill(*original);
    i32 status = 0;
    tObject* read = roundTrip(medium, original.get(), status);
    ASSERT_EQ(status, 0);
    tTestRecord* record = asRecord(read);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->equals(*original));
    EXPECT_NE(record, original.get());
    deleteObject(read);
}

// Each of the twelve cases runs once per medium, 24 tests in all. The suffix keeps the two runs of
// a case apart, as in minimaInMemory and minimaInFile.
INSTANTIATE_TEST_SUITE_P(Values, tValueRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kValueCases),
                                            ::testing::Values(tMedium::kMemory, tMedium::kFile)),
                         [](const ::testing::TestParamInfo<tValueRoundTrip::ParamType>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == tMedium::kMemory ? "InMemory"
                                                                                  : "InFile");
                         });

TEST_F(tObjectStreamFixture, TreeRoundTripKeepsStructureAndClasses)
{
    std::unique_ptr<tTestRecord> tree(makeTree());
    i32 status = 0;
    tObject* read = roundTrip(tMedium::kMemory, tree.get(), status);
    ASSERT_EQ(status, 0);
    tTestRecord* record = asRecord(read);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->equals(*tree));
    ASSERT_EQ(record->items.size(), 3u);
    // The null in the middle must keep its place; if it were dropped, the items after it would
    // move up.
    EXPECT_EQ(record->items[1], nullptr);
    // The list holds items of different classes, so the item's class is checked before its chain
    // is measured.
    const auto* box = nBECK100::identityCast<tTestBox>(record->items[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getChainDepth(), 2u);
    i32 classStatus = 0;
    EXPECT_STREQ(read->getClass(classStatus).getName(), tTestRecord::kClassName);
    deleteObject(read);
}

// Values are read in the order they were written. Several fit only their own signedness: 60000 is
// too large for an i16, 4000000000 for an i32 and 18000000000000000000 for an i64, so a mix-up
// would show. 1.5 and 2.25 are exact in binary and can be compared with ==.
TEST_F(tObjectStreamFixture, TopLevelValuesOfEveryKindInOrder)
{
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeString("s", status);
    writer.writeBool(true, status);
    writer.writeI8(-2, status);
    writer.writeU8(250, status);
    writer.writeI16(-30000, status);
    writer.writeU16(60000, status);
    writer.writeI32(-2000000000, status);
    writer.writeU32(4000000000u, status);
    writer.writeI64(-9000000000000000000LL, status);
    writer.writeU64(18000000000000000000ULL, status);
    writer.writeF32(1.5f, status);
    writer.writeF64(2.25, status);
    writer.writeObject(nullptr, status);
    ASSERT_EQ(status, 0);

    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    EXPECT_EQ(reader.readString(status), "s");
    EXPECT_TRUE(reader.readBool(status));
    EXPECT_EQ(reader.readI8(status), -2);
    EXPECT_EQ(reader.readU8(status), 250);
    EXPECT_EQ(reader.readI16(status), -30000);
    EXPECT_EQ(reader.readU16(status), 60000);
    EXPECT_EQ(reader.readI32(status), -2000000000);
    EXPECT_EQ(reader.readU32(status), 4000000000u);
    EXPECT_EQ(reader.readI64(status), -9000000000000000000LL);
    EXPECT_EQ(reader.readU64(status), 18000000000000000000ULL);
    EXPECT_EQ(reader.readF32(status), 1.5f);
    EXPECT_EQ(reader.readF64(status), 2.25);
    // Null is also what a failed read gives; only the status of 0 below tells that a null object
    // was really stored.
    EXPECT_EQ(reader.readObject(status), nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reader.getRemainingBytes(), 0u);
}

// A round trip would still pass if writer and reader changed together; these fixed bytes would
// not. 0x11223344 is stored as 44 33 22 11, and the string's length takes eight bytes, lowest
// first, before its characters.
TEST_F(tObjectStreamFixture, StoredBytesAreLittleEndianAfterHeader)
{
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeU32(0x11223344u, status);
    writer.writeString("ab", status);
    const std::vector<u8> expected = {0x89,
                                      'T',
                                      'O',
                                      'S',
                                      1,
                                      0, // header
                                      tObjectStreamFormat::kTagU32,
                                      0x44,
                                      0x33,
                                      0x22,
                                      0x11,
                                      tObjectStreamFormat::kTagString,
                                      2,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      'a',
                                      'b'};
    EXPECT_EQ(writer.getBytes(), expected);
}

TEST_F(tObjectStreamFixture, WriterAppendsToCallersVector)
{
    std::vector<u8> bytes = {1, 2, 3};
    {
        tMemoryObjectWriter writer(bytes);
        i32 status = 0;
        writer.writeU16(7, status);
        // The writer works in the caller's vector itself, not in a copy that is handed over at the
        // end.
        EXPECT_EQ(&writer.getBytes(), &bytes);
        EXPECT_EQ(status, 0);
    }
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 3);
    // The new stream has its own header, which starts after the three bytes that were there, so
    // the reader must start at that offset too.
    tMemoryObjectReader reader(bytes.data() + 3, bytes.size() - 3);
    i32 status = 0;
    EXPECT_EQ(reader.readU16(status), 7);
    EXPECT_EQ(status, 0);
}

TEST_F(tObjectStreamFixture, CallsWithErrorDoNothingAndWarningsPass)
{
    tMemoryObjectWriter writer;
    // The header is there as soon as the writer is made, so "nothing written" means this size and
    // not zero.
    const std::size_t headerOnly = writer.getBytes().size();
    i32 status = -1;
    writer.writeU32(5, status);
    writer.writeString("x", status);
    writer.writeObject(nullptr, status);
    EXPECT_EQ(writer.getBytes().size(), headerOnly);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(writer.getStreamStatus(), 0) << "a caller's error does not end the stream";

    // Positive values are warnings: the call does its work and leaves the warning in place, unlike
    // the negative status above.
    status = 42;
    writer.writeU32(5, status);
    EXPECT_EQ(status, 42);

    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    status = -1;
    EXPECT_EQ(reader.readU32(status), 0u);
    // The refused read took nothing, so the position is still at the first value and the next read
    // gets the 5.
    EXPECT_EQ(reader.getPosition(), tObjectStreamFormat::kHeaderSize);
    status = 42;
    EXPECT_EQ(reader.readU32(status), 5u);
    EXPECT_EQ(status, 42);
}

TEST_F(tObjectStreamFixture, GetRemainingBytesCountsOnlyTheObjectsContents)
{
    // A record that announces five items but holds none, followed by plenty of bytes outside it:
    // the record's own check against getRemainingBytes must see only its contents.
    std::unique_ptr<tTestRecord> record(new tTestRecord());
    // The 100 values after the record take 900 bytes. If they were counted as its contents, five
    // items would seem to fit and the false count would not be noticed.
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeObject(record.get(), status);
    for (int i = 0; i < 100; ++i)
        writer.writeU64(0, status);
    std::vector<u8> bytes = writer.getBytes();
    // The list count is the last value of the record: tag and four bytes before the padding.
    const std::size_t countOffset = bytes.size() - 100 * 9 - 4;
    ASSERT_EQ(bytes[countOffset - 1], tObjectStreamFormat::kTagU32);
    // The count is stored lowest byte first, so changing this one byte turns 0 into 5.
    bytes[countOffset] = 5;

    tMemoryObjectReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.readObject(status), nullptr);
    EXPECT_EQ(status, kStatusStreamLengthBeyondEnd);
}

TEST_F(tObjectStreamFixture, NestingUpToTheLimitRoundTripsAndDeeperIsRefused)
{
    // The limit itself is still allowed; one box more is refused while writing, before a stream
    // exists that no reader would take.
    tObject* chain = tTestBox::makeChain(tObjectStreamFormat::kMaximumDepth);
    i32 status = 0;
    tObject* read = roundTrip(tMedium::kMemory, chain, status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(read, nullptr);
    deleteObject(read);
    deleteObject(chain);

    chain = tTestBox::makeChain(tObjectStreamFormat::kMaximumDepth + 1);
    tMemoryObjectWriter writer;
    writer.writeObject(chain, status);
    EXPECT_EQ(status, kStatusStreamNestedTooDeeply);
    // The levels already begun are taken back as well, which leaves just the header.
    EXPECT_EQ(writer.getBytes().size(), tObjectStreamFormat::kHeaderSize);
    deleteObject(chain);
}

// The function makes a new object on each call, and the test that calls it must delete it.
struct tUnstorableCase
{
    const char* name;
    tObject* (*make)();
};

void PrintTo(const tUnstorableCase& c, std::ostream* os)
{
    *os << c.name;
}

class tUnstorable : public tObjectStreamFixture,
                    public ::testing::WithParamInterface<tUnstorableCase>
{
};

TEST_P(tUnstorable, IsRefusedWithoutPartialBytesAndEndsTheStream)
{
    tObject* object = GetParam().make();
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeU8(1, status);
    // Taken after a good value, so the comparison shows that the refused object is removed and
    // what came before it stays.
    const std::vector<u8> before = writer.getBytes();
    writer.writeObject(object, status);
    EXPECT_EQ(status, kStatusStreamObjectNotStorable);
    EXPECT_EQ(writer.getBytes(), before);
    EXPECT_EQ(writer.getStreamStatus(), kStatusStreamObjectNotStorable);

    // A fresh status, so the error can only come from the stream itself. An error brought in by a
    // caller does not stick like this, but a failure of the stream does.
    i32 later = 0;
    writer.writeU8(2, later);
    EXPECT_EQ(later, kStatusStreamObjectNotStorable);
    EXPECT_EQ(writer.getBytes(), before);
    // Made with new, and the unregistered class has no deleter to go through.
    delete object;
}

INSTANTIATE_TEST_SUITE_P(
    Objects, tUnstorable,
    ::testing::Values(
        tUnstorableCase{"notExternalizable", []() -> tObject* { return new tTestOpaque(); }},
        tUnstorableCase{"unregistered", []() -> tObject* { return new tTestUnregistered(); }},
        tUnstorableCase{"unstorableDeepInside",
                        []() -> tObject* {
                            // The object that cannot be stored sits two records down and behind a
                            // storable sibling, with a box chain as the outer record's child. What
                            // was written before reaching it must be undone across all levels.
                            auto* record = new tTestRecord();
                            auto* inner = new tTestRecord();
                            inner->items = {new tTestRecord(), new tTestOpaque()};
                            record->child = tTestBox::makeChain(2);
                            record->items = {inner};
                            return record;
                        }}),
    [](const ::testing::TestParamInfo<tUnstorableCase>& param) { return param.param.name; });

TEST_F(tObjectStreamFixture, FileReaderReportsUnreadableFiles)
{
    struct tCase
    {
        const char* path;
        i32 expected;
    };
    for (const tCase& c :
         {tCase{"/nonexistent/tarn/stream.bin", kStatusStreamFileMissing},
          tCase{"/tmp", kStatusStreamNotRegularFile}, tCase{"", kStatusStreamFileMissing}}) {
        // The constructor has no status to report through, so a file that cannot be read shows up
        // at the first read.
        tFileObjectReader reader(c.path);
        i32 status = 0;
        EXPECT_EQ(reader.readU32(status), 0u) << c.path;
        EXPECT_EQ(status, c.expected) << c.path;
        // Zero also after a failure, so a loop that reads while bytes remain comes to an end.
        EXPECT_EQ(reader.getRemainingBytes(), 0u);
    }
    i32 status = 0;
    // A null path is treated like the name of a file that does not exist.
    tFileObjectReader reader(nullptr);
    EXPECT_EQ(reader.readObject(status), nullptr);
    EXPECT_EQ(status, kStatusStreamFileMissing);
}

TEST_F(tObjectStreamFixture, FileWriterFailsCleanly)
{
    {
        // The directory does not exist, so the values can be collected but not stored; the error
        // is expected once save has run.
        tFileObjectWriter writer("/nonexistent/tarn/stream.bin");
        i32 status = 0;
        writer.writeU32(1, status);
        writer.save(status);
        EXPECT_EQ(status, kStatusStreamFileFailure);
    }
    {
        // A failed stream is not saved, and an existing file under the name stays as it was.
        const std::string path = temporaryPath("failed");
        // These bytes are no object stream. saveFile and loadFile pass them on as they are, so any
        // content can stand for the earlier file.
        std::vector<u8> previous = {9, 9, 9};
        i32 status = 0;
        tFileObjectWriter::saveFile(path.c_str(), previous, status);
        ASSERT_EQ(status, 0);
        tFileObjectWriter writer(path.c_str());
        tTestOpaque opaque;
        writer.writeObject(&opaque, status);
        // The status already holds the error from writing, and save must neither replace it nor
        // touch the file.
        writer.save(status);
        EXPECT_EQ(status, kStatusStreamObjectNotStorable);
        std::vector<u8> onDisk;
        // A status of its own: the other one holds an error, and a call given an error does
        // nothing.
        i32 loadStatus = 0;
        tFileObjectReader::loadFile(path.c_str(), onDisk, loadStatus);
        EXPECT_EQ(loadStatus, 0);
        EXPECT_EQ(onDisk, previous);
        std::remove(path.c_str());
    }
}

TEST_F(tObjectStreamFixture, SavedFileHoldsExactlyTheWritersValues)
{
    // The file holds the writer's values, with the file version in its header and the trailer
    // after them.
    const std::string path = temporaryPath("exact");
    std::vector<u8> written;
    {
        tFileObjectWriter writer(path.c_str());
        i32 status = 0;
        std::unique_ptr<tTestRecord> tree(makeTree());
        writer.writeObject(tree.get(), status);
        writer.save(status);
        ASSERT_EQ(status, 0);
        // A copy, because the writer and its bytes are gone after this block.
        written = writer.getBytes();
    }
    std::vector<u8> onDisk;
    i32 status = 0;
    tFileObjectReader::loadFile(path.c_str(), onDisk, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(onDisk.size(), written.size() + tObjectStreamFormat::kTrailerSize);
    // Cuts off the trailer. The size check before it is an ASSERT, because the lines below need at
    // least a whole header.
    onDisk.resize(written.size());
    EXPECT_EQ(tObjectStreamFormat::loadLittleEndian(
                  onDisk.data() + tObjectStreamFormat::kVersionOffset, 2),
              tObjectStreamFormat::kFileVersion);
    // The version is the one intended difference from the bytes in memory. With its two bytes set
    // back, the rest can be compared in one step.
    tObjectStreamFormat::storeLittleEndian(onDisk.data() + tObjectStreamFormat::kVersionOffset,
                                           tObjectStreamFormat::kVersion, 2);
    EXPECT_EQ(onDisk, written);
    std::remove(path.c_str());
}

} // namespace
} // namespace nBrokerTest
