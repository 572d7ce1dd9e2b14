// The stored forms of the scalers: field order, trees read back scaling identically, children
// read with and without an error, reading with an error, and cut or hostile streams.
#include "scaling/tScalerConfiguration.h"
#include "scalingTestSupport.h"
#include "tarn/scaling/tAnalogRawBufferScaler.h"
#include "tarn/scaling/tInputFormatChangingLinearScaler.h"
#include "tarn/scaling/tInputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tInputFormatChangingScaler.h"
#include "tarn/scaling/tInputLinearScaler.h"
#include "tarn/scaling/tInputPolynomialScaler.h"
#include "tarn/scaling/tOutputFormatChangingLinearScaler.h"
#include "tarn/scaling/tOutputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tOutputFormatChangingScaler.h"
#include "tarn/scaling/tOutputLinearScaler.h"
#include "tarn/scaling/tOutputPolynomialScaler.h"
#include "tarn/scaling/tScaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace nTARN100;
using ::nBECK100::tMemoryObjectReader;
using ::nBECK100::tMemoryObjectWriter;

// Stores scalers into memory streams, reads them back and compares either the fields or the
// scaling results. A handle writes a marker and then its object; a computing scaler writes its own
// parameters first and its child last, so a tree is stored recursively; a raw-buffer leaf writes
// its channel and shift before its parameters. Error codes are handed along by reference, and a
// call that enters with a negative code must leave its object as it was. Damaged streams have to
// end in an empty handle or unchanged coefficients.
constexpr auto kF64 = iScaler::kScaledF64;

// An input tree and an output tree with every kind of field set.
struct tTrees
{
    // Each child is given to its parent first and only the roots are wrapped, so the three handles
    // own everything that is built here.
    tTrees()
    {
        tStatus2 status;
        auto* inputLinear = create<tInputLinearScaler>("nTARN100::tInputLinearScaler");
        auto* inputLeaf =
            create<tInputFormatChangingScaler<i16>>("nTARN100::tInputFormatChangingScaler<i16>");
        // The leaf reads from buffer 1 at byte 2 of each record, so a lost buffer index or offset
        // changes the values read.
        tScalerConfiguration::setChannel(*inputLeaf, 1, 2, status);
        tScalerConfiguration::setShift(*inputLeaf, 3, status);
        inputLinear->setM(-0.75, status);
        inputLinear->setB(12.5, status);
        inputLinear->setChildScalerPtr(inputLeaf, status);

        auto* outputPolynomial =
            create<tOutputPolynomialScaler>("nTARN100::tOutputPolynomialScaler");
        auto* outputLeaf = create<tOutputFormatChangingLinearScaler<u32>>(
            "nTARN100::tOutputFormatChangingLinearScaler<u32>");
        tScalerConfiguration::setChannel(*outputLeaf, 0, 4, status);
        tScalerConfiguration::setLine(*outputLeaf, 3.0, -7.0, status);
        // The output tree computes 1 + 2x + 0.5x² in the parent and 3y - 7 in the leaf: x = 2
        // gives 7 and then 14 as the stored raw value.
        outputPolynomial->setCoefficients({1.0, 2.0, 0.5}, status);
        outputPolynomial->setChildScalerPtr(outputLeaf, status);

        auto* polynomialLeaf = create<tInputFormatChangingPolynomialScaler<u8>>(
            "nTARN100::tInputFormatChangingPolynomialScaler<u8>");
        tScalerConfiguration::setChannel(*polynomialLeaf, 0, 1, status);
        tScalerConfiguration::setCoefficients(*polynomialLeaf, {-1.0, 0.5, 0.25, 0.125}, status);

        input = tScaler(inputLinear, status);
        output = tScaler(outputPolynomial, status);
        polynomial = tScaler(polynomialLeaf, status);
        EXPECT_EQ(status.getCode(), 0);
    }
    tScaler input, output, polynomial;
};

// Raw records of 8 bytes in two buffers, filled with a pattern.
struct tRawRecords
{
    // The two buffers get different patterns, so reading from the wrong one shows. The casts keep
    // the low 8 bits: at i = 7 the first pattern gives 270, stored as 14.
    tRawRecords()
    {
        for (std::size_t i = 0; i < first.size(); ++i) {
            first[i] = static_cast<u8>(i * 37 + 11);
            second[i] = static_cast<u8>(i * 101 + 3);
        }
    }
    std::vector<u8> first = std::vector<u8>(8 * 64);
    std::vector<u8> second = std::vector<u8>(8 * 64);
    // Members are initialized in the order of their declaration, so this array has to stay below
    // the two vectors whose storage it points to.
    void* buffers[2] = {first.data(), second.data()};
    const u32 strides[2] = {8, 8};
};

TEST(ScalerPersistence, TreesReadBackScaleIdentically)
{
    tTrees trees;
    // The output tree is left out of this loop because it writes raw data instead of reading it;
    // it is compared further down.
    for (tScaler* original : {&trees.input, &trees.polynomial}) {
        i32 code = 0;
        tScaler copy = readHandle(storeHandle(*original), code);
        ASSERT_EQ(code, 0);
        ASSERT_FALSE(copy.isEmpty());
        // Reading must build a new object. If both handles shared one scaler, the comparisons
        // below would prove nothing.
        EXPECT_NE(copy.getScalerPtr(), original->getScalerPtr());
        tRawRecords raw;
        std::vector<f64> expected(60), actual(60);
        tStatus2 status;
        // Starts at record 2 and takes 60, so it ends at record 61 of the 64 available.
        original->getScalerPtr()->scale(expected.data(), 8, raw.buffers, raw.strides, 2, 60, kF64,
                                        status);
        copy.getScalerPtr()->scale(actual.data(), 8, raw.buffers, raw.strides, 2, 60, kF64, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(actual, expected);
        // Integers too, through the shift.
        std::vector<i32> expectedInts(60), actualInts(60);
        // Integer formats bypass the linear parent's line, so for the input tree this compares
        // what the leaf alone delivers.
        original->getScalerPtr()->scale(expectedInts.data(), 4, raw.buffers, raw.strides, 0, 60,
                                        iScaler::kScaledI32, status);
        copy.getScalerPtr()->scale(actualInts.data(), 4, raw.buffers, raw.strides, 0, 60,
                                   iScaler::kScaledI32, status);
        EXPECT_EQ(actualInts, expectedInts);
    }

    i32 code = 0;
    tScaler output = readHandle(storeHandle(trees.output), code);
    ASSERT_EQ(code, 0);
    std::vector<f64> values(60);
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = static_cast<f64>(k) * 1.37 - 20.0;
    // Both sets start with the same pattern, so after two equal conversions they must agree in
    // full, including the bytes that neither tree writes.
    tRawRecords expected, actual;
    tStatus2 status;
    trees.output.getScalerPtr()->scale(values.data(), 8, expected.buffers, expected.strides, 1, 60,
                                       kF64, status);
    output.getScalerPtr()->scale(values.data(), 8, actual.buffers, actual.strides, 1, 60, kF64,
                                 status);
    EXPECT_EQ(status.getCode(), 0);
    // The leaf writes the u32 at bytes 4 to 7 of records 1 to 60; comparing the whole buffer also
    // catches a write outside of them.
    EXPECT_EQ(actual.first, expected.first);
    EXPECT_NE(actual.first, tRawRecords().first); // something was written
}

TEST(ScalerPersistence, LeafFieldsAreStoredInTheirOrder)
{
    tStatus2 status;
    auto* leaf = create<tOutputFormatChangingPolynomialScaler<i8>>(
        "nTARN100::tOutputFormatChangingPolynomialScaler<i8>");
    tScalerConfiguration::setChannel(*leaf, 5, 6, status);
    tScalerConfiguration::setShift(*leaf, 7, status);
    tScalerConfiguration::setCoefficients(*leaf, {1.5, -2.5}, status);
    tScaler handle(leaf, status);
    tMemoryObjectWriter writer;
    i32 code = 0;
    // Called on the scaler itself and not on the handle, so the stream holds just the fields, with
    // no marker and no class name before them.
    leaf->writeExternal(writer, code);
    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    // Buffer index, byte offset and shift come first, then the number of coefficients and the
    // coefficients, lowest power first.
    EXPECT_EQ(reader.readU32(code), 5u);
    EXPECT_EQ(reader.readU32(code), 6u);
    EXPECT_EQ(reader.readU32(code), 7u);
    EXPECT_EQ(reader.readU32(code), 2u);
    EXPECT_EQ(reader.readF64(code), 1.5);
    EXPECT_EQ(reader.readF64(code), -2.5);
    // Nothing may follow the last coefficient: a leaf has no child to store.
    EXPECT_EQ(reader.getRemainingBytes(), 0u);
    EXPECT_EQ(code, 0);

    // And a hand-made stream in the same order is read into the fields.
    tMemoryObjectWriter fields;
    for (const u32 value : {9u, 10u, 11u})
        fields.writeU32(value, code);
    // For a linear leaf m and b follow the three integers directly, with no count before them.
    fields.writeF64(0.5, code);
    fields.writeF64(-4.0, code);
    auto* linear = create<tInputFormatChangingLinearScaler<u16>>(
        "nTARN100::tInputFormatChangingLinearScaler<u16>");
    tScaler linearHandle(linear, status);
    tMemoryObjectReader fieldReader(fields.getBytes().data(), fields.getBytes().size());
    linear->readExternal(fieldReader, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(linear->getBufferIndex(), 9u);
    EXPECT_EQ(linear->getByteOffset(), 10u);
    EXPECT_EQ(linear->getShift(), 11u);
    EXPECT_EQ(linear->getM(), 0.5);
    EXPECT_EQ(linear->getB(), -4.0);
}

TEST(ScalerPersistence, ComputingScalerFieldsAreStoredInTheirOrder)
{
    tTrees trees;
    tMemoryObjectWriter writer;
    i32 code = 0;
    // Both trees go into one stream, one after the other, so the second can be read correctly only
    // if reading the first takes exactly the bytes it wrote.
    trees.output.getScalerPtr()->writeExternal(writer, code);
    trees.input.getScalerPtr()->writeExternal(writer, code);
    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    // The polynomial stores its count and coefficients before the child.
    EXPECT_EQ(reader.readU32(code), 3u);
    EXPECT_EQ(reader.readF64(code), 1.0);
    EXPECT_EQ(reader.readF64(code), 2.0);
    EXPECT_EQ(reader.readF64(code), 0.5);
    ::nBECK100::tObject* child = reader.readObject(code);
    ASSERT_NE(child, nullptr);
    i32 lookup = 0;
    EXPECT_STREQ(child->getClass(lookup).getName(),
                 "nTARN100::tOutputFormatChangingLinearScaler<u32>");
    // Deletion reports into a code of its own, so that code keeps only what the stream calls
    // reported.
    i32 local = 0;
    // An object from readObject belongs to the caller. No handle wraps this one, so its own class
    // has to delete it.
    child->getClass(lookup).deleteInstance(child, local);
    // The linear scaler's m and b, which also shows that the first child was read to its exact
    // end.
    EXPECT_EQ(reader.readF64(code), -0.75);
    EXPECT_EQ(reader.readF64(code), 12.5);
    child = reader.readObject(code);
    ASSERT_NE(child, nullptr);
    EXPECT_STREQ(child->getClass(lookup).getName(), "nTARN100::tInputFormatChangingScaler<i16>");
    child->getClass(lookup).deleteInstance(child, local);
    EXPECT_EQ(code, 0);
}

TEST(ScalerPersistence, MissingChildIsRefusedExceptByTheInputPolynomial)
{
    struct tCase
    {
        const char* name;
        i32 expected;
    };
    // Writing a scaler without a child succeeds for each of these; the difference shows only on
    // reading, where three of them insist on a child.
    const tCase cases[] = {{"nTARN100::tInputLinearScaler", -89000},
                           {"nTARN100::tOutputLinearScaler", -89000},
                           {"nTARN100::tOutputPolynomialScaler", -89000},
                           {"nTARN100::tInputPolynomialScaler", 0}};
    for (const tCase& c : cases) {
        iScaler* scaler = create<iScaler>(c.name);
        tStatus2 status;
        tScaler handle(scaler, status);
        i32 code = 0;
        const std::vector<u8> bytes = storeObject(scaler, code);
        ASSERT_EQ(code, 0) << c.name;
        // The object reader reports the code that the class's readExternal gives.
        tMemoryObjectReader reader(bytes.data(), bytes.size());
        ::nBECK100::tObject* read = reader.readObject(code);
        EXPECT_EQ(code, c.expected) << c.name;
        if (c.expected == 0) {
            ASSERT_NE(read, nullptr);
            auto* polynomial = nBECK100::identityCast<tInputPolynomialScaler>(read);
            ASSERT_NE(polynomial, nullptr);
            EXPECT_EQ(polynomial->getChildScalerPtr(status), nullptr);
            // Wraps the object so that it is deleted at the end of the block. Within the block the
            // name hides the helper function readHandle.
            tScaler readHandle(polynomial, status);
        } else {
            // After a refusal the caller gets no object, so there is nothing left for it to
            // delete.
            EXPECT_EQ(read, nullptr) << c.name;
        }
    }
}

TEST(ScalerPersistence, ChildThatIsNotAScalerIsDeletedAndRefusedOrDropped)
{
    tNotAScaler other;
    // The flag also picks the class: true builds the linear form (m, b, child), false the
    // polynomial form (count 1, one coefficient, child).
    for (const bool withError : {true, false}) {
        tMemoryObjectWriter writer;
        i32 code = 0;
        if (withError) {
            writer.writeF64(2.0, code);
            writer.writeF64(1.0, code);
        } else {
            writer.writeU32(1, code);
            writer.writeF64(4.0, code);
        }
        writer.writeObject(&other, code);
        ASSERT_EQ(code, 0);
        tStatus2 status;
        iScaler* scaler = create<iScaler>(withError ? "nTARN100::tInputLinearScaler"
                                                    : "nTARN100::tInputPolynomialScaler");
        tScaler handle(scaler, status);
        tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
        scaler->readExternal(reader, code);
        // The linear scaler reports the wrong child as it does a missing one, while the input
        // polynomial drops it and goes on without a child.
        EXPECT_EQ(code, withError ? -89000 : 0);
        // The one left is the local object; the copy read from the stream has to be deleted on
        // both paths.
        EXPECT_EQ(tNotAScaler::liveCount, 1);
    }
}

TEST(ScalerPersistence, ReadingWithAnErrorChangesNothingInAnyClass)
{
    tTrees trees;
    for (tScaler* handle : {&trees.input, &trees.output, &trees.polynomial}) {
        // Also each tree's child, through the stored forms of the trees.
        const std::vector<u8> before = storeHandle(*handle);
        // Readable data on purpose: if the incoming error were ignored, the 99s would be taken in
        // as fields and the snapshot would differ.
        tMemoryObjectWriter junk;
        i32 code = 0;
        for (int i = 0; i < 8; ++i)
            junk.writeU32(99, code);
        tMemoryObjectReader reader(junk.getBytes().data(), junk.getBytes().size());
        i32 failed = -1234;
        handle->getScalerPtr()->readExternal(reader, failed);
        EXPECT_EQ(failed, -1234);
        EXPECT_EQ(storeHandle(*handle), before);
        // The handle is held to the same rule: with an error already set it keeps its scaler.
        handle->readExternal(reader, failed);
        EXPECT_FALSE(handle->isEmpty());
    }
    // Leaf classes that the trees do not contain, tested as the broker creates them, without a
    // configured channel.
    for (const char* name :
         {"nTARN100::tAnalogRawBufferScaler<u8>", "nTARN100::tOutputFormatChangingScaler<i32>",
          "nTARN100::tInputFormatChangingLinearScaler<i8>"}) {
        iScaler* scaler = create<iScaler>(name);
        tStatus2 status;
        tScaler handle(scaler, status);
        const std::vector<u8> before = storeHandle(handle);
        tMemoryObjectWriter junk;
        i32 code = 0;
        for (int i = 0; i < 8; ++i)
            junk.writeU32(99, code);
        tMemoryObjectReader reader(junk.getBytes().data(), junk.getBytes().size());
        i32 failed = -1;
        scaler->readExternal(reader, failed);
        EXPECT_EQ(storeHandle(handle), before) << name;
    }
}

TEST(ScalerPersistence, CutStreamsGiveAnErrorAndLeakNothing)
{
    tTrees trees;
    for (const tScaler* handle : {&trees.input, &trees.output, &trees.polynomial}) {
        const std::vector<u8> bytes = storeHandle(*handle);
        // Tries each proper prefix, from no bytes at all to one byte short of the whole, so the
        // cut falls once at each point of the stream.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            i32 code = 0;
            tMemoryObjectReader reader(bytes.data(), size);
            tScaler read;
            read.readExternal(reader, code);
            EXPECT_LT(code, 0) << size;
            // A partly read tree must not reach the handle, wherever the cut falls.
            EXPECT_TRUE(read.isEmpty()) << size;
        }
        // A corrupted byte anywhere never crashes; it may or may not be noticed.
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::vector<u8> corrupt = bytes;
            // XOR with a value other than zero always changes the byte, so no round repeats the
            // intact stream.
            corrupt[at] ^= 0xA5;
            i32 code = 0;
            tScaler read = readHandle(corrupt, code);
            // Nothing is asked when the code is not negative: a changed byte inside a coefficient,
            // for example, just reads as another number. A reported error, however, must come with
            // an empty handle.
            if (code < 0) {
                EXPECT_TRUE(read.isEmpty()) << at;
            }
        }
    }
}

TEST(ScalerPersistence, HugeCoefficientCountDoesNotReserveBeyondTheStream)
{
    tMemoryObjectWriter writer;
    i32 code = 0;
    // The count promises 4294967295 coefficients, about 32 GiB of doubles, but the stream holds
    // one. Memory must follow what can be read, not this number.
    writer.writeU32(0xFFFFFFFF, code);
    writer.writeF64(1.0, code);
    auto* scaler = create<tOutputPolynomialScaler>("nTARN100::tOutputPolynomialScaler");
    tStatus2 status;
    // Gives the scaler a known value beforehand, so that a partial overwrite by the failing read
    // would show.
    scaler->setCoefficients({3.0}, status);
    tScaler handle(scaler, status);
    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    scaler->readExternal(reader, code);
    // The read has to fail when it looks for the second coefficient, long before it could come to
    // a child.
    EXPECT_LT(code, 0);
    // The old coefficients stay when the new ones could not be read whole.
    EXPECT_EQ(scaler->getCoefficients(status), std::vector<f64>{3.0});
}

} // namespace
