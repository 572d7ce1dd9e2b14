// The slot order of the interfaces that components built separately call through.
//
// A virtual call goes through a fixed slot of the vtable, so these interfaces must keep the order
// that their callers were compiled against. With the Itanium C++ ABI a pointer to a virtual
// member function records the slot's byte offset; the destructor takes the first two slots (the
// complete and the deleting destructor), so the first operation after it sits in slot 2.
#include "brae/iBufferPosition.h"
#include "brae/iBufferUpdater.h"
#include "brae/iTimerTimeout.h"
#include "fell/iReadable.h"
#include "fell/iWriteable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__))
constexpr bool kItaniumLayout = true;
#else
constexpr bool kItaniumLayout = false;
#endif

// The vtable slot of a virtual member function, or -1 for a non-virtual one.
template <typename tMember>
std::ptrdiff_t slotOf(tMember member)
{
    static_assert(sizeof(member) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof words);
#if defined(__aarch64__)
    // The ARM variant marks virtual functions in the low bit of the adjustment.
    if ((words[1] & 1) == 0)
        return -1;
    return words[0] / static_cast<std::ptrdiff_t>(sizeof(void*));
#else
    // Elsewhere the offset is stored plus one.
    if ((words[0] & 1) == 0)
        return -1;
    return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
#endif
}

#define TARN_REQUIRE_ITANIUM_LAYOUT()                                                              \
    if (!kItaniumLayout)                                                                           \
    GTEST_SKIP() << "slot offsets are read with the Itanium C++ ABI only"

TEST(InterfaceSlots, TimerTimeoutFollowsTheDestructorInItsFixedOrder)
{
    TARN_REQUIRE_ITANIUM_LAYOUT();
    using nBRAE100::iTimerTimeout;
    EXPECT_EQ(slotOf(&iTimerTimeout::start), 2);
    EXPECT_EQ(slotOf(&iTimerTimeout::stop), 3);
    EXPECT_EQ(slotOf(&iTimerTimeout::reset), 4);
    EXPECT_EQ(slotOf(&iTimerTimeout::isRunning), 5);
    EXPECT_EQ(slotOf(&iTimerTimeout::elapsed), 6);
    EXPECT_EQ(slotOf(&iTimerTimeout::now), 7);
    EXPECT_EQ(slotOf(&iTimerTimeout::setTimeout), 8);
    EXPECT_EQ(slotOf(&iTimerTimeout::sleepUntilExpired), 9);
    EXPECT_EQ(slotOf(&iTimerTimeout::isExpired), 10);
    EXPECT_EQ(slotOf(&iTimerTimeout::remaining), 11);
}

template <typename T>
class tArrayInterfaceSlots : public ::testing::Test
{
};

using tElementTypes = ::testing::Types<u8, i8, u16, i16, u32, i32, f32, f64>;
TYPED_TEST_SUITE(tArrayInterfaceSlots, tElementTypes);

TYPED_TEST(tArrayInterfaceSlots, WriteableAndReadableMatchSlotForSlot)
{
    TARN_REQUIRE_ITANIUM_LAYOUT();
    using tWriteable = nFELL100::iWriteable<TypeParam>;
    using tReadable = nFELL100::iReadable<TypeParam>;
    EXPECT_EQ(slotOf(&tWriteable::write), 2);
    EXPECT_EQ(slotOf(&tWriteable::writeOne), 3);
    EXPECT_EQ(slotOf(&tWriteable::flush), 4);
    EXPECT_EQ(slotOf(&tWriteable::space), 5);
    EXPECT_EQ(slotOf(&tWriteable::reset), 6);
    EXPECT_EQ(slotOf(&tReadable::read), 2);
    EXPECT_EQ(slotOf(&tReadable::readOne), 3);
    EXPECT_EQ(slotOf(&tReadable::skip), 4);
    EXPECT_EQ(slotOf(&tReadable::available), 5);
    EXPECT_EQ(slotOf(&tReadable::reset), 6);
}

TEST(InterfaceSlots, PositionAndUpdaterLeadWithTheDestructor)
{
    TARN_REQUIRE_ITANIUM_LAYOUT();
    EXPECT_EQ(slotOf(&nBRAE100::iBufferUpdater::refresh), 2);
    // The class identity's casts come after the destructor.
    void* (nBRAE100::iBufferPosition::*cast)(const void*) noexcept =
        &nBRAE100::iBufferPosition::___CPPKRLDynamicCast;
    EXPECT_EQ(slotOf(cast), 2);
}

} // namespace
