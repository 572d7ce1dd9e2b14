// Exact integer conversion of time values between the timer units.
#include "wold/time/tTimerUtility.h"

#include "wold/base/statusMerge.h"
#include "wold/base/woldStatus.h"

namespace {

// The length of each unit in picoseconds, finest first.
constexpr u64 kPicosecondsPerUnit[kTimerTimeUnitCount] = {
    1, 1000, 1000000, 1000000000, 1000000000000, 60 * u64{1000000000000}, 3600 * u64{1000000000000},
};

// Divides the longer unit by the shorter whichever way round they come, so the result is a whole
// number of at least 1. It is exact because each length in the table is a multiple of every finer
// one.
constexpr u64 ratio(u32 a, u32 b) noexcept
{
    return a < b ? kPicosecondsPerUnit[b] / kPicosecondsPerUnit[a]
                 : kPicosecondsPerUnit[a] / kPicosecondsPerUnit[b];
}

static_assert(ratio(6, 1) == 3600000000000, "an hour in nanoseconds");
static_assert(ratio(3, 4) == 1000 && ratio(5, 4) == 60, "milliseconds, minutes");

} // namespace

const u64 tTimerUtility::conversionTable[kTimerTimeUnitCount * kTimerTimeUnitCount] = {
    ratio(0, 0), ratio(0, 1), ratio(0, 2), ratio(0, 3), ratio(0, 4), ratio(0, 5), ratio(0, 6),
    ratio(1, 0), ratio(1, 1), ratio(1, 2), ratio(1, 3), ratio(1, 4), ratio(1, 5), ratio(1, 6),
    ratio(2, 0), ratio(2, 1), ratio(2, 2), ratio(2, 3), ratio(2, 4), ratio(2, 5), ratio(2, 6),
    ratio(3, 0), ratio(3, 1), ratio(3, 2), ratio(3, 3), ratio(3, 4), ratio(3, 5), ratio(3, 6),
    ratio(4, 0), ratio(4, 1), ratio(4, 2), ratio(4, 3), ratio(4, 4), ratio(4, 5), ratio(4, 6),
    ratio(5, 0), ratio(5, 1), ratio(5, 2), ratio(5, 3), ratio(5, 4), ratio(5, 5), ratio(5, 6),
    ratio(6, 0), ratio(6, 1), ratio(6, 2), ratio(6, 3), ratio(6, 4), ratio(6, 5), ratio(6, 6),
};

// An error already in *status wins over the unit check and leaves *status as it was. With a null
// status, a bad unit shows only as the result 0.
u64 tTimerUtility::convert(u64 value, tTimerTimeUnit from, tTimerTimeUnit to, i32* status) noexcept
{
    if (status != nullptr && *status < 0)
        return 0;
    // Must come before the indices are formed, since a unit out of range would read past
    // conversionTable.
    if (!isValidUnit(from) || !isValidUnit(to)) {
        if (status != nullptr)
            *status = mergeStatusCodes(*status, kStatusInvalidParameter);
        return 0;
    }
    const u32 fromIndex = static_cast<u32>(from);
    const u32 toIndex = static_cast<u32>(to);
    if (fromIndex == toIndex)
        return value;
    const u64 ratio = conversionTable[fromIndex * kTimerTimeUnitCount + toIndex];
    // A smaller index is a finer unit, so this is the way to a coarser one: 1999 ns in
    // microseconds is 1999 / 1000 = 1.
    if (fromIndex < toIndex)
        return value / ratio;
    u64 product = 0;
    // Hours to picoseconds multiply by 3600000000000000: 5124 hours still fit in 64 bits, 5125
    // overflow and give all ones.
    if (__builtin_mul_overflow(value, ratio, &product))
        return ~u64{0};
    return product;
}
