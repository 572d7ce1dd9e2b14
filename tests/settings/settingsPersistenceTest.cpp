// The stored forms of the buffered stream settings: exact field order, round trips, and what
// reading does with streams that are cut short, corrupted or read with an error status.
#include "settingsTestSupport.h"

#include "beck/iObjectReader.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "beck/tObjectStreamFormat.h"
#include "cairn/tTask.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/frame/tStatusCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace nTARN100;
using nBECK100::tMemoryObjectReader;
using nBECK100::tMemoryObjectWriter;
using nTARN100::test::tSettingsTraits;

// Writes the fields through writeExternal alone, so the caller must already know the class to read
// them back. It uses EXPECT because ASSERT cannot be used in a function that returns a value. The
// bytes are returned by value and outlive the writer.
template <class T>
std::vector<u8> storedForm(const T& settings)
{
    tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    EXPECT_EQ(code, 0);
    return writer.getBytes();
}

// Stateless like its counterpart in the behaviour tests; the traits supply the class-specific
// parts.
template <class T>
class SettingsStoredForm : public ::testing::Test
{
protected:
    using tTraits = tSettingsTraits<T>;

    static T nonDefault()
    {
        T settings;
        tTraits::makeNonDefault(settings);
        return settings;
    }
};

using tSettingsClasses =
    ::testing::Types<tBufferInputStreamUserModeSettings, tBufferOutputStreamUserModeSettings,
                     tBufferInputStreamKernelModeSettings, tBufferOutputStreamKernelModeSettings>;
// Each typed test below runs for all four classes, so the same rules on failure and completeness
// hold for user mode and kernel mode alike.
TYPED_TEST_SUITE(SettingsStoredForm, tSettingsClasses);

TYPED_TEST(SettingsStoredForm, DefaultObjectRoundTrip)
{
    const std::vector<u8> bytes = storedForm(TypeParam());
    // Starts from non-default values, so reading has to overwrite each field; one it leaves out
    // keeps its old value and shows up in the comparison.
    TypeParam target = TestFixture::nonDefault();
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    target.readExternal(reader, code);
    EXPECT_EQ(code, 0);
    // Nothing may be left over, which shows that reading consumes as much as writing produced.
    EXPECT_EQ(reader.getRemainingBytes(), 0u);
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(target), TestFixture::tTraits::fieldsOf(TypeParam()));
}

TYPED_TEST(SettingsStoredForm, NonDefaultObjectRoundTrip)
{
    const TypeParam source = TestFixture::nonDefault();
    const std::vector<u8> bytes = storedForm(source);
    // The reverse of the test above: the target starts from defaults and must take on the stored
    // values.
    TypeParam target;
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    target.readExternal(reader, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(reader.getRemainingBytes(), 0u);
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(target), TestFixture::tTraits::fieldsOf(source));
}

TYPED_TEST(SettingsStoredForm, RoundTripAsABrokerObjectByClassName)
{
    const TypeParam source = TestFixture::nonDefault();
    tMemoryObjectWriter writer;
    i32 code = 0;
    // writeObject, unlike writeExternal, lets the reader create the object itself, so no target is
    // passed in when reading.
    writer.writeObject(&source, code);
    ASSERT_EQ(code, 0);
    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    nBECK100::tObject* object = reader.readObject(code);
    ASSERT_EQ(code, 0);
    ASSERT_NE(object, nullptr);
    auto* read = nBECK100::identityCast<TypeParam>(object);
    // EXPECT and not ASSERT, because the object is deleted by hand at the end and an early return
    // would leak it.
    EXPECT_NE(read, nullptr);
    if (read != nullptr) {
        EXPECT_EQ(TestFixture::tTraits::fieldsOf(*read), TestFixture::tTraits::fieldsOf(source));
    }
    // Deleted through the class it reports itself, which works even when the cast above gave null.
    object->getClass(code).deleteInstance(object, code);
}

// Tries each length from 0 up to one byte short of the whole. Reading must not store anything in
// the object until the last value has arrived, or some cut would leave it half changed.
TYPED_TEST(SettingsStoredForm, EveryCutOfTheStreamFailsAndKeepsTheObject)
{
    const std::vector<u8> bytes = storedForm(TestFixture::nonDefault());
    const auto untouched = TestFixture::tTraits::fieldsOf(TypeParam());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        TypeParam target;
        tMemoryObjectReader reader(bytes.data(), size);
        i32 code = 0;
        target.readExternal(reader, code);
        // Only the sign is checked, since the code may depend on where the cut falls.
        EXPECT_LT(code, 0);
        EXPECT_EQ(TestFixture::tTraits::fieldsOf(target), untouched);
    }
}

// Flips bits in one byte at a time: all of them, the lowest or the highest. A byte of 0x2A becomes
// 0xD5, 0x2B or 0xAA. A flip within a number can still give a readable stream with another value,
// so success is allowed; only a failed read is held to leaving the object alone.
TYPED_TEST(SettingsStoredForm, CorruptedBytesFailCleanlyOrReadWhole)
{
    const std::vector<u8> original = storedForm(TestFixture::nonDefault());
    const auto untouched = TestFixture::tTraits::fieldsOf(TypeParam());
    for (std::size_t at = 0; at < original.size(); ++at) {
        for (u8 pattern : {u8{0xFF}, u8{0x01}, u8{0x80}}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << int{pattern});
            // A fresh copy per attempt, so that damage does not add up.
            std::vector<u8> bytes = original;
            // The exclusive or is computed as int, hence the cast back to a byte.
            bytes[at] = static_cast<u8>(bytes[at] ^ pattern);
            TypeParam target;
            tMemoryObjectReader reader(bytes.data(), bytes.size());
            i32 code = 0;
            target.readExternal(reader, code);
            if (code < 0) {
                EXPECT_EQ(TestFixture::tTraits::fieldsOf(target), untouched);
            }
        }
    }
}

TYPED_TEST(SettingsStoredForm, WritingWithAnErrorStatusWritesNothing)
{
    tMemoryObjectWriter writer;
    // Measured before writing, since a new writer may already hold bytes; the test is that nothing
    // is added and not that the stream is empty.
    const std::size_t headerSize = writer.getBytes().size();
    i32 code = -9;
    TestFixture::nonDefault().writeExternal(writer, code);
    EXPECT_EQ(code, -9);
    EXPECT_EQ(writer.getBytes().size(), headerSize);
}

TYPED_TEST(SettingsStoredForm, StringLongerThanTheStreamIsRefusedBeforeAllocating)
{
    const TypeParam source = TestFixture::nonDefault();
    std::vector<u8> bytes = storedForm(source);
    // Find the string's tag and length, and claim almost 4 GiB for it.
    const std::string& name = test::kLongName;
    // A stored string is one tag byte, an 8-byte length and then its characters. The bound at + 9
    // keeps both reads within the buffer.
    std::size_t at = 0;
    for (; at + 9 < bytes.size(); ++at) {
        u64 length = 0;
        // The length may start at any address, so it is copied out and not read through a u64
        // pointer.
        std::memcpy(&length, &bytes[at + 1], sizeof length);
        // Tag and length must both match, since a byte equal to the tag may also occur inside a
        // number. The length looked for is 55.
        if (bytes[at] == nBECK100::tObjectStreamFormat::kTagString && length == name.size())
            break;
    }
    // The loop ends with at + 9 equal to the size when nothing matched, and then there is no
    // length to overwrite.
    ASSERT_LT(at + 9, bytes.size());
    const u64 huge = 0xFFFF0000u;
    std::memcpy(&bytes[at + 1], &huge, sizeof huge);

    TypeParam target;
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    {
        // Every allocation from the first on fails while reading. If memory were requested for the
        // claimed 4,294,901,760 characters, the result would be a different code; getting
        // kStatusStreamLengthBeyondEnd shows that the length is compared with the stream first.
        tScopedFaultInjection fail(1, tScopedFaultInjection::kFailFromThen);
        target.readExternal(reader, code);
    }
    EXPECT_EQ(code, kStatusStreamLengthBeyondEnd);
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(target), TestFixture::tTraits::fieldsOf(TypeParam()));
}

TYPED_TEST(SettingsStoredForm, TaskRuntimeKeepsNoHalfReadSettings)
{
    tStatus2 status;
    std::vector<u8> bytes;
    {
        // The writing task ends with this block. The bytes stay, because the writer was given the
        // outer vector to fill.
        nGILL100::tTask task(status);
        const TypeParam settings = TestFixture::nonDefault();
        task.addPrimitive(settings, TestFixture::tTraits::kSupervisorClassName, status);
        tMemoryObjectWriter writer(bytes);
        task.writePrimitives(writer, status);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
    }
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        tStatus2 readStatus;
        // A new task for each cut, so the count of 0 below speaks for this read alone.
        nGILL100::tTask task(readStatus);
        tMemoryObjectReader reader(bytes.data(), size);
        task.readPrimitives(reader, readStatus);
        // Besides the error, the task must not register any primitive, not even one whose settings
        // were partly read.
        EXPECT_TRUE(readStatus.isFatal());
        EXPECT_EQ(task.getPrimitiveCount(), 0u);
    }
    // The whole stream has to succeed, or the failures above would prove nothing about the cuts.
    tStatus2 readStatus;
    nGILL100::tTask task(readStatus);
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    task.readPrimitives(reader, readStatus);
    ASSERT_TRUE(readStatus.isSuccess()) << readStatus.toString();
    ASSERT_EQ(task.getPrimitiveCount(), 1u);
    tStatus2 castStatus;
    // The cast returns the task's own settings object and not a copy, so it is not deleted here.
    const TypeParam* read = TypeParam::easyCast(*task.getSettings(0), castStatus);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(*read),
              TestFixture::tTraits::fieldsOf(TestFixture::nonDefault()));
}

// Reads a stored form value by value and checks each against what is expected.
class tExpectedStream
{
public:
    // The reader is built from the member and not from the parameter, which has been moved from.
    // This relies on _bytes being declared before _reader, as members are initialized in
    // declaration order.
    explicit tExpectedStream(std::vector<u8> bytes)
        : _bytes(std::move(bytes)), _reader(_bytes.data(), _bytes.size())
    {}
    // Makes the final checks, so a test passes only if the reads succeeded and reached the end. A
    // temporary runs them at the end of its statement.
    ~tExpectedStream()
    {
        EXPECT_EQ(_code, 0);
        EXPECT_EQ(_reader.getRemainingBytes(), 0u) << "values after the last field";
    }
    // Returns the object, so that calls can be chained in stream order when values of different
    // types alternate.
    tExpectedStream& u32s(std::initializer_list<u32> values)
    {
        for (u32 value : values)
            EXPECT_EQ(_reader.readU32(_code), value) << "u32 #" << _index++;
        return *this;
    }
    tExpectedStream& string(const std::string& value)
    {
        EXPECT_EQ(_reader.readString(_code), value);
        return *this;
    }
    // Compared exactly, which works because 12500.25 has an exact binary form.
    tExpectedStream& f64(f64 value)
    {
        EXPECT_EQ(_reader.readF64(_code), value);
        return *this;
    }
    tExpectedStream& u64s(u64 value)
    {
        EXPECT_EQ(_reader.readU64(_code), value);
        return *this;
    }

private:
    std::vector<u8> _bytes;
    tMemoryObjectReader _reader;
    // Shared by all reads and not reset, so an early error is still there when the destructor
    // looks.
    i32 _code = 0;
    u32 _index = 0;
};

// The runtime primitive ID 42 comes first, then each field is followed by its modified flag. After
// the name, the first 0 is the name's flag, the next two are dispatcherArgumentsEnabled and its
// flag, and then come the two arguments with theirs.
void expectBaseForm(tExpectedStream& stream)
{
    stream.u32s({42, 7, 0, 4096, 0, 24, 0})
        .string(test::kLongName)
        .u32s({0, 0, 0, 0xA0A0A0A0u, 0, 0xB1B1B1B1u, 0});
}

TEST(SettingsFieldOrder, InputUserMode)
{
    tBufferInputStreamUserModeSettings settings;
    tSettingsTraits<tBufferInputStreamUserModeSettings>::makeNonDefault(settings);
    tExpectedStream stream(storedForm(settings));
    expectBaseForm(stream);
    // The 0 after 12500.25 is the flag of sampleRate, and the 0 after the 64-bit value that of
    // sampleCount. That value needs more than 32 bits; stored in 32 it would shrink to 0x23456789.
    stream.u32s({3, 0, 1, 0, 1, 0, 2, 0})
        .f64(12500.25)
        .u32s({0})
        .u64s(0x1'2345'6789ull)
        .u32s({0, 100, 0});
}

TEST(SettingsFieldOrder, OutputUserMode)
{
    tBufferOutputStreamUserModeSettings settings;
    tSettingsTraits<tBufferOutputStreamUserModeSettings>::makeNonDefault(settings);
    tExpectedStream stream(storedForm(settings));
    expectBaseForm(stream);
    // Seven pairs of value and flag, all 32 bits wide.
    stream.u32s({1, 0, 1, 0, 1, 0, 0xDEAD, 0, 9, 0, 300, 0, 512, 0});
}

TEST(SettingsFieldOrder, KernelMode)
{
    tBufferInputStreamKernelModeSettings input;
    tSettingsTraits<tBufferInputStreamKernelModeSettings>::makeNonDefault(input);
    // No flags here, and the name sits between the second and third parameter. The temporary is
    // destroyed at the end of the line, which checks that nothing follows.
    tExpectedStream(storedForm(input)).u32s({17, 0x10, 0x11}).string(test::kLongName).u32s({0x12});
    tBufferOutputStreamKernelModeSettings output;
    tSettingsTraits<tBufferOutputStreamKernelModeSettings>::makeNonDefault(output);
    tExpectedStream(storedForm(output)).u32s({17, 0x10, 0x11}).string(test::kLongName).u32s({0x12});
}

// A reader that counts the reads asked of it and, like every reader, does nothing after an
// error.
class tCountingReader final : public nBECK100::iObjectReader
{
public:
    u32 reads = 0;

    std::string readString(i32& status) override { return count(status) ? "x" : ""; }
    bool readBool(i32& status) override { return count(status); }
    i8 readI8(i32& status) override { return count(status) ? 1 : 0; }
    u8 readU8(i32& status) override { return count(status) ? 1 : 0; }
    i16 readI16(i32& status) override { return count(status) ? 1 : 0; }
    u16 readU16(i32& status) override { return count(status) ? 1 : 0; }
    i32 readI32(i32& status) override { return count(status) ? 1 : 0; }
    u32 readU32(i32& status) override { return count(status) ? 1 : 0; }
    i64 readI64(i32& status) override { return count(status) ? 1 : 0; }
    u64 readU64(i32& status) override { return count(status) ? 1 : 0; }
    f32 readF32(i32& status) override { return count(status) ? 1.0f : 0.0f; }
    f64 readF64(i32& status) override { return count(status) ? 1.0 : 0.0; }
    nBECK100::tObject* readObject(i32& /*status*/) override { return nullptr; }
    u64 getRemainingBytes() const override { return 1000; }

private:
    // Counts the call before looking at the status, so reads after an error are included. It
    // returns false then, and the read methods turn that into zero or an empty string. The status
    // is not changed.
    bool count(i32& status)
    {
        ++reads;
        return status >= 0;
    }
};

// The target holds non-default values on purpose: the reader answers zero after an error, which
// could pass unnoticed in an object whose fields are mostly zero already.
template <class T>
void expectUnchangedAfterReadWithError(u32 expectedReads)
{
    T target;
    tSettingsTraits<T>::makeNonDefault(target);
    tCountingReader reader;
    i32 code = -11;
    target.readExternal(reader, code);
    EXPECT_EQ(code, -11);
    EXPECT_EQ(reader.reads, expectedReads);
    T expected;
    tSettingsTraits<T>::makeNonDefault(expected);
    EXPECT_EQ(tSettingsTraits<T>::fieldsOf(target), tSettingsTraits<T>::fieldsOf(expected));
}

// The 28 are the seven shared and seven input fields, each with its modified flag. The runtime
// primitive ID, which comes first in the stored form, is not among them.
TEST(SettingsReadWithErrorStatus, InputIssuesItsReadsOutputAndKernelDoNot)
{
    // The input class issues its 28 reads of its own whatever the status (the framework part
    // reads nothing after an error); none of the classes lets a failed read change the object.
    expectUnchangedAfterReadWithError<tBufferInputStreamUserModeSettings>(28);
    expectUnchangedAfterReadWithError<tBufferOutputStreamUserModeSettings>(0);
    expectUnchangedAfterReadWithError<tBufferInputStreamKernelModeSettings>(0);
    expectUnchangedAfterReadWithError<tBufferOutputStreamKernelModeSettings>(0);
}

} // namespace
