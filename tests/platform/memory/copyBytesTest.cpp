// The bulk copy against memcpy: every length up to 4096 at every destination alignment, every
// pair of alignments within 64 bytes for selected lengths, larger and non-temporal lengths, with
// guard bytes around the destination; each variant the processor runs, forced in turn.
#include "wold/memory/copyBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kAlignments = 64;
constexpr std::size_t kGuardBytes = 64;
constexpr u8 kGuard = 0xA5;

u8 patternByte(std::size_t i) noexcept
{
    // Never the guard value, and different from its neighbours, so a shifted copy shows.
    const auto value = static_cast<u8>((i * 131u + 7u) ^ (i >> 8));
    return value == kGuard ? u8{0x5A} : value;
}

// A destination block with guard bytes on both sides; the copied range starts at an alignment
// of 0 to 63 bytes from a 64-byte boundary.
class tGuardedDestination
{
public:
    explicit tGuardedDestination(std::size_t largest)
        : _bytes(largest + kAlignments + 2 * kGuardBytes + kAlignments, kGuard)
    {
        const auto base = reinterpret_cast<std::uintptr_t>(_bytes.data()) + kGuardBytes;
        _aligned = kAlignments - base % kAlignments + kGuardBytes;
    }

    u8* at(std::size_t alignment) noexcept { return _bytes.data() + _aligned + alignment; }

    // Whether [at(alignment), + length) holds expected and the guard bytes on both sides (wider
    // than any vector of the copy) are untouched; then puts the guard back over the range.
    ::testing::AssertionResult checkAndRestore(std::size_t alignment, const u8* expected,
                                               std::size_t length)
    {
        static const std::vector<u8> guard(kGuardBytes, kGuard);
        u8* start = at(alignment);
        if (length != 0 && std::memcmp(start, expected, length) != 0)
            return ::testing::AssertionFailure() << "copied bytes differ";
        if (std::memcmp(start - kGuardBytes, guard.data(), kGuardBytes) != 0)
            return ::testing::AssertionFailure() << "guard before the range overwritten";
        if (std::memcmp(start + length, guard.data(), kGuardBytes) != 0)
            return ::testing::AssertionFailure() << "guard after the range overwritten";
        std::memset(start, kGuard, length);
        return ::testing::AssertionSuccess();
    }

private:
    std::vector<u8> _bytes;
    std::size_t _aligned = 0;
};

class tCopyBytes : public ::testing::TestWithParam<tCopyVariant>
{
protected:
    void SetUp() override
    {
        _previous = copyGetVariant();
        if (!copyIsVariantSupported(GetParam()))
            GTEST_SKIP() << "this processor cannot run " << copyVariantName(GetParam());
        ASSERT_TRUE(copySetVariant(GetParam()));
        ASSERT_EQ(copyGetVariant(), GetParam());
    }
    void TearDown() override { copySetVariant(_previous); }

private:
    tCopyVariant _previous = kCopyVariantLibc;
};

TEST_P(tCopyBytes, EveryLengthUpTo4096AtEveryDestinationAlignment)
{
    constexpr std::size_t kLargest = 4096;
    // The source range ends at the end of its allocation, so that a read past it is caught by the
    // address sanitizer; its alignment changes with the length and so takes every value.
    std::vector<u8> source(kLargest);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = patternByte(i);
    tGuardedDestination destination(kLargest);
    for (std::size_t length = 0; length <= kLargest; ++length) {
        const u8* from = source.data() + source.size() - length;
        for (std::size_t alignment = 0; alignment < kAlignments; ++alignment) {
            copyBytes(destination.at(alignment), from, length);
            ASSERT_TRUE(destination.checkAndRestore(alignment, from, length))
                << "length " << length << ", destination alignment " << alignment;
        }
    }
}

TEST_P(tCopyBytes, EveryPairOfAlignmentsForSelectedLengths)
{
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 300; ++length)
        lengths.push_back(length);
    for (const std::size_t around : {511u, 512u, 513u, 1023u, 1024u, 2047u, 4095u, 4096u})
        lengths.push_back(around);
    const std::size_t largest = 4096;
    std::vector<u8> source(largest + 2 * kAlignments);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = patternByte(i);
    const auto sourceBase = reinterpret_cast<std::uintptr_t>(source.data());
    const u8* sourceAligned = source.data() + (kAlignments - sourceBase % kAlignments);
    tGuardedDestination destination(largest);
    for (const std::size_t length : lengths) {
        for (std::size_t from = 0; from < kAlignments; ++from) {
            const u8* start = sourceAligned + from;
            for (std::size_t to = 0; to < kAlignments; ++to) {
                copyBytes(destination.at(to), start, length);
                ASSERT_TRUE(destination.checkAndRestore(to, start, length))
                    << "length " << length << ", source alignment " << from
                    << ", destination alignment " << to;
            }
        }
    }
}

TEST_P(tCopyBytes, LargeAndNonTemporalLengths)
{
    const std::size_t threshold = kCopyNonTemporalThreshold;
    const std::size_t lengths[] = {
        4097,      8191,          65536 + 33,     (1u << 20) + 17,    threshold - 1,
        threshold, threshold + 1, threshold + 63, 2 * threshold + 200};
    const std::size_t largest = 2 * threshold + 200;
    std::vector<u8> source(largest + kAlignments);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = patternByte(i);
    tGuardedDestination destination(largest);
    const std::size_t pairs[][2] = {{0, 0}, {1, 0}, {0, 1}, {17, 45}, {63, 63}, {32, 7}};
    for (const std::size_t length : lengths) {
        for (const auto& pair : pairs) {
            const u8* start = source.data() + pair[0];
            copyBytes(destination.at(pair[1]), start, length);
            ASSERT_TRUE(destination.checkAndRestore(pair[1], start, length))
                << "length " << length << ", alignments " << pair[0] << " and " << pair[1];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, tCopyBytes,
                         ::testing::Values(kCopyVariantLibc, kCopyVariantSse2, kCopyVariantAvx2,
                                           kCopyVariantAvx512),
                         [](const ::testing::TestParamInfo<tCopyVariant>& param) {
                             return std::string(copyVariantName(param.param));
                         });

TEST(CopyVariants, NamesAndRefusals)
{
    EXPECT_STREQ(copyVariantName(kCopyVariantLibc), "libc");
    EXPECT_STREQ(copyVariantName(kCopyVariantAvx512), "avx512");
    EXPECT_STREQ(copyVariantName(kCopyVariantCount), "unknown");
    EXPECT_TRUE(copyIsVariantSupported(kCopyVariantLibc));
    const tCopyVariant before = copyGetVariant();
    EXPECT_FALSE(copySetVariant(kCopyVariantCount));
    EXPECT_EQ(copyGetVariant(), before);
    // Without a switch in the environment the widest variant the processor runs is chosen.
    const char* forced = std::getenv("TARN_COPY"); // NOLINT(concurrency-mt-unsafe): read only
    if (forced == nullptr) {
        for (u32 v = before + 1; v < kCopyVariantCount; ++v)
            EXPECT_FALSE(copyIsVariantSupported(static_cast<tCopyVariant>(v)))
                << copyVariantName(static_cast<tCopyVariant>(v));
    }
}

} // namespace
