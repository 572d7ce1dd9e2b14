// Objects in platform blocks: alignment at and beyond the allocator's minimum, construction and
// destruction, and allocations that fail.
#include "wold/memory/platformNew.h"
#include "support/tScopedFaultInjection.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

int gLiving = 0; // objects of tCounted constructed and not yet destroyed

template <std::size_t kAlignment>
struct alignas(kAlignment) tCounted
{
    explicit tCounted(u32 initial) noexcept : value(initial) { ++gLiving; }
    ~tCounted() { --gLiving; }
    u32 value;
    u8 payload[40] = {};
};

template <class T>
class tPlatformNewTest : public ::testing::Test
{
};

using tAlignments = ::testing::Types<tCounted<4>, tCounted<16>, tCounted<64>, tCounted<256>>;
TYPED_TEST_SUITE(tPlatformNewTest, tAlignments);

TYPED_TEST(tPlatformNewTest, ObjectsAreAlignedConstructedAndDestroyed)
{
    static_assert(kPlatformOverAligned<TypeParam> == (alignof(TypeParam) > kMemMinimumAlignment));
    gLiving = 0;
    TypeParam* objects[8] = {};
    for (u32 i = 0; i < 8; ++i) {
        i32 status = 0;
        objects[i] = platformNew<TypeParam>(&status, i + 7);
        ASSERT_NE(objects[i], nullptr);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(objects[i]) % alignof(TypeParam), 0u);
        EXPECT_EQ(objects[i]->value, i + 7);
        // The whole object is usable: the block start kept before an over-aligned object must
        // not overlap it.
        for (u8& byte : objects[i]->payload)
            byte = 0xA5;
    }
    EXPECT_EQ(gLiving, 8);
    for (TypeParam*& object : objects) {
        platformDelete(object);
        EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(gLiving, 0);
    TypeParam* none = nullptr;
    platformDelete(none); // null does nothing
}

TYPED_TEST(tPlatformNewTest, AFailedAllocationConstructsNothingAndReportsOutOfMemory)
{
    gLiving = 0;
    tMemFaultInjector::resetCount();
    i32 status = 0;
    TypeParam* object = nullptr;
    {
        tScopedFaultInjection failure(1, tScopedFaultInjection::kFailOnce);
        object = platformNew<TypeParam>(&status, 1u);
    }
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(status, -50352);
    EXPECT_EQ(gLiving, 0);
    EXPECT_EQ(tMemFaultInjector::allocationCount(), 1u);
    EXPECT_EQ(tMemFaultInjector::failuresInjected(), 1u);

    // A status that already holds an error: no allocation at all, and the error stays.
    object = platformNew<TypeParam>(&status, 2u);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(status, -50352);
    EXPECT_EQ(tMemFaultInjector::allocationCount(), 1u);
    EXPECT_EQ(gLiving, 0);

    // Without a status the failure shows as the null result only.
    {
        tScopedFaultInjection failure(1, tScopedFaultInjection::kFailOnce);
        object = platformNew<TypeParam>(nullptr, 3u);
    }
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(gLiving, 0);
}

} // namespace
