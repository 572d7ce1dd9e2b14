// The copy variant the ring tests run with: the ring engine's suites run once per variant (see
// this folder's CMakeLists.txt), forced through TARN_COPY; a variant this processor cannot run
// skips the whole run.
#include "wold/memory/copyBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The variant TARN_COPY names, or kCopyVariantCount when it is unset or names none.
tCopyVariant forcedVariant() noexcept
{
    const char* forced = std::getenv("TARN_COPY"); // NOLINT(concurrency-mt-unsafe): read only
    if (forced == nullptr)
        return kCopyVariantCount;
    for (u32 v = 0; v < kCopyVariantCount; ++v) {
        if (std::strcmp(forced, copyVariantName(static_cast<tCopyVariant>(v))) == 0)
            return static_cast<tCopyVariant>(v);
    }
    return kCopyVariantCount;
}

class tCopyVariantEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const tCopyVariant forced = forcedVariant();
        if (forced != kCopyVariantCount && !copyIsVariantSupported(forced))
            GTEST_SKIP() << "copy variant not supported by this processor: "
                         << copyVariantName(forced);
    }
};

// Registered before main runs the tests.
// NOLINTNEXTLINE(cert-err58-cpp): gtest owns the environment; a failed allocation ends the run
[[maybe_unused]] ::testing::Environment* const kCopyVariant =
    ::testing::AddGlobalTestEnvironment(new tCopyVariantEnvironment);

TEST(RingCopyVariant, TheEnvironmentChoosesTheVariant)
{
    const tCopyVariant forced = forcedVariant();
    if (forced == kCopyVariantCount)
        GTEST_SKIP() << "TARN_COPY names no variant; the widest supported one runs";
    EXPECT_STREQ(copyVariantName(copyGetVariant()), copyVariantName(forced));
}

} // namespace
