// Scalers that cannot reach outside their records: a leaf refuses a record stride it does not fit
// and touches nothing, setMask stays inside the mask it is given, the strategy refuses leaves
// beyond its buffers and records, and every child-owning scaler refuses to work without its child.
#include "scalingTestSupport.h"
#include "tarn/scaling/tInputFormatChangingLinearScaler.h"
#include "tarn/scaling/tInputLinearScaler.h"
#include "tarn/scaling/tInputPolynomialScaler.h"
#include "tarn/scaling/tInputTableScaler.h"
#include "tarn/scaling/tOutputLimitVerifyingScaler.h"
#include "tarn/scaling/tOutputLinearScaler.h"
#include "tarn/scaling/tOutputPolynomialScaler.h"
#include "tarn/scaling/tOutputTableScaler.h"
#include "tarn/scaling/tScalerFactory.h"
#include "tarn/scaling/tScalingStrategy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace nTARN100;

// Four records of 8 bytes make the 32-byte raw buffers below. An i16 fits such a record at byte
// offsets 0 to 6.
constexpr u32 kRecord = 8;
constexpr u32 kSamples = 4;

// A stored leaf read back, and raw and scaled arrays with guard bytes around what may be touched.
struct tOutsideLeaf
{
    // The leaf under test is not the one the factory made: that one is written out, and handle
    // receives the copy read from the bytes. The i16 at byte offset 100 lies far outside the
    // 8-byte records, and nothing on this path objects to it.
    explicit tOutsideLeaf(bool output)
    {
        tStatus2 created;
        iScaler* leaf = output ? tScalerFactory::createOutputFormatChangingLinearScaler(
                                     kDataTypeI16, 0, 100, 0, 2.0, 1.0, created)
                               : tScalerFactory::createInputFormatChangingLinearScaler(
                                     kDataTypeI16, 0, 100, 0, 2.0, 1.0, created);
        tScaler original(leaf, created);
        EXPECT_EQ(created.getCode(), 0);
        stored = storeHandle(original);
        ::nBECK100::tMemoryObjectReader reader(stored.data(), stored.size());
        // The code is kept rather than checked here, so that the test can report it together with
        // the direction.
        handle.readExternal(reader, readCode);
    }

    std::vector<u8> stored;
    i32 readCode = 0;
    tScaler handle;
    // Both fills are nonzero and differ from each other, so zeroing an array or copying one into
    // the other shows up in the comparison.
    std::vector<u8> raw = std::vector<u8>(kRecord * kSamples, 0x5A);
    std::vector<u8> scaled = std::vector<u8>(8 * kSamples, 0xA5);
};

TEST(RecordBounds, AStoredLeafOutsideItsRecordIsReadButScalesNothing)
{
    // An input leaf writes the scaled array and an output leaf the raw one. Both arrays are
    // compared each time, which covers the destination in either direction.
    for (const bool output : {false, true}) {
        tOutsideLeaf leaf(output);
        // Reading cannot know the record; the stored form is taken as it is.
        EXPECT_EQ(leaf.stored.size(), output ? 106u : 105u) << output;
        EXPECT_EQ(leaf.readCode, 0) << output;
        ASSERT_FALSE(leaf.handle.isEmpty());
        // Copies taken before the first call. They are compared after all three formats, so a
        // write in any of them is caught.
        const std::vector<u8> raw = leaf.raw;
        const std::vector<u8> scaled = leaf.scaled;
        void* buffers[] = {leaf.raw.data()};
        const u32 strides[] = {kRecord};
        for (const auto format : {iScaler::kScaledF64, iScaler::kScaledI16, iScaler::kScaledI32}) {
            // A fresh status per format makes each refusal the call's own and not an error carried
            // over from the format before.
            tStatus2 status;
            // The sample would end at byte 100 + 2 = 102 of its record, but the stride is 8. Going
            // ahead would touch byte 100 of a 32-byte array.
            leaf.handle.getScalerPtr()->scale(leaf.scaled.data(), 8, buffers, strides, 0, kSamples,
                                              format, status);
            EXPECT_EQ(status.getCode(), -50001) << output << " " << format;
        }
        EXPECT_EQ(leaf.raw, raw) << output;
        EXPECT_EQ(leaf.scaled, scaled) << output;
        // A record that holds the sample is scaled.
        std::vector<u8> wide(std::size_t{102} * kSamples, 0);
        void* wideBuffers[] = {wide.data()};
        // 102 is the offset 100 plus the two bytes of an i16, the smallest stride this leaf
        // accepts.
        const u32 wideStrides[] = {102};
        tStatus2 fits;
        leaf.handle.getScalerPtr()->scale(leaf.scaled.data(), 8, wideBuffers, wideStrides, 0,
                                          kSamples, iScaler::kScaledF64, fits);
        EXPECT_EQ(fits.getCode(), 0) << output;
    }
}

// Pins the exact edge of the stride check, which compares the end of the sample, not its start,
// with the record.
TEST(RecordBounds, ASampleEndingAtTheRecordsEndFitsOneByteFurtherDoesNot)
{
    struct tCase
    {
        u32 offset;
        i32 code;
    };
    // With a stride of 8, offset 6 ends at 8 and fits, while 7 ends at 9. For 0xFFFFFFFF a 32-bit
    // sum would wrap to 1 and seem to fit, so the check must not be fooled by overflow.
    for (const tCase c : {tCase{6, 0}, tCase{7, -50001}, tCase{0xFFFFFFFF, -50001}}) {
        tStatus2 created;
        tScaler handle(
            tScalerFactory::createInputFormatChangingScaler(kDataTypeI16, 0, c.offset, 0, created),
            created);
        std::vector<u8> raw(kRecord * kSamples, 1);
        std::vector<f64> scaled(kSamples, -7.0);
        void* buffers[] = {raw.data()};
        const u32 strides[] = {kRecord};
        tStatus2 status;
        handle.getScalerPtr()->scale(scaled.data(), 8, buffers, strides, 0, kSamples,
                                     iScaler::kScaledF64, status);
        EXPECT_EQ(status.getCode(), c.code) << c.offset;
        // Two bytes of 1 read as an i16 give 0x0101 = 257 in either byte order. The starting -7.0
        // must survive a refusal.
        EXPECT_EQ(scaled[0], c.code == 0 ? 257.0 : -7.0) << c.offset;
    }
}

// The smallest accepted size is where the leaf's last byte ends, and one byte less is refused.
// Analog and digital scalers report that refusal with different codes.
TEST(RecordBounds, SetMaskStaysInsideTheMaskItIsGiven)
{
    tStatus2 created;
    tScaler analog(tScalerFactory::createInputFormatChangingScaler(kDataTypeI32, 0, 2, 0, created),
                   created);
    tScaler digital(tScalerFactory::createInputDigitalScaler(0, 3, {0, 9}, {0}, 0, created),
                    created);
    ASSERT_EQ(created.getCode(), 0);
    struct tCase
    {
        const tScaler* scaler;
        u32 size; // of the mask the scaler is told about
        i32 code;
    };
    const tCase cases[] = {{&analog, 6, 0},
                           {&analog, 5, -50001},
                           {&analog, 0, -50001},
                           {&digital, 5, 0},
                           {&digital, 4, -200568}};
    for (const tCase& c : cases) {
        // The mask really has 8 bytes whatever size the scaler is told. A write past the told size
        // therefore lands in memory the test can inspect.
        std::vector<u8> mask(8, 0);
        tStatus2 status;
        const u32 hasData = c.scaler->getScalerPtr()->setMask(0, mask.data(), c.size, status);
        EXPECT_EQ(status.getCode(), c.code) << c.size;
        EXPECT_EQ(hasData, c.code == 0 ? 1u : 0u) << c.size;
        for (u32 i = c.size; i < mask.size(); ++i)
            EXPECT_EQ(mask[i], 0) << c.size << " byte " << i;
        // A refusal is all or nothing: bytes inside the told size must not be marked either.
        if (c.code != 0) {
            EXPECT_EQ(mask, std::vector<u8>(8, 0)) << c.size;
        }
    }
}

// A strategy that scales buffers of the record sizes a test gives it.
class tSizedStrategy : public tScalingStrategy
{
public:
    // The record sizes are handed over as a pointer, so the vector must outlive the strategy. The
    // test declares it first for that reason.
    explicit tSizedStrategy(const std::vector<u32>* recordSizes)
        : tScalingStrategy(iScaler::kScaledF64)
    {
        _rawRecordSizes = recordSizes;
    }
    // Left empty because the test stops at setScalerVtr and setMask and never asks for samples.
    void scaleSamples(u32 /*requestedCount*/, u32 /*alreadyTransferred*/, u32 /*sampleCount*/,
                      const std::vector<void*>& /*rawBuffers*/,
                      const std::vector<u32>& /*rawStrides*/, tStatus2& /*status*/) override
    {}
};

// The strategy checks leaves when it is given the scalers, before any sample is scaled, against
// the number of buffers and the record size of each.
TEST(RecordBounds, TheStrategyRefusesLeavesBeyondItsBuffersAndRecords)
{
    struct tCase
    {
        const char* what;
        u32 bufferIndex;
        u32 byteOffset;
        bool digital;
        i32 code;
    };
    // Buffer 0 has records of 5 bytes and buffer 1 of 8. The i16 at 6 ends at 8 and fits, at 7 it
    // ends at 9. The two-byte digital mask at 3 ends at 5 and fits, at 4 it ends at 6. Here
    // digital leaves are refused with -50001 too, unlike in their own setMask.
    const tCase cases[] = {{"inside", 1, 6, false, 0},
                           {"buffer past the last", 2, 0, false, -50001},
                           {"offset past the record", 1, 7, false, -50001},
                           {"digital inside", 0, 3, true, 0},
                           {"digital buffer past the last", 2, 0, true, -50001},
                           {"digital mask past the record", 0, 4, true, -50001}};
    const std::vector<u32> recordSizes{5, 8};
    for (const tCase& c : cases) {
        tStatus2 created;
        iScaler* leaf = c.digital ? tScalerFactory::createInputDigitalScaler(
                                        c.bufferIndex, c.byteOffset, {0, 9}, {0}, 0, created)
                                  : tScalerFactory::createInputFormatChangingScaler(
                                        kDataTypeI16, c.bufferIndex, c.byteOffset, 0, created);
        // Deep in a tree: the walk reaches leaves under computing and combining scalers.
        iScaler* tree = tScalerFactory::createInputAddingScaler(
            tScalerFactory::createInputFormatChangingScaler(kDataTypeU8, 0, 0, 0, created),
            tScalerFactory::createInputLinearScaler(1.0, 0.0, leaf, created), created);
        std::vector<tScaler> scalers;
        scalers.emplace_back(tree, created);
        ASSERT_EQ(created.getCode(), 0) << c.what;
        tSizedStrategy strategy(&recordSizes);
        tStatus2 status;
        strategy.setScalerVtr(scalers, status);
        EXPECT_EQ(status.getCode(), c.code) << c.what;
        // A refused list is not taken: no mask comes from it (the byte leaf lies in buffer 0).
        std::vector<u8> mask(8, 0);
        tStatus2 masks;
        // Buffer 0 is asked about in every case, even where the tested leaf belongs to buffer 1,
        // so the answer depends only on whether the list was taken.
        const u32 hasData = strategy.setMask(0, mask.data(), 8, masks);
        EXPECT_EQ(hasData, c.code == 0 ? 1u : 0u) << c.what;
    }
}

// The broker name of every scaler class over one child, for the typed test below.
template <class T>
const char* const kClassName = nullptr;
// Every type listed in tChildOwners needs a specialization here. Without one the primary template
// would hand create a null name.
template <>
const char* const kClassName<tInputLinearScaler> = "nTARN100::tInputLinearScaler";
template <>
const char* const kClassName<tOutputLinearScaler> = "nTARN100::tOutputLinearScaler";
template <>
const char* const kClassName<tInputPolynomialScaler> = "nTARN100::tInputPolynomialScaler";
template <>
const char* const kClassName<tOutputPolynomialScaler> = "nTARN100::tOutputPolynomialScaler";
template <>
const char* const kClassName<tInputTableScaler> = "nTARN100::tInputTableScaler";
template <>
const char* const kClassName<tOutputTableScaler> = "nTARN100::tOutputTableScaler";
template <>
const char* const kClassName<tOutputLimitVerifyingScaler> = "nTARN100::tOutputLimitVerifyingScaler";

// Empty, since the typed tests need no shared state; the class template only carries the type
// parameter.
template <class T>
class ChildOwningScaler : public ::testing::Test
{
};

using tChildOwners =
    ::testing::Types<tInputLinearScaler, tOutputLinearScaler, tInputPolynomialScaler,
                     tOutputPolynomialScaler, tInputTableScaler, tOutputTableScaler,
                     tOutputLimitVerifyingScaler>;
TYPED_TEST_SUITE(ChildOwningScaler, tChildOwners);

TYPED_TEST(ChildOwningScaler, WithoutAChildScaleAndSetMaskRefuseAndTouchNothing)
{
    tStatus2 created;
    // Created by class name instead of through the factory, so no setter has run and the child is
    // still null.
    auto* scaler = create<TypeParam>(kClassName<TypeParam>);
    ASSERT_NE(scaler, nullptr);
    tScaler handle(scaler, created);
    tStatus2 none;
    EXPECT_EQ(scaler->getChildScalerPtr(none), nullptr);
    for (const auto format : {iScaler::kScaledF64, iScaler::kScaledI16}) {
        // One sample takes 8 of these 16 bytes. All are compared afterwards, so writing beyond the
        // sample is noticed as well.
        u8 values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        const std::vector<u8> before(values, values + sizeof values);
        u8 raw[16] = {};
        void* buffers[] = {raw};
        const u32 strides[] = {sizeof raw};
        tStatus2 status;
        scaler->scale(values, 8, buffers, strides, 0, 1, format, status);
        EXPECT_EQ(status.getCode(), -89000) << format;
        EXPECT_EQ(std::vector<u8>(values, values + sizeof values), before) << format;
        // No samples, or an error on entry: nothing to refuse.
        tStatus2 empty;
        scaler->scale(values, 8, buffers, strides, 0, 0, format, empty);
        EXPECT_EQ(empty.getCode(), 0) << format;
    }
    u8 mask[4] = {};
    tStatus2 masks;
    EXPECT_EQ(scaler->setMask(0, mask, sizeof mask, masks), 0u);
    EXPECT_EQ(masks.getCode(), -89000);
    EXPECT_EQ(std::vector<u8>(mask, mask + sizeof mask), std::vector<u8>(4, 0));
    // An error already present wins: -1 must come back unchanged, not replaced by -89000.
    tStatus2 failed(-1);
    EXPECT_EQ(scaler->setMask(0, mask, sizeof mask, failed), 0u);
    EXPECT_EQ(failed.getCode(), -1);
}

} // namespace
