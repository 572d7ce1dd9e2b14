// The stored forms of the table, adding, subtracting, limit-verifying and digital scalers: field
// order, every scaler class read back scaling identically, children read with and without an
// error, the recomputations after reading, and reading with an error or from a hostile stream.
#include "scaling/tScalerConfiguration.h"
#include "scalingTestSupport.h"
#include "tarn/scaling/tDigitalRawBufferScaler.h"
#include "tarn/scaling/tInputAddingScaler.h"
#include "tarn/scaling/tInputDigitalScaler.h"
#include "tarn/scaling/tInputSubtractingScaler.h"
#include "tarn/scaling/tInputTableScaler.h"
#include "tarn/scaling/tOutputDigitalScaler.h"
#include "tarn/scaling/tOutputLimitVerifyingScaler.h"
#include "tarn/scaling/tOutputTableScaler.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalerFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nTARN100;
using ::nBECK100::tMemoryObjectReader;
using ::nBECK100::tMemoryObjectWriter;

// Destroys an object through its own run-time class, since the caller holds just a tObject
// pointer. A test that gets a child from readObject and does not put it in a handle must release
// it here, once.
void deleteObject(::nBECK100::tObject* object)
{
    i32 code = 0;
    object->getClass(code).deleteInstance(object, code);
}

// One scaler tree per scaler class, each with every field set away from its default, and the
// direction and format in which it is scaled.
struct tSample
{
    std::string name;
    // Chooses the direction in scaleThrough: false feeds patterned raw records and returns scaled
    // bytes, true feeds generated values and returns raw bytes.
    bool output;
    iScaler::tScaledDataFormat format;
    // Bytes per scaled sample, used both to size the scaled buffer and as its stride. It must
    // agree with format: 8 for kScaledF64, 4 for kScaledPortsU32, and 5 for kScaledLineBytes with
    // a sample of five lines.
    u32 width;
    // Builds a new tree on each call, so several tests can use the same sample. The result is a
    // bare pointer that the caller puts in a tScaler at once.
    std::function<iScaler*(tStatus2&)> make;
};

// The offset is a parameter so that a scaler with two children can read different bytes: the
// adding and subtracting samples use 2 and 6. A two-byte value at 6 ends at 8, just inside a
// record of kRecord bytes.
iScaler* inputLeaf(tStatus2& status, u32 byteOffset = 2)
{
    return tScalerFactory::createInputFormatChangingScaler(kDataTypeI16, 0, byteOffset, 1, status);
}

iScaler* outputLeaf(tStatus2& status)
{
    return tScalerFactory::createOutputFormatChangingScaler(kDataTypeU16, 1, 4, 0, status);
}

// The list holds factories instead of scalers, so the tests that call it share no scaler. Names
// matter: the test of cut and corrupted trees skips those containing "Changing", so a new tree
// with children must not have that word in its name.
std::vector<tSample> samples()
{
    const auto f64 = iScaler::kScaledF64;
    std::vector<tSample> list = {
        {"inputTable", false, f64, 8,
         [](tStatus2& s) {
             return tScalerFactory::createInputTableScaler({-40000, 0, 3e4}, {-1, 0.5, 2},
                                                           inputLeaf(s), s);
         }},
        {"outputTable", true, f64, 8,
         [](tStatus2& s) {
             return tScalerFactory::createOutputTableScaler({10, 0, -10}, {65535, 30000, 1},
                                                            outputLeaf(s), s);
         }},
        {"adding", false, f64, 8,
         [](tStatus2& s) {
             return tScalerFactory::createInputAddingScaler(
                 inputLeaf(s), tScalerFactory::createInputLinearScaler(0.5, 3, inputLeaf(s, 6), s),
                 s);
         }},
        {"subtracting", false, f64, 8,
         [](tStatus2& s) {
             return tScalerFactory::createInputSubtractingScaler(inputLeaf(s), inputLeaf(s, 6), s);
         }},
        {"limitVerifying", true, f64, 8,
         [](tStatus2& s) {
             return tScalerFactory::createOutputLimitVerifyingScaler(-1e9, 1e9, -10000, 20000,
                                                                     outputLeaf(s), s);
         }},
        {"inputDigital", false, iScaler::kScaledPortsU32, 4,
         [](tStatus2& s) {
             return tScalerFactory::createInputDigitalScaler(0, 1, {0, 3, 9, 13, 20}, {2, 0, 1}, 1,
                                                             s);
         }},
        {"inputDigitalLines", false, iScaler::kScaledLineBytes, 5,
         [](tStatus2& s) {
             return tScalerFactory::createInputDigitalScaler(1, 1, {0, 3, 9, 13, 20}, {2, 0, 1}, 0,
                                                             s);
         }},
        {"outputDigital", true, iScaler::kScaledPortU8, 1,
         [](tStatus2& s) {
             return tScalerFactory::createOutputDigitalScaler(1, 3, {1, 2, 7}, {0}, 1, s);
         }},
    };
    // Every other registered scaler class too, as a leaf or over a leaf.
    const char* types[] = {"u8", "i8", "u16", "i16", "u32", "i32"};
    // The cast relies on the tDataType values 0 to 5 standing in the order of types; the strings
    // serve just as labels. The lambdas capture type by value because they run after the loop
    // variable is gone.
    for (u32 t = 0; t < 6; ++t) {
        const auto type = static_cast<tDataType>(t);
        const std::string suffix = std::string("<") + types[t] + ">";
        list.push_back({"inputFormatChanging" + suffix, false, f64, 8, [type](tStatus2& s) {
                            return tScalerFactory::createInputFormatChangingScaler(type, 1, 3, 2,
                                                                                   s);
                        }});
        list.push_back({"outputFormatChangingLinear" + suffix, true, f64, 8, [type](tStatus2& s) {
                            return tScalerFactory::createOutputFormatChangingLinearScaler(
                                type, 0, 2, 1, 3.5, -2, s);
                        }});
        // Scales to four-byte integers instead of f64, so the list also covers an integer scaled
        // format.
        list.push_back({"inputFormatChangingPolynomial" + suffix, false, iScaler::kScaledI32, 4,
                        [type](tStatus2& s) {
                            return tScalerFactory::createInputFormatChangingPolynomialScaler(
                                type, 1, 0, 3, {1, -0.5, 0.25}, s);
                        }});
    }
    list.push_back(
        {"outputPolynomial", true, f64, 8, [](tStatus2& s) {
             return tScalerFactory::createOutputPolynomialScaler({1, 2, 0.5}, outputLeaf(s), s);
         }});
    list.push_back({"outputLinear", true, f64, 8, [](tStatus2& s) {
                        return tScalerFactory::createOutputLinearScaler(2, 1, outputLeaf(s), s);
                    }});
    return list;
}

constexpr u32 kRecord = 8;
constexpr u32 kSamples = 1500;

// Two raw buffers of kSamples + 4 records, filled with a pattern or cleared.
struct tRaw
{
    // Without a pattern the loop ends before its first pass, and the buffers keep the zeros of
    // their initializers, which run before this body.
    explicit tRaw(bool pattern)
    {
        for (std::size_t i = 0; pattern && i < first.size(); ++i) {
            // Both factors are odd, so each buffer runs through all 256 byte values. The two
            // sequences differ, 11, 48, 85 against 3, 104, 205, so a copy that reads the wrong
            // buffer gives other results.
            first[i] = static_cast<u8>(i * 37 + 11);
            second[i] = static_cast<u8>(i * 101 + 3);
        }
    }
    std::vector<u8> first = std::vector<u8>(std::size_t{kRecord} * (kSamples + 4));
    std::vector<u8> second = std::vector<u8>(std::size_t{kRecord} * (kSamples + 4));
    // Must stay below the vectors: members are initialized in declaration order, and placed
    // earlier this would take the data pointers of vectors not yet built.
    void* buffers[2] = {first.data(), second.data()};
    const u32 strides[2] = {kRecord, kRecord};
};

// What scaling kSamples through the scaler gives: the scaled bytes (input) or raw bytes (output).
std::vector<u8> scaleThrough(iScaler* scaler, const tSample& sample, tStatus2& status)
{
    std::vector<u8> scaled(std::size_t{sample.width} * kSamples);
    // Output starts from zeroed raw bytes, so what is returned comes from the scaler alone. The
    // digital output scaler just sets bits and would leave old ones standing.
    tRaw raw(!sample.output);
    if (sample.output) {
        for (u32 k = 0; k < kSamples; ++k) {
            if (sample.format == iScaler::kScaledF64) {
                // Runs from -18625 at k = 0 through 0 at k = 500 to 37212.75 at k = 1499, so both
                // signs appear and the values pass -10000 and 20000, the last two numbers given to
                // the limitVerifying sample.
                const f64 v = (static_cast<f64>(k) - 500.0) * 37.25;
                std::memcpy(&scaled[std::size_t{k} * 8], &v, sizeof v);
            } else {
                // Writes one byte per sample, which fits because the one output sample that is not
                // f64, outputDigital, has a width of 1. The product wraps at 256.
                scaled[k] = static_cast<u8>(k * 13);
            }
        }
    }
    // Starting at record 2, the samples occupy records 2 to 1501 of 1504, which exercises a start
    // other than 0 and leaves two spare records at either end.
    scaler->scale(scaled.data(), sample.width, raw.buffers, raw.strides, 2, kSamples, sample.format,
                  status);
    if (!sample.output)
        return scaled;
    // Returns both raw buffers whole, spare records included, so a byte that just one of the two
    // compared scalers writes to the wrong buffer or outside the range breaks the comparison.
    std::vector<u8> both(raw.first);
    both.insert(both.end(), raw.second.begin(), raw.second.end());
    return both;
}

class ScalerRoundTrip : public ::testing::TestWithParam<tSample>
{
};

// Stores a tree, reads it back and holds the copy against the original by class name, stored
// bytes, scaled results and masks. The pointers must differ, so the comparisons cannot pass by
// looking at one scaler twice.
TEST_P(ScalerRoundTrip, ReadsBackScalingIdenticallyAndStoresTheSameForm)
{
    const tSample& sample = GetParam();
    tStatus2 status;
    tScaler original(sample.make(status), status);
    ASSERT_EQ(status.getCode(), 0);
    const std::vector<u8> bytes = storeHandle(original);
    i32 code = 0;
    tScaler copy = readHandle(bytes, code);
    ASSERT_EQ(code, 0);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_NE(copy.getScalerPtr(), original.getScalerPtr());
    i32 lookup = 0;
    EXPECT_STREQ(copy.getScalerPtr()->getClass(lookup).getName(),
                 original.getScalerPtr()->getClass(lookup).getName());
    // Storing the copy again catches a field that reading drops or changes, even where it would
    // not affect the scaling below.
    EXPECT_EQ(storeHandle(copy), bytes);

    tStatus2 expectedStatus, actualStatus;
    const std::vector<u8> expected = scaleThrough(original.getScalerPtr(), sample, expectedStatus);
    const std::vector<u8> actual = scaleThrough(copy.getScalerPtr(), sample, actualStatus);
    EXPECT_EQ(actualStatus.getCode(), expectedStatus.getCode());
    // Errors are negative, so a positive code passes here as long as original and copy report the
    // same one.
    EXPECT_GE(expectedStatus.getCode(), 0);
    EXPECT_EQ(actual, expected);
    // The masks of both buffers too.
    for (u32 buffer = 0; buffer < 2; ++buffer) {
        // The mask buffers are four bytes longer than a record, so bits ORed past its end are
        // compared too.
        std::vector<u8> expectedMask(kRecord + 4, 0), actualMask(kRecord + 4, 0);
        EXPECT_EQ(copy.getScalerPtr()->setMask(buffer, actualMask.data(),
                                               static_cast<u32>(actualMask.size()), actualStatus),
                  original.getScalerPtr()->setMask(buffer, expectedMask.data(),
                                                   static_cast<u32>(expectedMask.size()),
                                                   expectedStatus));
        EXPECT_EQ(actualMask, expectedMask);
    }
}

// gtest accepts just letters, digits and underscores in a test name, so "inputFormatChanging<u8>"
// becomes "inputFormatChanging_u8_". Sample names must remain distinct after the replacement.
INSTANTIATE_TEST_SUITE_P(EveryClass, ScalerRoundTrip, ::testing::ValuesIn(samples()),
                         [](const ::testing::TestParamInfo<tSample>& caseInfo) {
                             std::string name;
                             for (const char c : caseInfo.param.name)
                                 name += (c == '<' || c == '>') ? '_' : c;
                             return name;
                         });

// Pins the stored layout: three scalers write their fields one after another into a single stream,
// which is then read value by value. Changing an order or a width means that streams stored
// earlier no longer read.
TEST(ScalerPersistence, NewClassesStoreTheirFieldsInOrder)
{
    tStatus2 status;
    tScaler digital(tScalerFactory::createInputDigitalScaler(4, 5, {9, 1}, {1, 0, 3}, 1, status),
                    status);
    tScaler limits(
        tScalerFactory::createOutputLimitVerifyingScaler(-2, 3, -1, 2, outputLeaf(status), status),
        status);
    // Lists of two and three values make the two counts distinguishable in the stream. The table
    // is stored and not scaled here, so the lengths need not match.
    tScaler table(
        tScalerFactory::createOutputTableScaler({1, 2}, {3, 4, 5}, outputLeaf(status), status),
        status);
    ASSERT_EQ(status.getCode(), 0);
    tMemoryObjectWriter writer;
    i32 code = 0;
    for (const tScaler* handle : {&digital, &limits, &table})
        handle->getScalerPtr()->writeExternal(writer, code);
    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    // Two leading fields, 4 and 5, then each list as its length followed by its elements: 2, 9, 1
    // for the lines and 3, 1, 0, 3 for the ports.
    for (const u32 value : {4u, 5u, 2u, 9u, 1u, 3u, 1u, 0u, 3u})
        EXPECT_EQ(reader.readU32(code), value);
    // Inversion takes one byte, with on written as 0xFF although the factory was given 1.
    EXPECT_EQ(reader.readU8(code), 0xFF);
    for (const f64 value : {-2.0, 3.0, -1.0, 2.0})
        EXPECT_EQ(reader.readF64(code), value);
    ::nBECK100::tObject* child = reader.readObject(code);
    ASSERT_NE(child, nullptr);
    deleteObject(child);
    EXPECT_EQ(reader.readU32(code), 2u);
    EXPECT_EQ(reader.readF64(code), 1.0);
    EXPECT_EQ(reader.readF64(code), 2.0);
    EXPECT_EQ(reader.readU32(code), 3u);
    for (const f64 value : {3.0, 4.0, 5.0})
        EXPECT_EQ(reader.readF64(code), value);
    child = reader.readObject(code);
    ASSERT_NE(child, nullptr);
    deleteObject(child);
    // With nothing left over, no further field can follow the child of the last scaler.
    EXPECT_EQ(reader.getRemainingBytes(), 0u);
    EXPECT_EQ(code, 0);
}

// The objects come straight from create, not from the factories, so they have no children. Storing
// them succeeds; reading gives -89000, except for the input table, which reads and reports that
// code once it scales.
TEST(ScalerPersistence, MissingChildrenAreRefusedExceptByTheInputTable)
{
    struct tCase
    {
        const char* name;
        i32 expected;
    };
    const tCase cases[] = {{"nTARN100::tInputTableScaler", 0},
                           {"nTARN100::tOutputTableScaler", -89000},
                           {"nTARN100::tInputAddingScaler", -89000},
                           {"nTARN100::tInputSubtractingScaler", -89000},
                           {"nTARN100::tOutputLimitVerifyingScaler", -89000}};
    for (const tCase& c : cases) {
        iScaler* scaler = create<iScaler>(c.name);
        tStatus2 status;
        tScaler handle(scaler, status);
        i32 code = 0;
        const std::vector<u8> bytes = storeObject(scaler, code);
        ASSERT_EQ(code, 0) << c.name;
        tMemoryObjectReader reader(bytes.data(), bytes.size());
        ::nBECK100::tObject* read = reader.readObject(code);
        EXPECT_EQ(code, c.expected) << c.name;
        if (c.expected == 0) {
            ASSERT_NE(read, nullptr);
            auto* table = nBECK100::identityCast<iScaler>(read);
            tScaler tableHandle(table, status);
            f64 value = 0.0;
            // Null buffers and strides are enough here, since the call must end with the missing
            // child's error and has no raw data to reach.
            table->scale(&value, 8, nullptr, nullptr, 0, 1, iScaler::kScaledF64, status);
            EXPECT_EQ(status.getCode(), -89000); // refused when used
        } else {
            EXPECT_EQ(read, nullptr) << c.name;
        }
    }
    // Only one child of two stored.
    tStatus2 status;
    auto* adding = create<tInputAddingScaler>("nTARN100::tInputAddingScaler");
    // Setting just the left addend checks that a missing right one is noticed by itself.
    adding->setLeftAddendScalerPtr(inputLeaf(status), status);
    tScaler handle(adding, status);
    i32 code = 0;
    const std::vector<u8> bytes = storeObject(adding, code);
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.readObject(code), nullptr);
    EXPECT_EQ(code, -89000);
}

TEST(ScalerPersistence, TablesAndDigitalScalersRecomputeWhatTheyCache)
{
    tStatus2 status;
    tScaler table(
        tScalerFactory::createInputTableScaler({7, 3, -2}, {1, 2, 3}, inputLeaf(status), status),
        status);
    i32 code = 0;
    tScaler tableCopy = readHandle(storeHandle(table), code);
    ASSERT_EQ(code, 0);
    auto* read = nBECK100::identityCast<tInputTableScaler>(tableCopy.getScalerPtr());
    ASSERT_NE(read, nullptr);
    // The ends of {7, 3, -2} give 7 and -2, and because the x values fall, isAscending is 0.
    EXPECT_EQ(read->getFirstX(), 7.0);
    EXPECT_EQ(read->getLastX(), -2.0);
    EXPECT_EQ(read->isAscending(), 0u);

    tScaler digital(tScalerFactory::createOutputDigitalScaler(0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 12},
                                                              {0, 1}, 1, status),
                    status);
    tScaler digitalCopy = readHandle(storeHandle(digital), code);
    ASSERT_EQ(code, 0);
    auto* readDigital = nBECK100::identityCast<tDigitalRawBufferScaler>(digitalCopy.getScalerPtr());
    ASSERT_NE(readDigital, nullptr);
    EXPECT_EQ(readDigital->getInversionEnabled(status), 1u);
    ASSERT_EQ(readDigital->getLineMaskSize(), 2u);
    EXPECT_EQ(readDigital->getLineMask()[0], 0xFF);
    EXPECT_EQ(readDigital->getLineMask()[1], 0x10);
    EXPECT_EQ(readDigital->isMaskFull(), 0u);
    EXPECT_EQ(readDigital->arePortsAscending(), 1u);
}

TEST(ScalerPersistence, StoredDigitalChannelsThatCannotWorkAreRefused)
{
    // A line far beyond any record, as a stored stream may carry it.
    tMemoryObjectWriter writer;
    i32 code = 0;
    // After two leading zeros come one line with offset 0xFFFFFFFF and one port with offset 0; the
    // inversion byte follows below.
    for (const u32 value : {0u, 0u, 1u, 0xFFFFFFFFu, 1u, 0u})
        writer.writeU32(value, code);
    writer.writeU8(0xFF, code);
    tStatus2 status;
    auto* digital = create<tInputDigitalScaler>("nTARN100::tInputDigitalScaler");
    tScaler handle(digital, status);
    // Valid lines are set first so that the refused read can be seen to leave them, and their
    // one-byte mask, in place.
    digital->setLineBitOffsetVtr({0, 1}, status);
    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    digital->readExternal(reader, code);
    EXPECT_EQ(code, -200568);
    EXPECT_EQ(digital->getLineBitOffsetVtrRef(status), (std::vector<u32>{0, 1}));
    EXPECT_EQ(digital->getLineMaskSize(), 1u);

    // Any stored inversion byte other than 0 is on, as the setter has it.
    tMemoryObjectWriter odd;
    // The assignment inside the call clears the -200568 left by the refused read; otherwise the
    // writes and the next read would start with an error already set.
    for (const u32 value : {0u, 0u, 1u, 0u, 1u, 0u})
        odd.writeU32(value, code = 0);
    odd.writeU8(0x01, code);
    tMemoryObjectReader oddReader(odd.getBytes().data(), odd.getBytes().size());
    digital->readExternal(oddReader, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(digital->getInversionEnabled(status), 1u);
}

TEST(ScalerPersistence, ReadingWithAnErrorChangesNoNewClass)
{
    tStatus2 status;
    std::vector<tScaler> handles;
    for (const tSample& sample : samples())
        handles.emplace_back(sample.make(status), status);
    // The base digital class is not among the samples, so it is created by name here.
    handles.emplace_back(create<iScaler>("nTARN100::tDigitalRawBufferScaler"), status);
    ASSERT_EQ(status.getCode(), 0);
    // Sixteen u32 values make 64 bytes that a reader could consume, so an unchanged count of
    // remaining bytes shows that reading did not start.
    tMemoryObjectWriter junk;
    i32 code = 0;
    for (int i = 0; i < 16; ++i)
        junk.writeU32(1, code);
    for (tScaler& handle : handles) {
        const std::vector<u8> before = storeHandle(handle);
        tMemoryObjectReader reader(junk.getBytes().data(), junk.getBytes().size());
        const u64 unread = reader.getRemainingBytes();
        i32 failed = -4321;
        handle.getScalerPtr()->readExternal(reader, failed);
        EXPECT_EQ(failed, -4321);
        EXPECT_EQ(reader.getRemainingBytes(), unread);
        EXPECT_EQ(storeHandle(handle), before);
    }
}

TEST(ScalerPersistence, CutAndCorruptedTreesGiveAnErrorAndLeakNothing)
{
    for (const tSample& sample : samples()) {
        if (sample.name.find("Changing") != std::string::npos)
            continue; // leaves are covered by the core tests
        tStatus2 status;
        tScaler original(sample.make(status), status);
        const std::vector<u8> bytes = storeHandle(original);
        // Each shorter prefix, from 0 bytes up, must fail and leave the handle empty. The full
        // length is left out because it is the valid tree.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            i32 code = 0;
            tMemoryObjectReader reader(bytes.data(), size);
            tScaler read;
            read.readExternal(reader, code);
            EXPECT_LT(code, 0) << sample.name << " " << size;
            EXPECT_TRUE(read.isEmpty());
        }
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::vector<u8> corrupt = bytes;
            corrupt[at] ^= 0x5C;
            i32 code = 0;
            tScaler read = readHandle(corrupt, code);
            // A changed byte can still give a readable tree, for instance inside a coefficient, so
            // success is accepted; an error must come with an empty handle.
            if (code < 0) {
                EXPECT_TRUE(read.isEmpty());
            }
        }
    }
}

} // namespace
