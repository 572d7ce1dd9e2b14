// Object streams are untrusted input: every cut, corrupted or hostile stream gives an error
// status (never a crash, a leak or a large allocation), and the stream stays unusable after it.
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamFormat.h"
#include "beck/tObjectStreamPrinter.h"
#include "iTestAbstract.h"
#include "moss/tStatus2.h"
#include "objectStreamTestSupport.h"
#include "tRawStream.h"
#include "tTestOpaque.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nBrokerTest {
namespace {

using namespace nBECK100;
using tFormat = tObjectStreamFormat;

// The good stream that the truncation and corruption cases damage. The tree is freed on return, so
// it does not count as a live record when the fixture looks; the caller gets its own copy of the
// bytes.
std::vector<u8> storedTree()
{
    std::unique_ptr<tTestRecord> tree(makeTree());
    tMemoryObjectWriter writer;
    i32 status = 0;
    writer.writeObject(tree.get(), status);
    EXPECT_EQ(status, 0);
    return writer.getBytes();
}

// The contents of a record whose fields are all zero, up to (not including) its child.
std::vector<u8> recordFieldsBeforeChild()
{
    // The order must be the one in which the record reads its fields: the text, then one value of
    // each fixed-width kind in tag order. That works as a loop because the tags from kTagBool to
    // kTagF64 follow each other without a gap.
    tRawStream raw;
    raw.string("");
    for (u8 tag = tFormat::kTagBool; tag <= tFormat::kTagF64; ++tag)
        raw.value(tag, 0);
    return raw.bytes;
}

// Boxes nested depth times around a null object. boxChain(0) is the null alone, boxChain(2) a box
// holding a box holding null.
std::vector<u8> boxChain(u32 depth)
{
    // Built from the inside out, because every object frame states the length of its contents
    // before them, so the inner bytes must be complete first.
    std::vector<u8> contents = tRawStream().nullObject().bytes;
    for (u32 i = 0; i < depth; ++i)
        contents = tRawStream().object(tTestBox::kClassName, contents).bytes;
    return contents;
}

TEST_F(tObjectStreamFixture, EveryTruncationOfATreeFails)
{
    const std::vector<u8> full = storedTree();
    for (std::size_t length = 0; length < full.size(); ++length) {
        // A copy of exactly that length, so that ASan sees any read past it.
        const std::vector<u8> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        tMemoryObjectReader reader(cut.data(), cut.size());
        i32 status = 0;
        EXPECT_EQ(reader.readObject(status), nullptr) << "length " << length;
        EXPECT_LT(status, 0) << "length " << length;
        EXPECT_EQ(reader.getStreamStatus(), status);

        i32 printStatus = 0;
        std::string printed;
        // The printer gets the same cut bytes but a status of its own, so that an error of the
        // reader cannot pass for one of the printer.
        tObjectStreamPrinter(cut.data(), cut.size()).print(printed, printStatus);
        // A stream of no values is well formed to the printer, which expects nothing.
        if (length != tFormat::kHeaderSize) {
            EXPECT_LT(printStatus, 0) << "length " << length;
        }
    }
    // The uncut stream must read without error; otherwise the loop above would also pass for a
    // stream that was bad from the start.
    tMemoryObjectReader reader(full.data(), full.size());
    i32 status = 0;
    tObject* read = reader.readObject(status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(read, nullptr);
    deleteObject(read);
}

TEST_F(tObjectStreamFixture, EveryCorruptedByteIsSurvived)
{
    // Each byte in turn set to values that make tags, lengths and names go wrong; the result may
    // be an error or an object, but never a crash or a leak (the fixture counts records).
    const std::vector<u8> full = storedTree();
    for (std::size_t offset = 0; offset < full.size(); ++offset) {
        // Where a value equals the byte already there, the stream is unchanged and reads as the
        // full tree, which is one reason why success is allowed here.
        for (u8 value : {u8{0x00}, u8{0x01}, u8{0x0E}, u8{0x7F}, u8{0xFF}}) {
            std::vector<u8> bytes = full;
            bytes[offset] = value;
            tMemoryObjectReader reader(bytes.data(), bytes.size());
            i32 status = 0;
            tObject* read = reader.readObject(status);
            // A failed read must hand out no object, not even a partly filled one. After success
            // the object belongs to this test, and deleting it keeps the fixture's record count
            // even.
            if (status < 0) {
                EXPECT_EQ(read, nullptr) << "offset " << offset;
            }
            deleteObject(read);
            // Nothing is asserted about the outcome of printing: a changed byte inside a value or
            // a name can leave a well-formed stream. Only coming back from the call matters.
            std::string printed;
            i32 printStatus = 0;
            tObjectStreamPrinter(bytes.data(), bytes.size()).print(printed, printStatus);
        }
    }
}

// kFixed reads the kind that the case's tag names.
enum class tRead { kObject, kString, kU32, kBool, kFixed };

// One bad stream with the read to try on it and the two codes it must give, one from the reader
// and one from the printer. The reader also checks classes and the kind that was asked for, so it
// can fail where the printer reports 0.
struct tMalformedCase
{
    // Only a pointer: the text must live as long as the test parameters do. It also becomes part
    // of the test name, so it must be unique within its suite and made of letters and digits.
    const char* name;
    // A function instead of ready bytes, so each stream is built when its case runs.
    std::function<std::vector<u8>()> bytes;
    tRead read;
    i32 expected;
    // What the printer, which knows no classes, finds in the same bytes (0: a well-formed stream).
    i32 printed;
    u8 tag = 0; // for tRead::kFixed
};

// googletest finds this by argument-dependent lookup. Without it, a failing case would be shown as
// a dump of the struct's raw bytes, pointers included.
void PrintTo(const tMalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Puts a valid header before the body, so that a case fails because of its body and not already at
// the header.
std::vector<u8> withHeader(const tRawStream& body)
{
    tRawStream raw;
    raw.header();
    raw.bytes.insert(raw.bytes.end(), body.bytes.begin(), body.bytes.end());
    return raw.bytes;
}

// A record with zero fields, the given child frame and an item count, but no items after it. With
// itemCount 0 the record is complete; with any other count it promises items that its contents do
// not hold.
std::vector<u8> recordWithChild(const std::vector<u8>& childFrame, u32 itemCount)
{
    tRawStream contents;
    contents.bytes = recordFieldsBeforeChild();
    contents.bytes.insert(contents.bytes.end(), childFrame.begin(), childFrame.end());
    contents.value(tFormat::kTagU32, itemCount);
    return tRawStream().object(tTestRecord::kClassName, contents.bytes).bytes;
}

// This is 2^63 - 16: still positive as a signed 64-bit number, but adding a position of 16 or more
// leaves the signed range. A bounds check that adds before comparing could be fooled by it.
const u64 kHuge = 0x7FFFFFFFFFFFFFF0ull;

// Each row gives the name, the bytes, the read to try, the reader's code and the printer's code.
// Length, tag and depth errors mostly show in both codes, while unknown classes, unexpected kinds
// and contents that do not suit their class give 0 from the printer, because the framing is still
// correct.
const tMalformedCase kMalformedCases[] = {
    {"empty", [] { return std::vector<u8>(); }, tRead::kObject, kStatusStreamBadHeader,
     kStatusStreamBadHeader},
    {"headerCut",
     [] {
         return std::vector<u8>{0x89, 'T', 'O'};
     },
     tRead::kU32, kStatusStreamBadHeader, kStatusStreamBadHeader},
    {"wrongMagic",
     [] { return tRawStream().text("XTOS").little(1, 2).value(tFormat::kTagU32, 1).bytes; },
     tRead::kU32, kStatusStreamBadHeader, kStatusStreamBadHeader},
    {"unknownVersion",
     [] {
         // The magic is right and only the version is wrong. Version 2 is what saved files with a
         // trailer carry; a reader over plain memory refuses it, so the bytes of a loaded file
         // cannot be passed in unchanged.
         tRawStream raw;
         raw.bytes.assign(tFormat::kMagic, tFormat::kMagic + 4);
         return raw.little(2, 2).value(tFormat::kTagU32, 1).bytes;
     },
     tRead::kU32, kStatusStreamBadHeader, kStatusStreamBadHeader},
    {"headerOnly", [] { return withHeader(tRawStream()); }, tRead::kObject, kStatusStreamEndsEarly,
     0},
    {"valueCut", [] { return withHeader(tRawStream().byte(tFormat::kTagU32).byte(1)); },
     tRead::kU32, kStatusStreamEndsEarly, kStatusStreamEndsEarly},
    {"u32ReadAsString", [] { return withHeader(tRawStream().value(tFormat::kTagU32, 3)); },
     tRead::kString, kStatusStreamWrongKind, 0},
    {"u64ReadAsU32", [] { return withHeader(tRawStream().value(tFormat::kTagU64, 3)); },
     tRead::kU32, kStatusStreamWrongKind, 0},
    {"stringReadAsObject", [] { return withHeader(tRawStream().string("nBrokerTest::tTestBox")); },
     tRead::kObject, kStatusStreamWrongKind, 0},
    {"unknownTag", [] { return withHeader(tRawStream().byte(0x7F).little(0, 8)); }, tRead::kObject,
     kStatusStreamWrongKind, kStatusStreamWrongKind},
    {"boolNeitherZeroNorOne",
     [] { return withHeader(tRawStream().byte(tFormat::kTagBool).byte(2)); }, tRead::kBool,
     kStatusStreamWrongKind, kStatusStreamWrongKind},
    {"hugeStringLength",
     [] { return withHeader(tRawStream().byte(tFormat::kTagString).little(kHuge, 8).text("ab")); },
     tRead::kString, kStatusStreamLengthBeyondEnd, kStatusStreamLengthBeyondEnd},
    {"stringLengthOnePastEnd",
     [] { return withHeader(tRawStream().byte(tFormat::kTagString).little(3, 8).text("ab")); },
     tRead::kString, kStatusStreamLengthBeyondEnd, kStatusStreamLengthBeyondEnd},
    {"stringLengthCut",
     [] { return withHeader(tRawStream().byte(tFormat::kTagString).little(3, 4)); }, tRead::kString,
     kStatusStreamEndsEarly, kStatusStreamEndsEarly},
    {"hugeClassNameLength",
     [] { return withHeader(tRawStream().byte(tFormat::kTagObject).little(kHuge, 8).text("n")); },
     tRead::kObject, kStatusStreamLengthBeyondEnd, kStatusStreamLengthBeyondEnd},
    {"emptyClassName", [] { return withHeader(tRawStream().object("", {})); }, tRead::kObject,
     kStatusStreamUnknownClass, 0},
    {"overlongClassName", [] { return withHeader(tRawStream().object(std::string(300, 'n'), {})); },
     tRead::kObject, kStatusStreamUnknownClass, 0},
    {"classNameWithNul",
     [] {
         // The NUL is added as a one-character std::string because a literal would end there.
         // Compared as a C string, this name would equal tTestBox, and the contents would suit
         // that class, so the case fails only if the full length of the name counts.
         return withHeader(
             tRawStream().object(std::string(tTestBox::kClassName) + std::string(1, '\0') + "x",
                                 tRawStream().nullObject().bytes));
     },
     tRead::kObject, kStatusStreamUnknownClass, 0},
    {"unknownClass",
     [] { return withHeader(tRawStream().object("nBrokerTest::tNoSuchClass", {})); },
     tRead::kObject, kStatusStreamUnknownClass, 0},
    {"abstractClass", [] { return withHeader(tRawStream().object(iTestAbstract::kClassName, {})); },
     tRead::kObject, kStatusStreamClassNotCreatable, 0},
    {"notExternalizableClass",
     [] { return withHeader(tRawStream().object(tTestOpaque::kClassName, {})); }, tRead::kObject,
     kStatusStreamClassNotExternalizable, 0},
    {"hugeContentLength",
     [] {
         // The third argument replaces the true content length in the frame. The contents are a
         // single valid null object, so the stated length is the only thing wrong.
         return withHeader(
             tRawStream().object(tTestBox::kClassName, tRawStream().nullObject().bytes, kHuge));
     },
     tRead::kObject, kStatusStreamLengthBeyondEnd, kStatusStreamLengthBeyondEnd},
    {"contentLengthOnePastEnd",
     [] {
         // The null object takes one byte, so a stated length of 2 reaches exactly one byte past
         // the end of the stream.
         return withHeader(
             tRawStream().object(tTestBox::kClassName, tRawStream().nullObject().bytes, 2));
     },
     tRead::kObject, kStatusStreamLengthBeyondEnd, kStatusStreamLengthBeyondEnd},
    {"contentLengthCut",
     [] {
         // 21 is the length of "nBrokerTest::tTestBox". The name is complete, but only 3 of the 8
         // bytes of the content length follow, so the stream ends inside a length field and not
         // inside the contents.
         return withHeader(tRawStream()
                               .byte(tFormat::kTagObject)
                               .little(21, 8)
                               .text(tTestBox::kClassName)
                               .little(1, 3));
     },
     tRead::kObject, kStatusStreamEndsEarly, kStatusStreamEndsEarly},
    {"objectReadsTooLittle",
     [] {
         // Both values are well formed, so the printer accepts them. Only reading the object shows
         // that its class and its contents disagree, which must be an error and not a silent skip
         // of the rest.
         return withHeader(tRawStream().object(
             kReadsTooLittleName,
             tRawStream().value(tFormat::kTagU32, 1).value(tFormat::kTagU32, 2).bytes));
     },
     tRead::kObject, kStatusStreamContentsMismatch, 0},
    {"objectReadsTooMuch",
     [] {
         // The value it reads too many exists after its contents, and must not be taken.
         return withHeader(
             tRawStream()
                 .object(kReadsTooMuchName, tRawStream().value(tFormat::kTagU32, 1).bytes)
                 .value(tFormat::kTagU32, 2));
     },
     tRead::kObject, kStatusStreamContentsMismatch, 0},
    {"contentsShorterThanTheirLastValue",
     [] {
         // The inner box has a content length of 0, so its read finds no child. The code is the
         // mismatch and not the early end, because the read is bounded by the object's own length
         // before the end of the stream matters.
         return withHeader(tRawStream().object(
             tTestBox::kClassName, tRawStream().object(tTestBox::kClassName, {}).bytes));
     },
     tRead::kObject, kStatusStreamContentsMismatch, 0},
    {"hugeListCountInsideObject",
     [] {
         // The record's last value promises 4294967295 items and no byte follows it. The length
         // code shows that the count itself is refused; trying to read a first item would give the
         // mismatch code instead.
         return withHeader(
             tRawStream().append(recordWithChild(tRawStream().nullObject().bytes, 0xFFFFFFFFu)));
     },
     tRead::kObject, kStatusStreamLengthBeyondEnd, 0},
    {"wrongKindDeepInside",
     [] {
         // The child slot of the inner record holds a u8 where an object is expected. The error
         // must come up through both records with its own code, not turned into a contents
         // mismatch by the outer one.
         return withHeader(tRawStream().append(
             recordWithChild(recordWithChild(tRawStream().value(tFormat::kTagU8, 0).bytes, 0), 0)));
     },
     tRead::kObject, kStatusStreamWrongKind, 0},
    {"depthBomb", [] { return withHeader(tRawStream().append(boxChain(1000))); }, tRead::kObject,
     kStatusStreamNestedTooDeeply, kStatusStreamNestedTooDeeply},
    {"oneTooDeep",
     [] { return withHeader(tRawStream().append(boxChain(tFormat::kMaximumDepth + 1))); },
     tRead::kObject, kStatusStreamNestedTooDeeply, kStatusStreamNestedTooDeeply},
};

// Joins the parameter to the stream fixture, so that every malformed case also gets the fixture's
// check for leaked records.
class tMalformedStream : public tObjectStreamFixture,
                         public ::testing::WithParamInterface<tMalformedCase>
{
};

// Reads a value of the fixed-width kind tag; whatever it gives back must be zero after an error.
u64 readFixed(tMemoryObjectReader& reader, u8 tag, i32& status)
{
    // The result is only compared with zero, so no conversion may hide a nonzero value. Signed
    // values are sign-extended, so -1 stays nonzero, and floating-point values are compared first,
    // since casting 0.5 to an integer would give 0.
    switch (tag) {
    case tFormat::kTagBool:
        return reader.readBool(status) ? 1 : 0;
    case tFormat::kTagI8:
        return static_cast<u64>(reader.readI8(status));
    case tFormat::kTagU8:
        return reader.readU8(status);
    case tFormat::kTagI16:
        return static_cast<u64>(reader.readI16(status));
    case tFormat::kTagU16:
        return reader.readU16(status);
    case tFormat::kTagI32:
        return static_cast<u64>(reader.readI32(status));
    case tFormat::kTagU32:
        return reader.readU32(status);
    case tFormat::kTagI64:
        return static_cast<u64>(reader.readI64(status));
    case tFormat::kTagU64:
        return reader.readU64(status);
    case tFormat::kTagF32:
        return reader.readF32(status) != 0.0f ? 1 : 0;
    case tFormat::kTagF64:
        return reader.readF64(status) != 0.0 ? 1 : 0;
    default:
        // Returning 0 alone would look like a correct result to the caller, so a tag without a
        // fixed width has to fail the test here.
        ADD_FAILURE() << "no fixed-width kind " << +tag;
        return 0;
    }
}

TEST_P(tMalformedStream, GivesItsCodeAndStaysBroken)
{
    const tMalformedCase& c = GetParam();
    // Kept in a local until the end of the case, because the reader and the printer are given only
    // a pointer and a size.
    const std::vector<u8> bytes = c.bytes();
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 status = 0;
    // The first read must give the zero value of its type along with the error, so a caller that
    // looks at the result before the status gets no half-read data.
    switch (c.read) {
    case tRead::kObject:
        EXPECT_EQ(reader.readObject(status), nullptr);
        break;
    case tRead::kString:
        EXPECT_EQ(reader.readString(status), "");
        break;
    case tRead::kU32:
        EXPECT_EQ(reader.readU32(status), 0u);
        break;
    case tRead::kBool:
        EXPECT_FALSE(reader.readBool(status));
        break;
    case tRead::kFixed:
        EXPECT_EQ(readFixed(reader, c.tag, status), 0u);
        break;
    }
    EXPECT_EQ(status, c.expected) << tStatus2(status).toString();
    EXPECT_EQ(reader.getStreamStatus(), c.expected);

    // Later reads fail with the same code and do not move.
    const std::size_t position = reader.getPosition();
    // Starting again from 0 matters: the code that readU8 leaves here can only come from the error
    // the reader remembers, not from a status passed in. The readObject after it is then called
    // with a status that has already failed.
    i32 later = 0;
    EXPECT_EQ(reader.readU8(later), 0);
    EXPECT_EQ(reader.readObject(later), nullptr);
    EXPECT_EQ(later, c.expected);
    EXPECT_EQ(reader.getPosition(), position);
    // Zero even where unread bytes lie behind the position, as after a wrong kind, so a loop that
    // reads while bytes remain ends after an error.
    EXPECT_EQ(reader.getRemainingBytes(), 0u);

    std::string printed;
    i32 printStatus = 0;
    tObjectStreamPrinter(bytes.data(), bytes.size()).print(printed, printStatus);
    EXPECT_EQ(printStatus, c.printed) << printed;
}

// The row's name becomes the last part of the test name, so a single case can be picked with a
// filter. Two rows with the same name would clash.
INSTANTIATE_TEST_SUITE_P(Streams, tMalformedStream, ::testing::ValuesIn(kMalformedCases),
                         [](const ::testing::TestParamInfo<tMalformedCase>& param) {
                             return param.param.name;
                         });

// Every fixed-width value and every length cut by exactly one byte: at the top level the stream
// ends early; inside an object whose length covers the cut value, the object owns too little.
std::vector<tMalformedCase> cutByOneByteCases()
{
    // Indexed by tag - kTagBool, so the order must be that of the tags. A new fixed-width kind
    // needs its name here at the same place.
    static const char* const kNames[] = {"bool", "i8",  "u8",  "i16", "u16", "i32",
                                         "u32",  "i64", "u64", "f32", "f64"};
    // The cases keep only c_str() pointers into these strings and are used after this function has
    // returned, hence static.
    static std::vector<std::string> names;
    std::vector<tMalformedCase> cases;
    // Two names for each kind, 22 for the 11 kinds, are reserved at once. Growing the vector later
    // would move the strings, and pointers to short ones such as "u8CutByOneByte", which may be
    // stored inside the string object itself, would dangle. The room is enough for one call, since
    // the entries stay.
    names.reserve(2 * (tFormat::kTagF64 - tFormat::kTagBool + 1));
    for (u8 tag = tFormat::kTagBool; tag <= tFormat::kTagF64; ++tag) {
        const std::string kind = kNames[tag - tFormat::kTagBool];
        const u32 width = tFormat::getFixedWidth(tag);
        names.push_back(kind + "CutByOneByte");
        // The tag is followed by one byte less than its width: three bytes for a u32, none at all
        // for a u8. The lambda copies tag and width because it runs long after the loop has ended.
        cases.push_back(
            {names.back().c_str(),
             [tag, width] { return withHeader(tRawStream().byte(tag).little(1, width - 1)); },
             tRead::kFixed, kStatusStreamEndsEarly, kStatusStreamEndsEarly, tag});
        // A record whose contents end with the field of this kind cut by one byte: its content
        // length is exactly the bytes there are, so the record's read runs out inside them.
        names.push_back(kind + "CutByOneByteInsideObject");
        cases.push_back(
            {names.back().c_str(),
             [tag, width] {
                 // All fields before the cut one are complete, so the record's read reaches it.
                 // For u16 that means the empty text, then bool, i8, u8 and i16 as zeros, then the
                 // u16 tag with a single byte.
                 tRawStream contents;
                 contents.string("");
                 for (u8 before = tFormat::kTagBool; before < tag; ++before)
                     contents.value(before, 0);
                 contents.byte(tag).little(0, width - 1);
                 return withHeader(tRawStream().object(tTestRecord::kClassName, contents.bytes));
             },
             tRead::kObject, kStatusStreamContentsMismatch, kStatusStreamContentsMismatch});
    }
    // A string length takes 8 bytes and only 7 are there. The length cannot be known yet, so this
    // is an early end and not a length beyond the end.
    cases.push_back({"stringLengthCutByOneByte",
                     [] { return withHeader(tRawStream().byte(tFormat::kTagString).little(0, 7)); },
                     tRead::kString, kStatusStreamEndsEarly, kStatusStreamEndsEarly});
    cases.push_back(
        {"classNameLengthCutByOneByte",
         [] { return withHeader(tRawStream().byte(tFormat::kTagObject).little(21, 7)); },
         tRead::kObject, kStatusStreamEndsEarly, kStatusStreamEndsEarly});
    cases.push_back({"contentLengthCutByOneByte",
                     [] {
                         return withHeader(tRawStream()
                                               .byte(tFormat::kTagObject)
                                               .little(21, 8)
                                               .text(tTestBox::kClassName)
                                               .little(1, 7));
                     },
                     tRead::kObject, kStatusStreamEndsEarly, kStatusStreamEndsEarly});
    // Here the length field is whole and says 4 while three bytes follow, so the code is the one
    // for a length beyond the end. Compare the cases above, where the length field itself is cut.
    cases.push_back(
        {"stringBytesCutByOneByte",
         [] { return withHeader(tRawStream().byte(tFormat::kTagString).little(4, 8).text("abc")); },
         tRead::kString, kStatusStreamLengthBeyondEnd, kStatusStreamLengthBeyondEnd});
    return cases;
}

// ValuesIn copies the cases out of the temporary vector; the names they point to stay alive in the
// function's static strings.
INSTANTIATE_TEST_SUITE_P(CutByOneByte, tMalformedStream, ::testing::ValuesIn(cutByOneByteCases()),
                         [](const ::testing::TestParamInfo<tMalformedCase>& param) {
                             return param.param.name;
                         });

// Together with the oneTooDeep case this fixes the limit from both sides: exactly kMaximumDepth
// boxes are read, one more is refused. The null inside the innermost box does not count as a
// level.
TEST_F(tObjectStreamFixture, ChainAtTheDepthLimitIsRead)
{
    const std::vector<u8> bytes = withHeader(tRawStream().append(boxChain(tFormat::kMaximumDepth)));
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 status = 0;
    tObject* read = reader.readObject(status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(read, nullptr);
    const auto* box = nBECK100::identityCast<tTestBox>(read);
    ASSERT_NE(box, nullptr);
    // The chain depth leaves out the outermost box, so kMaximumDepth boxes give one less. This
    // also shows that no level was dropped on the way.
    EXPECT_EQ(box->getChainDepth(), tFormat::kMaximumDepth - 1);
    deleteObject(read);
}

TEST_F(tObjectStreamFixture, WrongKindDoesNotAdvance)
{
    const std::vector<u8> bytes = withHeader(tRawStream().value(tFormat::kTagU32, 3));
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 status = 0;
    // The kind is checked before anything is consumed. The u32 and its tag stay unread, and the
    // position remains right behind the header.
    EXPECT_EQ(reader.readU64(status), 0u);
    EXPECT_EQ(status, kStatusStreamWrongKind);
    EXPECT_EQ(reader.getPosition(), tFormat::kHeaderSize);
}

TEST_F(tObjectStreamFixture, FailedObjectKeepsNothingOfItsTree)
{
    // The last item of a deep tree is bad: every record created on the way is deleted again
    // (the fixture's live count shows it).
    const std::vector<u8> bytes = withHeader(tRawStream().append(recordWithChild(
        recordWithChild(
            recordWithChild(tRawStream().object("nBrokerTest::tNoSuchClass", {}).bytes, 0), 0),
        0)));
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 status = 0;
    // The unknown class sits in the child slot of the innermost of three nested records. As the
    // caller gets only null, it has nothing to free, so the reader has to clean up all three.
    EXPECT_EQ(reader.readObject(status), nullptr);
    EXPECT_EQ(status, kStatusStreamUnknownClass);
}

TEST_F(tObjectStreamFixture, NullOrEmptyBytesAreABadHeader)
{
    // The size claims 100 bytes, but there is no memory behind it. The null pointer must be
    // noticed before the header is looked at, and it gives the same code as an empty stream.
    tMemoryObjectReader reader(nullptr, 100);
    i32 status = 0;
    EXPECT_EQ(reader.readObject(status), nullptr);
    EXPECT_EQ(status, kStatusStreamBadHeader);
}

} // namespace
} // namespace nBrokerTest
