// The stream printer shows any stored stream as a tree, without knowing its classes.
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamFormat.h"
#include "beck/tObjectStreamPrinter.h"
#include "objectStreamTestSupport.h"
#include "tRawStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace nBrokerTest {
namespace {

using namespace nBECK100;
using tFormat = tObjectStreamFormat;

// The status goes to the printer as the caller left it, so an error already set reaches it
// unchanged. The text is returned even when printing fails, which lets a test look at the lines
// printed before the error.
std::string printed(const std::vector<u8>& bytes, i32& status)
{
    std::string out;
    tObjectStreamPrinter(bytes.data(), bytes.size()).print(out, status);
    return out;
}

TEST_F(tObjectStreamFixture, PrintsASmallTree)
{
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeU32(7, status);
    writer.writeString("a\"b\n\x01", status);
    // In a chain of two, the inner box holds only a null object, a tag of 1 byte. Around it come
    // 17 bytes of framing and the 21 characters of its class name, so the outer box is expected to
    // hold 17 + 21 + 1 = 39 bytes.
    tTestBox* boxes = tTestBox::makeChain(2);
    writer.writeObject(boxes, status);
    deleteObject(boxes);
    writer.writeI8(-1, status);
    writer.writeBool(true, status);
    writer.writeF64(0.1, status);
    // A NaN with a payload, copied in as bits. The text "nan" alone would hide which NaN was
    // stored, so the printer must add the bits.
    const u32 nanBits = 0x7FC00001u;
    f32 nan = 0.0f;
    std::memcpy(&nan, &nanBits, sizeof(nan));
    writer.writeF32(nan, status);
    writer.writeI64(std::numeric_limits<i64>::min(), status);
    ASSERT_EQ(status, 0);

    // Only the total size is taken from the writer; every other character is fixed here. 0.1
    // appears with 17 significant digits, enough to tell any two doubles apart.
    const std::string expected = "object stream, format 1, " +
                                 std::to_string(writer.getBytes().size()) +
                                 " bytes\n"
                                 "u32 7\n"
                                 "string \"a\\\"b\\n\\x01\"\n"
                                 "object \"nBrokerTest::tTestBox\", 39 bytes\n"
                                 "  object \"nBrokerTest::tTestBox\", 1 bytes\n"
                                 "    null object\n"
                                 "i8 -1\n"
                                 "bool true\n"
                                 "f64 0.10000000000000001\n"
                                 "f32 nan (bits 0x7FC00001)\n"
                                 "i64 -9223372036854775808\n";
    EXPECT_EQ(printed(writer.getBytes(), status), expected);
    EXPECT_EQ(status, 0);
}

TEST_F(tObjectStreamFixture, PrintsClassesItDoesNotKnow)
{
    tRawStream raw;
    // The contents are a tag and two bytes, 3 in all. With 6 bytes of header, 17 of framing and 18
    // of class name this gives the 44 bytes expected below.
    raw.header().object("nElsewhere::tThing", tRawStream().value(tFormat::kTagU16, 513).bytes);
    i32 status = 0;
    EXPECT_EQ(printed(raw.bytes, status), "object stream, format 1, 44 bytes\n"
                                          "object \"nElsewhere::tThing\", 3 bytes\n"
                                          "  u16 513\n");
    EXPECT_EQ(status, 0);
}

TEST_F(tObjectStreamFixture, PrintingStopsAtTheFirstErrorWithItsOffset)
{
    tRawStream raw;
    // The string announces 100 bytes but only three follow. Its tag stands after the 6 header
    // bytes and the 2 of the u8, so the error must name byte 8, where the bad value starts.
    raw.header().value(tFormat::kTagU8, 5).byte(tFormat::kTagString).little(100, 8).text("abc");
    i32 status = 0;
    const std::string out = printed(raw.bytes, status);
    EXPECT_EQ(status, kStatusStreamLengthBeyondEnd);
    EXPECT_NE(out.find("u8 5\nstopped at byte 8: error -88313"), std::string::npos) << out;
}

TEST_F(tObjectStreamFixture, LongStringsAreShownCut)
{
    tRawStream raw;
    raw.header().string(std::string(1000, 'z'));
    i32 status = 0;
    const std::string out = printed(raw.bytes, status);
    EXPECT_EQ(status, 0);
    // The shown part ends at the limit, but the length printed after it is that of the whole
    // string.
    const std::string shown(tObjectStreamPrinter::kMaximumShownStringLength, 'z');
    EXPECT_NE(out.find("string \"" + shown + "\"... (1000 bytes)\n"), std::string::npos) << out;
}

TEST_F(tObjectStreamFixture, PrintsToAFileTheSameLines)
{
    std::unique_ptr<tTestRecord> tree(makeTree());
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeObject(tree.get(), status);
    const std::string expected = printed(writer.getBytes(), status);
    ASSERT_EQ(status, 0);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    tObjectStreamPrinter(writer.getBytes().data(), writer.getBytes().size()).print(file, status);
    EXPECT_EQ(status, 0);
    // Printing leaves the position at the end of the file; without going back the loop would read
    // nothing.
    std::rewind(file);
    std::string fromFile;
    char buffer[256];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        fromFile.append(buffer, got);
    std::fclose(file);
    EXPECT_EQ(fromFile, expected);

    i32 nullStatus = 0;
    // A missing file is an error given through the status, not a crash.
    tObjectStreamPrinter(writer.getBytes().data(), writer.getBytes().size())
        .print(static_cast<std::FILE*>(nullptr), nullStatus);
    EXPECT_EQ(nullStatus, kStatusStreamFileFailure);
}

TEST_F(tObjectStreamFixture, PrintingWithAnErrorDoesNothing)
{
    tRawStream raw;
    raw.header().value(tFormat::kTagU8, 5);
    // Not even the line about the format may appear, and the caller's error must stay as it was.
    i32 status = -7;
    EXPECT_EQ(printed(raw.bytes, status), "");
    EXPECT_EQ(status, -7);
}

} // namespace
} // namespace nBrokerTest
