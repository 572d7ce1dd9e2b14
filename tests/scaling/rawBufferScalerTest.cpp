// The leaf scalers over the six raw types: raw codes to doubles, the integer formats with their
// shifts, rounding and low-bit storing on output, strides and offsets, and the record mask.
#include "scaling/tScalerConfiguration.h"
#include "scalingTestSupport.h"
#include "tarn/scaling/tAnalogRawBufferScaler.h"
#include "tarn/scaling/tInputFormatChangingLinearScaler.h"
#include "tarn/scaling/tInputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tInputFormatChangingScaler.h"
#include "tarn/scaling/tOutputFormatChangingLinearScaler.h"
#include "tarn/scaling/tOutputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tOutputFormatChangingScaler.h"
#include "tarn/scaling/tScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace nTARN100;

// The format is passed with each scale call, not set on the leaf, so one leaf can serve several
// formats. The caller's stride must fit the element: the tests step by at least 8 bytes with kF64,
// by 2 with kI16 and by 4 with kI32 and kU32.
constexpr auto kF64 = iScaler::kScaledF64;
constexpr auto kI16 = iScaler::kScaledI16;
constexpr auto kI32 = iScaler::kScaledI32;
constexpr auto kU32 = iScaler::kScaledU32;

// The result becomes the template argument in the name given to the broker, so it has to match T
// exactly. The last branch takes whatever was not matched before it: a type added to tRawTypes
// without its own branch would ask for the i32 leaf.
template <typename T>
const char* typeName()
{
    if constexpr (std::is_same_v<T, u8>)
        return "u8";
    else if constexpr (std::is_same_v<T, i8>)
        return "i8";
    else if constexpr (std::is_same_v<T, u16>)
        return "u16";
    else if constexpr (std::is_same_v<T, i16>)
        return "i16";
    else if constexpr (std::is_same_v<T, u32>)
        return "u32";
    else
        return "i32";
}

// A leaf of template L over T made through the broker, configured, and held by a handle.
template <template <typename> class L, typename T>
struct tLeaf
{
    // The broker name and the static type L<T> are built from the same T, so create can hand back
    // a typed pointer. Channel and shift are set before the tests scale anything. The scaler
    // member gives the tests typed access for setLine, setCoefficients and setMask, while handle
    // holds the leaf for the lifetime of this struct.
    tLeaf(const char* templateName, u32 bufferIndex, u32 byteOffset, u32 shift = 0)
    {
        const std::string name =
            std::string("nTARN100::") + templateName + "<" + typeName<T>() + ">";
        scaler = create<L<T>>(name);
        tStatus2 status;
        tScalerConfiguration::setChannel(*scaler, bufferIndex, byteOffset, status);
        tScalerConfiguration::setShift(*scaler, shift, status);
        handle = tScaler(scaler, status);
    }
    L<T>* scaler = nullptr;
    tScaler handle;
};

// Copying the bytes out allows offsets that are not aligned for T, such as the channel at byte 1
// of a 6-byte record in the output test. A cast pointer would be undefined there.
template <typename T>
T rawAt(const std::vector<u8>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Every code of the 8- and 16-bit types, and a spread of 32-bit codes, as stored bit patterns.
template <typename T>
std::vector<T> rawCodes()
{
    std::vector<T> codes;
    if constexpr (sizeof(T) < 4) {
        using tBits = std::make_unsigned_t<T>;
        // The counter is wider than tBits on purpose: a u8 counter would wrap from 255 to 0 and
        // the loop would never end. It yields 256 codes for the 8-bit types and 65536 for the
        // 16-bit ones.
        for (u32 bits = 0; bits <= std::numeric_limits<tBits>::max(); ++bits)
            codes.push_back(static_cast<T>(static_cast<tBits>(bits)));
    } else {
        // The patterns sit on both sides of the sign bit, where i32 and u32 part ways: 0xFFFFFFFF
        // is -1 in one and 4294967295 in the other. 0x00018000 is there for the 16-bit output, as
        // its low half alone is 0x8000, which reads as -32768.
        for (u32 bits : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0x80000001u, 0xFFFFFFFFu, 0xFFFFFFFEu,
                         0x00018000u, 0x12345678u, 0xDEADBEEFu})
            codes.push_back(static_cast<T>(bits));
    }
    return codes;
}

template <typename T>
class RawBufferScaler : public ::testing::Test
{
};

using tRawTypes = ::testing::Types<u8, i8, u16, i16, u32, i32>;
// Each TYPED_TEST body below is compiled and run once per type in tRawTypes, so expected values
// have to hold for 8, 16 and 32 bits, signed and unsigned. The output tests manage this by masking
// one 64-bit expectation down to the width of T.
TYPED_TEST_SUITE(RawBufferScaler, tRawTypes);

TYPED_TEST(RawBufferScaler, EveryRawCodeBecomesTheExactDouble)
{
    using T = TypeParam;
    const std::vector<T> codes = rawCodes<T>();
    tLeaf<tInputFormatChangingScaler, T> leaf("tInputFormatChangingScaler", 0, 0);
    // No integer code converts to -0.5, so a sample the leaf skipped cannot pass for a converted
    // one.
    std::vector<f64> values(codes.size(), -0.5);
    void* buffers[] = {const_cast<T*>(codes.data())};
    const u32 strides[] = {sizeof(T)};
    tStatus2 status;
    leaf.scaler->scale(values.data(), 8, buffers, strides, 0, static_cast<u32>(codes.size()), kF64,
                       status);
    ASSERT_EQ(status.getCode(), 0);
    // Comparing for equality is right here because a double holds any 32-bit integer exactly. The
    // unary plus in the message makes 8-bit codes print as numbers instead of characters.
    for (std::size_t i = 0; i < codes.size(); ++i)
        ASSERT_EQ(values[i], static_cast<f64>(codes[i])) << +codes[i];
}

TYPED_TEST(RawBufferScaler, LinearAndPolynomialLeavesOverEveryStrideAndOffset)
{
    using T = TypeParam;
    // Record sizes: contiguous, the fixed loops, and sizes that take the general loop.
    const u32 recordSizes[] = {sizeof(T), 8, 16, 32, 12, 20, 36};
    // The fixed seed gives the same raw bytes on each run, so a failure reported with its record
    // size, stride and index can be reproduced.
    std::mt19937 random(20240611);
    for (const u32 recordSize : recordSizes) {
        if (recordSize < sizeof(T))
            continue;
        for (const u32 scaledStride : {8u, 24u}) {
            // With i16 in 12-byte records the offset is 10, so the first sample read, at record 3,
            // starts at byte 3 * 12 + 10 = 46.
            const u32 offset = recordSize - u32{sizeof(T)}; // the last channel of each record
            // The first sample counts records on the raw side only: raw needs kFirst + kCount
            // records, while the scaled side is filled from its start and needs just kCount.
            constexpr u32 kCount = 1000, kFirst = 3;
            std::vector<u8> raw((kFirst + kCount) * recordSize);
            for (u8& byte : raw)
                byte = static_cast<u8>(random());
            tLeaf<tInputFormatChangingLinearScaler, T> linear("tInputFormatChangingLinearScaler", 1,
                                                              offset);
            tLeaf<tInputFormatChangingPolynomialScaler, T> polynomial(
                "tInputFormatChangingPolynomialScaler", 1, offset);
            tStatus2 status;
            tScalerConfiguration::setLine(*linear.scaler, 0.25, -3.0, status);
            tScalerConfiguration::setCoefficients(*polynomial.scaler, {1.0, -0.5, 0.125}, status);
            std::vector<u8> scaledLinear(kCount * scaledStride, 0xEE);
            std::vector<u8> scaledPolynomial(kCount * scaledStride, 0xEE);
            // Both leaves are set to buffer index 1. Entry 0 is null with stride 0, so a leaf that
            // read from the wrong entry would have no data to work on.
            void* buffers[] = {nullptr, raw.data()};
            const u32 strides[] = {0, recordSize};
            linear.scaler->scale(scaledLinear.data(), scaledStride, buffers, strides, kFirst,
                                 kCount, kF64, status);
            polynomial.scaler->scale(scaledPolynomial.data(), scaledStride, buffers, strides,
                                     kFirst, kCount, kF64, status);
            ASSERT_EQ(status.getCode(), 0);
            for (u32 k = 0; k < kCount; ++k) {
                const f64 x = static_cast<f64>(rawAt<T>(raw, (kFirst + k) * recordSize + offset));
                const f64 line = x * 0.25 + -3.0;
                // The expected value repeats the Horner steps from the highest coefficient down,
                // starting from zero, because the comparison is exact and another order of
                // operations could round differently for large 32-bit codes. For x = 8: 0.125 * 8
                // - 0.5 = 0.5, then 0.5 * 8 + 1 = 5, the same as 1 - 4 + 8.
                const f64 poly = (0.0 * x + 0.125) * x + -0.5;
                ASSERT_EQ(rawAt<f64>(scaledLinear, k * scaledStride), line)
                    << recordSize << " " << scaledStride << " " << k;
                ASSERT_EQ(rawAt<f64>(scaledPolynomial, k * scaledStride), poly * x + 1.0) << k;
                // With a stride of 24, bytes 8 to 23 after each double belong to other data and
                // must keep the 0xEE fill. With a stride of 8 there is no gap and the loop does
                // nothing.
                for (u32 gap = 8; gap < scaledStride; ++gap)
                    ASSERT_EQ(scaledLinear[k * scaledStride + gap], 0xEE);
            }
        }
    }
}

TYPED_TEST(RawBufferScaler, OutputRoundsHalfAwayFromZeroAndStoresTheLowBits)
{
    using T = TypeParam;
    using tBits = std::make_unsigned_t<T>;
    // The mask keeps as many low bits as T has. A result of -3 is held as 64 bits and compared as
    // 0xFD for the 8-bit types and 0xFFFD for the 16-bit ones.
    constexpr u64 mask = std::numeric_limits<tBits>::max();
    const f64 nan = std::numeric_limits<f64>::quiet_NaN();
    const f64 inf = std::numeric_limits<f64>::infinity();
    struct tCase
    {
        f64 value;
        u64 bits; // the low 64 bits of the rounded integer, before cutting to T
    };
    // Rounding adds or subtracts 0.5 and then truncates toward zero: 2.5 becomes 3.0 and gives 3,
    // -1.2 becomes -1.7 and gives -1. Results that fit in 64 bits are cut to the low bits of T,
    // not clamped. NaN, the infinities and values beyond the 64-bit range have to store 0.
    const tCase cases[] = {
        {2.5, 3},
        {-2.5, static_cast<u64>(-3)},
        {255.4, 255},
        {256.0, 256},
        {300.4, 300},
        {-1.2, static_cast<u64>(-1)},
        {0.0, 0},
        {-0.0, 0},
        {0.4, 0},
        {-0.4, 0},
        {0.49999999999999994, 1}, // v + 0.5 rounds to 1.0 before the truncation
        {3276.8 * 10.0, 32768},
        {4294967295.0, 4294967295u},
        {3e9, 3000000000u},
        {-3e9, static_cast<u64>(-3000000000LL)},
        {1099511627779.7, 1099511627780u},
        {-1099511627779.7, static_cast<u64>(-1099511627780LL)},
        {9.2e18, 9200000000000000000u},
        {-9223372036854775808.0, 0x8000000000000000u},
        {9223372036854775808.0, 0},
        {1e308, 0},
        {-1e308, 0},
        {inf, 0},
        {-inf, 0},
        {nan, 0},
    };
    // Each case once alone, then all of them inside one block of ordinary values, so that
    // the block's other samples are checked as well.
    std::vector<f64> values;
    std::vector<u64> expected;
    for (u32 k = 0; k < 300; ++k) {
        const tCase& c = cases[k % (sizeof cases / sizeof cases[0])];
        // Positions 3, 10, 17 and so on take a special case. The step of 7 shares no factor with
        // the 25 cases, so the 43 special positions within 300 values reach each case at least
        // once, at changing places among ordinary neighbours.
        const bool special = k % 7 == 3;
        values.push_back(special ? c.value : k * 0.75 - 100.0);
        // The ordinary values run from -100 to 124.25 in steps of 0.75, so they include exact
        // halves of both signs: k = 2 gives -98.5, which goes to -99.
        const f64 r = values.back() >= 0 ? values.back() + 0.5 : values.back() - 0.5;
        // The conditional matters: converting NaN, an infinity or 1e308 to i64 is undefined, so
        // for special positions only the tabled bits are used and the cast is not evaluated.
        expected.push_back(special ? c.bits : static_cast<u64>(static_cast<i64>(r)));
    }
    for (const tCase& c : cases) {
        // The 25 cases are appended behind the 300 mixed values, and the whole vector goes through
        // one scale call.
        values.push_back(c.value);
        expected.push_back(c.bits);
    }
    tLeaf<tOutputFormatChangingScaler, T> leaf("tOutputFormatChangingScaler", 0, 1);
    // Each record has one byte before the channel and three after it. This puts the 16- and 32-bit
    // types at odd addresses and leaves neighbours whose 0x5A fill shows a write that is too wide
    // or misplaced.
    const u32 recordSize = 1 + sizeof(T) + 3;
    std::vector<u8> raw(values.size() * recordSize, 0x5A);
    void* buffers[] = {raw.data()};
    const u32 strides[] = {recordSize};
    tStatus2 status;
    leaf.scaler->scale(values.data(), 8, buffers, strides, 0, static_cast<u32>(values.size()), kF64,
                       status);
    ASSERT_EQ(status.getCode(), 0);
    for (std::size_t k = 0; k < values.size(); ++k) {
        EXPECT_EQ(static_cast<u64>(rawAt<tBits>(raw, k * recordSize + 1)), expected[k] & mask)
            << k << ": " << values[k];
        EXPECT_EQ(raw[k * recordSize], 0x5A);
        EXPECT_EQ(raw[k * recordSize + 1 + sizeof(T)], 0x5A);
    }
}

// Values from 2^31 up to 2^32 (and their negatives) in a block of their own, with nothing in it
// that is NaN, infinite or beyond 64 bits: the block's result must be the exact one, value by
// value, through the plain, linear and polynomial leaves alike.
TYPED_TEST(RawBufferScaler, OutputBlockOfValuesBetween2To31And2To32IsExact)
{
    using T = TypeParam;
    using tBits = std::make_unsigned_t<T>;
    constexpr u64 mask = std::numeric_limits<tBits>::max();
    // Apart from 1.0 none of these fits in a signed 32-bit integer, and -3e9 does not fit in an
    // unsigned one either, so a conversion by way of 32 bits would lose them. 3e9 is 0xB2D05E00:
    // the 16-bit types must store 0x5E00 and the 8-bit types 0x00.
    const std::vector<f64> values{3e9, 4294967295.0, -3e9, 2147483648.0, 1.0};
    const std::vector<u64> exact{3000000000u, 4294967295u, static_cast<u64>(-3000000000LL),
                                 2147483648u, 1u};
    const u32 recordSize = sizeof(T);
    tLeaf<tOutputFormatChangingScaler, T> plain("tOutputFormatChangingScaler", 0, 0);
    tLeaf<tOutputFormatChangingLinearScaler, T> linear("tOutputFormatChangingLinearScaler", 0, 0);
    tLeaf<tOutputFormatChangingPolynomialScaler, T> polynomial(
        "tOutputFormatChangingPolynomialScaler", 0, 0);
    tStatus2 configured;
    // A slope of 1 with offset 0, and the coefficients {0, 1}, both leave the value unchanged.
    // That is why a single table of expected bits serves all three leaves.
    tScalerConfiguration::setLine(*linear.scaler, 1.0, 0.0, configured);
    tScalerConfiguration::setCoefficients(*polynomial.scaler, {0.0, 1.0}, configured);
    ASSERT_EQ(configured.getCode(), 0);
    for (iScaler* scaler :
         {static_cast<iScaler*>(plain.scaler), static_cast<iScaler*>(linear.scaler),
          static_cast<iScaler*>(polynomial.scaler)}) {
        // Each leaf gets a freshly filled buffer, so the results of the leaf before it cannot hide
        // samples that were not written.
        std::vector<u8> raw(values.size() * recordSize, 0x5A);
        void* buffers[] = {raw.data()};
        const u32 strides[] = {recordSize};
        tStatus2 status;
        scaler->scale(const_cast<f64*>(values.data()), 8, buffers, strides, 0,
                      static_cast<u32>(values.size()), kF64, status);
        ASSERT_EQ(status.getCode(), 0);
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(static_cast<u64>(rawAt<tBits>(raw, k * recordSize)), exact[k] & mask)
                << k << ": " << values[k];
    }
}

TYPED_TEST(RawBufferScaler, OutputLinearAndPolynomialLeaves)
{
    using T = TypeParam;
    using tBits = std::make_unsigned_t<T>;
    tLeaf<tOutputFormatChangingLinearScaler, T> linear("tOutputFormatChangingLinearScaler", 0, 0);
    tLeaf<tOutputFormatChangingPolynomialScaler, T> polynomial(
        "tOutputFormatChangingPolynomialScaler", 0, 0);
    // This leaf is given no coefficients at all. A polynomial without terms counts as 0, so it
    // must store code 0 for any input.
    tLeaf<tOutputFormatChangingPolynomialScaler, T> empty("tOutputFormatChangingPolynomialScaler",
                                                          0, 0);
    tStatus2 status;
    tScalerConfiguration::setLine(*linear.scaler, 10.0, 0.0, status);
    tScalerConfiguration::setCoefficients(*polynomial.scaler, {0.5, 0.0, 2.0}, status);
    const std::vector<f64> values = {3276.8, -1.25, 2.0, 0.0, 12.3};
    // The line multiplies by 10 before rounding: -1.25 becomes -12.5 and rounds away from zero to
    // -13. 32768 is beyond i16 and is stored as the pattern 0x8000.
    const u64 linearBits[] = {32768, static_cast<u64>(-13), 20, 0, 123};
    // 0.5 + 2x²: 21474836.98, 3.625, 8.5, 0.5, 303.08
    const u64 polynomialBits[] = {21474837, 4, 9, 1, 303};
    std::vector<tBits> raw(values.size());
    void* buffers[] = {raw.data()};
    const u32 strides[] = {sizeof(T)};
    constexpr u64 mask = std::numeric_limits<tBits>::max();
    linear.scaler->scale(const_cast<f64*>(values.data()), 8, buffers, strides, 0, 5, kF64, status);
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_EQ(raw[k], linearBits[k] & mask) << k;
    polynomial.scaler->scale(const_cast<f64*>(values.data()), 8, buffers, strides, 0, 5, kF64,
                             status);
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_EQ(raw[k], polynomialBits[k] & mask) << k;
    // raw still holds the polynomial results, whose low bytes are all nonzero, so the zeros
    // expected below show that the leaf wrote them and did not just skip the samples.
    empty.scaler->scale(const_cast<f64*>(values.data()), 8, buffers, strides, 0, 5, kF64, status);
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_EQ(raw[k], 0u) << k;
    EXPECT_EQ(status.getCode(), 0);
}

TYPED_TEST(RawBufferScaler, RawToIntegerExtendsCutsAndShifts)
{
    using T = TypeParam;
    const std::vector<T> codes = rawCodes<T>();
    // Shifts of 32 and 33 have to act like 0 and 1, since only the shift modulo 32 counts. The
    // values from 15 to 31 push small codes out completely, leaving 0 or, for negative signed
    // values, -1.
    for (const u32 shift : {0u, 1u, 2u, 15u, 16u, 31u, 32u, 33u}) {
        tLeaf<tInputFormatChangingLinearScaler, T> leaf("tInputFormatChangingLinearScaler", 0, 0,
                                                        shift);
        tStatus2 status;
        tScalerConfiguration::setLine(*leaf.scaler, 3.0, 3.0, status); // not used for integers
        void* buffers[] = {const_cast<T*>(codes.data())};
        const u32 strides[] = {sizeof(T)};
        const u32 n = static_cast<u32>(codes.size());
        std::vector<i16> asI16(n);
        std::vector<i32> asI32(n);
        std::vector<u32> asU32(n);
        leaf.scaler->scale(asI16.data(), 2, buffers, strides, 0, n, kI16, status);
        leaf.scaler->scale(asI32.data(), 4, buffers, strides, 0, n, kI32, status);
        leaf.scaler->scale(asU32.data(), 4, buffers, strides, 0, n, kU32, status);
        ASSERT_EQ(status.getCode(), 0);
        const u32 s = shift % 32;
        for (u32 i = 0; i < n; ++i) {
            const i64 value = codes[i]; // extended by the type's signedness
            // The cut to 16 bits comes before the shift, and the sign is then taken from bit 15
            // whatever the type of T. For raw 0x00018000 and shift 1 the low half is -32768 and
            // the result -16384; shifting first would give 0xC000, which reads as -16384 here but
            // differs from this order for other codes.
            const i32 low16 = static_cast<i16>(static_cast<u16>(value & 0xFFFF));
            ASSERT_EQ(asI16[i], static_cast<i16>(low16 >> s)) << +codes[i] << " " << shift;
            // The signed format copies the sign bit down, while the unsigned one shifts in zeros.
            // The 32-bit code 0x80000000 with shift 1 gives -1073741824 as i32 and 0x40000000 as
            // u32, for both signed and unsigned T.
            ASSERT_EQ(asI32[i], static_cast<i32>(static_cast<u32>(value)) >> s) << +codes[i];
            ASSERT_EQ(asU32[i], static_cast<u32>(value) >> s) << +codes[i];
        }
    }
}

TYPED_TEST(RawBufferScaler, IntegerToRawShiftsLeftAndKeepsTheLowBits)
{
    using T = TypeParam;
    using tBits = std::make_unsigned_t<T>;
    const std::vector<i16> small = {0, 1, -1, 0x7FFF, -32768, 0x1234};
    // The smallest i32 is written as a subtraction because the literal 2147483648 does not fit in
    // a 32-bit int.
    const std::vector<i32> wide = {0, 1, -1, 0x7FFFFFFF, -2147483647 - 1, 0x12345678};
    constexpr u64 mask = std::numeric_limits<tBits>::max();
    // A shift of 36 must act like 4. With 31 only bit 0 survives, moved up to bit 31, so the 8-
    // and 16-bit types store 0 for all samples.
    for (const u32 shift : {0u, 4u, 31u, 36u}) {
        tLeaf<tOutputFormatChangingScaler, T> leaf("tOutputFormatChangingScaler", 0, 0, shift);
        std::vector<tBits> raw(small.size());
        void* buffers[] = {raw.data()};
        const u32 strides[] = {sizeof(T)};
        tStatus2 status;
        leaf.scaler->scale(const_cast<i16*>(small.data()), 2, buffers, strides, 0, 6, kI16, status);
        // The sample is sign-extended to 32 bits, shifted left and then cut to T: 0x1234 with
        // shift 4 becomes 0x12340, stored as 0x2340 in 16 bits and 0x40 in 8.
        for (std::size_t k = 0; k < small.size(); ++k)
            EXPECT_EQ(raw[k], (static_cast<u32>(small[k]) << (shift % 32)) & mask) << k;
        // Both 32-bit formats share one expectation, since a left shift moves the same bits
        // whether the sample is signed or not.
        for (const auto format : {kI32, kU32}) {
            leaf.scaler->scale(const_cast<i32*>(wide.data()), 4, buffers, strides, 0, 6, format,
                               status);
            for (std::size_t k = 0; k < wide.size(); ++k)
                EXPECT_EQ(raw[k], (static_cast<u32>(wide[k]) << (shift % 32)) & mask) << k;
        }
        EXPECT_EQ(status.getCode(), 0);
    }
}

TYPED_TEST(RawBufferScaler, SetMaskMarksTheChannelsBytesOfItsBufferOnly)
{
    using T = TypeParam;
    tLeaf<tAnalogRawBufferScaler, T> leaf("tAnalogRawBufferScaler", 2, 4);
    u8 mask[12];
    std::memset(mask, 0x01, sizeof mask);
    tStatus2 status;
    // The leaf belongs to buffer 2, so a request for buffer 1 returns 0 and leaves the mask as it
    // was. For its own buffer it returns 1 and sets its bytes to 0xFF, which are bytes 4 and 5 for
    // a 16-bit type.
    EXPECT_EQ(leaf.scaler->setMask(1, mask, sizeof mask, status), 0u);
    for (const u8 byte : mask)
        EXPECT_EQ(byte, 0x01);
    EXPECT_EQ(leaf.scaler->setMask(2, mask, sizeof mask, status), 1u);
    for (u32 i = 0; i < sizeof mask; ++i)
        EXPECT_EQ(mask[i], i >= 4 && i < 4 + sizeof(T) ? 0xFF : 0x01) << i;
    // With a status that already carries an error, setMask must do nothing and return 0, even for
    // the matching buffer.
    tStatus2 failed(-1);
    u8 untouched[12] = {};
    EXPECT_EQ(leaf.scaler->setMask(2, untouched, sizeof untouched, failed), 0u);
    EXPECT_EQ(untouched[4], 0);
}

TYPED_TEST(RawBufferScaler, BaseLeafAndUnsupportedFormatsTouchNothing)
{
    using T = TypeParam;
    tLeaf<tAnalogRawBufferScaler, T> base("tAnalogRawBufferScaler", 0, 0);
    tLeaf<tInputFormatChangingScaler, T> input("tInputFormatChangingScaler", 0, 0);
    tLeaf<tOutputFormatChangingLinearScaler, T> output("tOutputFormatChangingLinearScaler", 0, 0);
    // Both buffers are larger than eight samples need, at most 32 raw bytes and 64 scaled ones. A
    // stray write therefore lands inside them and is found when the whole buffers are compared at
    // the end.
    std::vector<u8> raw(64, 0x33);
    std::vector<u8> scaled(128, 0x44);
    void* buffers[] = {raw.data()};
    const u32 strides[] = {sizeof(T)};
    tStatus2 status;
    base.scaler->scale(scaled.data(), 8, buffers, strides, 0, 8, kF64, status);
    // A format the leaves do not handle is skipped silently: nothing is written in either
    // direction and, as the check at the end shows, the status stays 0.
    for (const auto format :
         {iScaler::kScaledPortU8, iScaler::kScaledPortsU32, iScaler::kScaledLineBytes,
          static_cast<iScaler::tScaledDataFormat>(42)}) {
        input.scaler->scale(scaled.data(), 8, buffers, strides, 0, 8, format, status);
        output.scaler->scale(scaled.data(), 8, buffers, strides, 0, 8, format, status);
    }
    tStatus2 failed(-1);
    input.scaler->scale(scaled.data(), 8, buffers, strides, 0, 8, kF64, failed);
    output.scaler->scale(scaled.data(), 8, buffers, strides, 0, 8, kF64, failed);
    // The conversion methods are also called directly, so they have to honour a failed status
    // themselves and not rely on scale to check it first. The original error code must survive.
    input.scaler->convertRawToInteger(scaled.data(), raw.data(), 4, sizeof(T), 8, kI32, failed);
    output.scaler->convertIntegerToRaw(scaled.data(), raw.data(), 4, sizeof(T), 8, kI32, failed);
    EXPECT_EQ(raw, std::vector<u8>(64, 0x33));
    EXPECT_EQ(scaled, std::vector<u8>(128, 0x44));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(failed.getCode(), -1);
}

struct tInputCase
{
    const char* name;
    std::vector<u8> bytes; // one raw sample, little-endian
    f64 expected;
};

TEST(RawBufferScalerExamples, RawSamplesToDoubles)
{
    // No channel is set here, so the cases depend on a new leaf starting with buffer index 0 and
    // byte offset 0. The handle is made only after scaling and ends with the call, so callers
    // should pass a newly created leaf and not use the pointer again.
    auto scaleOne = [](iScaler* scaler, std::vector<u8> bytes) {
        void* buffers[] = {bytes.data()};
        const u32 strides[] = {static_cast<u32>(bytes.size())};
        f64 value = -12345.0;
        tStatus2 status;
        scaler->scale(&value, 8, buffers, strides, 0, 1, kF64, status);
        EXPECT_EQ(status.getCode(), 0);
        tScaler handle(scaler, status);
        return value;
    };
    const tInputCase cases[] = {
        {"nTARN100::tInputFormatChangingScaler<u16>", {0xFF, 0xFF}, 65535.0},
        {"nTARN100::tInputFormatChangingScaler<i16>", {0xFF, 0xFF}, -1.0},
        {"nTARN100::tInputFormatChangingScaler<u32>", {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295.0},
        {"nTARN100::tInputFormatChangingScaler<i32>", {0x00, 0x00, 0x00, 0x80}, -2147483648.0},
        {"nTARN100::tInputFormatChangingScaler<i8>", {0x80}, -128.0},
        {"nTARN100::tInputFormatChangingScaler<u8>", {0x80}, 128.0},
    };
    for (const tInputCase& c : cases)
        EXPECT_EQ(scaleOne(create<iScaler>(c.name), c.bytes), c.expected) << c.name;
}

TEST(RawBufferScalerExamples, IntegerExamples)
{
    // i8 raw -4 with shift 1: -2 as i32, 2147483646 as u32.
    tLeaf<tInputFormatChangingScaler, i8> i8Leaf("tInputFormatChangingScaler", 0, 0, 1);
    i8 minusFour = -4;
    void* buffers[] = {&minusFour};
    const u32 strides[] = {1};
    i32 asI32 = 0;
    u32 asU32 = 0;
    tStatus2 status;
    // As i32, -4 >> 1 keeps the sign and gives -2. As u32 the sample is first extended to
    // 0xFFFFFFFC, and the shift brings in a zero to give 0x7FFFFFFE.
    i8Leaf.scaler->scale(&asI32, 4, buffers, strides, 0, 1, kI32, status);
    i8Leaf.scaler->scale(&asU32, 4, buffers, strides, 0, 1, kU32, status);
    EXPECT_EQ(asI32, -2);
    EXPECT_EQ(asU32, 2147483646u);
    // u16 raw 0xFFF0 gives -16 as i16 with shift 0 and -4 with shift 2.
    for (const auto& [shift, expected] : {std::pair<u32, i16>{0, -16}, {2, -4}}) {
        // The raw type is unsigned and its code is 65520, yet the result is negative: the sign
        // comes from reading the low 16 bits as i16, before the shift.
        tLeaf<tInputFormatChangingScaler, u16> leaf("tInputFormatChangingScaler", 0, 0, shift);
        u16 raw = 0xFFF0;
        void* rawBuffers[] = {&raw};
        const u32 rawStrides[] = {2};
        i16 value = 0;
        leaf.scaler->scale(&value, 2, rawBuffers, rawStrides, 0, 1, kI16, status);
        EXPECT_EQ(value, expected);
    }
    // i32 raw 0x00018000 as i16: the low 16 bits, -32768.
    tLeaf<tInputFormatChangingScaler, i32> i32Leaf("tInputFormatChangingScaler", 0, 0);
    i32 raw = 0x00018000;
    void* wideBuffers[] = {&raw};
    const u32 wideStrides[] = {4};
    i16 low = 0;
    i32Leaf.scaler->scale(&low, 2, wideBuffers, wideStrides, 0, 1, kI16, status);
    EXPECT_EQ(low, -32768);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(RawBufferScalerExamples, OutputU8AndI16Examples)
{
    tLeaf<tOutputFormatChangingScaler, u8> u8Leaf("tOutputFormatChangingScaler", 0, 0);
    const f64 values[] = {2.5, -2.5, 255.4, 256.0, 300.4, -1.2};
    // Out-of-range values wrap modulo 256 instead of stopping at 255: 256 gives 0, 300.4 rounds to
    // 300 and leaves 44, and -2.5 rounds to -3, which is 0xFD.
    const u8 expected[] = {3, 0xFD, 255, 0, 44, 0xFF};
    u8 raw[6] = {};
    void* buffers[] = {raw};
    const u32 strides[] = {1};
    tStatus2 status;
    u8Leaf.scaler->scale(const_cast<f64*>(values), 8, buffers, strides, 0, 6, kF64, status);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(raw[k], expected[k]) << values[k];

    tLeaf<tOutputFormatChangingLinearScaler, i16> i16Leaf("tOutputFormatChangingLinearScaler", 0,
                                                          0);
    tScalerConfiguration::setLine(*i16Leaf.scaler, 10.0, 0.0, status);
    f64 value = 3276.8;
    // Held as u16 so that the bit pattern can be compared directly. 3276.8 * 10 is 32768, one
    // above the largest i16, and must appear as 0x8000, not as a clamped 0x7FFF.
    u16 stored = 0;
    void* i16Buffers[] = {&stored};
    const u32 i16Strides[] = {2};
    i16Leaf.scaler->scale(&value, 8, i16Buffers, i16Strides, 0, 1, kF64, status);
    EXPECT_EQ(stored, 0x8000);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(RawBufferScalerExamples, LeavesUseTheirOwnBufferIndexAndFirstSample)
{
    tLeaf<tInputFormatChangingScaler, u16> leaf("tInputFormatChangingScaler", 2, 2);
    // The other buffers hold only ones, so reading through the wrong index would give 1.0 and not
    // the counting values of mine.
    std::vector<u16> other(16, 1), mine(16);
    for (u16 i = 0; i < 16; ++i)
        mine[i] = i;
    void* buffers[] = {other.data(), other.data(), mine.data()};
    const u32 strides[] = {2, 2, 4}; // records of two u16, this channel second
    f64 values[3] = {};
    tStatus2 status;
    // Sample 4 starts at byte 4 * 4 + 2 = 18, which is element 9 of mine. Each further record
    // moves on by two elements, giving 9, 11 and 13, and the output begins at values[0] in spite
    // of the first sample being 4.
    leaf.scaler->scale(values, 8, buffers, strides, 4, 3, kF64, status);
    EXPECT_EQ(values[0], 9.0);
    EXPECT_EQ(values[1], 11.0);
    EXPECT_EQ(values[2], 13.0);
}

} // namespace
