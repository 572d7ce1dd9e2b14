// The output kernels over contiguous doubles and flat raw runs, the layout the buffered output
// controllers hand them: every count around the vector group and block sizes, values that leave
// the 32-bit range at every position of a group, and nothing written past the run's end.
#include "scaling/tScalerConfiguration.h"
#include "scalingTestSupport.h"
#include "tarn/scaling/tOutputFormatChangingLinearScaler.h"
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

// The stored bits of one value, computed independently of the kernels: the value (or v·m + b,
// product first) rounded half away from zero, truncated to 64 bits, 0 when that does not fit or
// for NaN, and cut to the raw type's width.
template <typename T>
u64 expectedBits(f64 v, bool linear, f64 m, f64 b)
{
    const f64 x = linear ? v * m + b : v;
    const f64 r = x >= 0 ? x + 0.5 : x - 0.5;
    u64 bits = 0;
    if (r >= -9223372036854775808.0 && r < 9223372036854775808.0)
        bits = static_cast<u64>(static_cast<i64>(r));
    return bits & std::numeric_limits<std::make_unsigned_t<T>>::max();
}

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

// A leaf of template L over T at byte 0 of a flat run, held by a handle.
template <template <typename> class L, typename T>
struct tFlatLeaf
{
    explicit tFlatLeaf(const char* templateName)
    {
        const std::string name =
            std::string("nTARN100::") + templateName + "<" + typeName<T>() + ">";
        scaler = create<L<T>>(name);
        tStatus2 status;
        tScalerConfiguration::setChannel(*scaler, 0, 0, status);
        handle = tScaler(scaler, status);
        EXPECT_EQ(status.getCode(), 0);
    }
    L<T>* scaler = nullptr;
    tScaler handle;
};

template <typename T>
void convert(const std::vector<f64>& values, u8* raw, bool linear, f64 m, f64 b)
{
    void* buffers[] = {raw};
    const u32 strides[] = {sizeof(T)};
    auto* scaled = const_cast<f64*>(values.data());
    const auto count = static_cast<u32>(values.size());
    tStatus2 status;
    if (linear) {
        tFlatLeaf<tOutputFormatChangingLinearScaler, T> leaf("tOutputFormatChangingLinearScaler");
        tScalerConfiguration::setLine(*leaf.scaler, m, b, status);
        leaf.scaler->scale(scaled, sizeof(f64), buffers, strides, 0, count, iScaler::kScaledF64,
                           status);
    } else {
        tFlatLeaf<tOutputFormatChangingScaler, T> leaf("tOutputFormatChangingScaler");
        leaf.scaler->scale(scaled, sizeof(f64), buffers, strides, 0, count, iScaler::kScaledF64,
                           status);
    }
    EXPECT_EQ(status.getCode(), 0);
}

// Converts values into a flat run followed by guard bytes and checks every value and guard.
template <typename T>
void checkRun(const std::vector<f64>& values, bool linear, f64 m, f64 b, const char* what)
{
    constexpr std::size_t kGuard = 64;
    std::vector<u8> raw(values.size() * sizeof(T) + kGuard, 0xA5);
    convert<T>(values, raw.data(), linear, m, b);
    for (std::size_t k = 0; k < values.size(); ++k) {
        std::make_unsigned_t<T> bits;
        std::memcpy(&bits, raw.data() + k * sizeof(T), sizeof bits);
        ASSERT_EQ(static_cast<u64>(bits), expectedBits<T>(values[k], linear, m, b))
            << what << ", " << values.size() << " values, value " << k << " = " << values[k];
    }
    for (std::size_t k = values.size() * sizeof(T); k < raw.size(); ++k)
        ASSERT_EQ(raw[k], 0xA5) << what << ", " << values.size() << " values, byte " << k;
}

template <typename T>
// NOLINTNEXTLINE(readability-identifier-naming): the fixture names the test suite, as elsewhere
class OutputKernel : public ::testing::Test
{
};

using tRawTypes = ::testing::Types<u8, i8, u16, i16, u32, i32>;
TYPED_TEST_SUITE(OutputKernel, tRawTypes);

struct tLine
{
    bool linear;
    f64 m;
    f64 b;
};
// Plain, and lines whose product and sum both round (so a fused or reordered form would differ).
const tLine kLines[] = {{false, 1.0, 0.0}, {true, 3276.7, -0.3}, {true, 0.1, 0.05}};

// In-range values with the halves, negative zero and the edges of the 16- and 32-bit ranges
// among them, for every count up to past two blocks; no value needs the exact fallback except
// where the conversion's out-of-range result is itself a value (-2^31).
TYPED_TEST(OutputKernel, EveryCountAroundTheGroupAndBlockSizes)
{
    using T = TypeParam;
    const f64 edges[] = {0.5,      -0.5,     -0.0,         1.5,           -2.5,         32767.5,
                         -32768.4, 65535.49, 2147483646.5, -2147483647.5, -2147483648.0};
    for (const tLine& line : kLines) {
        for (u32 count : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 255u, 256u, 257u, 272u, 527u}) {
            std::vector<f64> values(count);
            for (u32 k = 0; k < count; ++k)
                values[k] = k % 5 == 2 ? edges[k % (sizeof edges / sizeof edges[0])] / line.m
                                       : 7.25 * k - 1000.0;
            checkRun<T>(values, line.linear, line.m, line.b, line.linear ? "linear" : "plain");
        }
    }
}

// One value beyond the 32-bit range (or NaN, infinite, beyond 64 bits) at each position of a run
// of ordinary values: its block is done by the exact loop, the other blocks stay as they are.
TYPED_TEST(OutputKernel, OneOutOfRangeValueAtEachPosition)
{
    using T = TypeParam;
    const f64 nan = std::numeric_limits<f64>::quiet_NaN();
    const f64 inf = std::numeric_limits<f64>::infinity();
    const f64 specials[] = {
        nan,  inf,   -inf,  2147483647.5, -2147483648.5,         3e9, -3e9, 4294967295.0,
        1e19, -1e19, 1e308, 9.2e18,       -9223372036854775808.0};
    constexpr u32 kCount = 300;
    for (f64 special : specials) {
        for (u32 at = 0; at < kCount; at += at < 40 ? 1 : 37) {
            std::vector<f64> values(kCount);
            for (u32 k = 0; k < kCount; ++k)
                values[k] = 0.375 * k - 50.0;
            values[at] = special;
            checkRun<T>(values, false, 1.0, 0.0, "plain");
            checkRun<T>(values, true, 1.0, 0.0, "linear");
        }
    }
}

// Random values, mostly within the 16-bit range, a few over the whole 32-bit range and beyond,
// through a line: blocks with and without a value for the exact loop.
TYPED_TEST(OutputKernel, RandomValuesThroughALine)
{
    using T = TypeParam;
    std::mt19937_64 random(20261225);
    std::uniform_real_distribution<f64> narrow(-40000.0, 40000.0);
    std::uniform_real_distribution<f64> wide(-2.2e9, 2.2e9);
    std::uniform_int_distribution<u32> pick(0, 999);
    for (u32 round = 0; round < 20; ++round) {
        std::vector<f64> values(1000 + round);
        for (f64& v : values)
            v = pick(random) == 0 ? wide(random) : narrow(random);
        checkRun<T>(values, true, 0.999, 0.5, "linear");
        checkRun<T>(values, false, 1.0, 0.0, "plain");
    }
}

} // namespace
