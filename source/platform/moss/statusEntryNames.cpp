// The tables of entry names and value names, built from their lists.
#include "moss/statusEntryNames.h"

#include <iterator>

namespace {

// The number moves to the front to match the field order of tStatusEntryName, and #name keeps the
// constant's identifier as text: {190, "kEntrySampleNumber", "requested sample"}.
#define TARN_STATUS_ENTRY_ROW(name, number, label) {number, #name, label},
constexpr tStatusEntryName kNames[] = {TARN_STATUS_ENTRY_LIST(TARN_STATUS_ENTRY_ROW)};
#undef TARN_STATUS_ENTRY_ROW

#define TARN_STATUS_ENTRY_VALUE_ROW(name, value, text) {name, value, text},
constexpr tStatusEntryValueName kValueNames[] = {
    TARN_STATUS_ENTRY_VALUE_LIST(TARN_STATUS_ENTRY_VALUE_ROW)};
#undef TARN_STATUS_ENTRY_VALUE_ROW

} // namespace

const tStatusEntryName* tStatusEntryName::begin() noexcept
{
    return std::begin(kNames);
}

const tStatusEntryName* tStatusEntryName::end() noexcept
{
    return std::end(kNames);
}

const tStatusEntryName* tStatusEntryName::find(u32 number) noexcept
{
    // A linear scan, so rows may stand in any order; if two shared a number, the earlier would be
    // returned.
    for (const tStatusEntryName& entry : kNames) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

const tStatusEntryValueName* tStatusEntryValueName::begin() noexcept
{
    return std::begin(kValueNames);
}

const tStatusEntryValueName* tStatusEntryValueName::end() noexcept
{
    return std::end(kValueNames);
}

// Both keys must match, because values are reused between entries: 10424 exists under 6410 and
// 6412, while 10426 under 6412 gives null.
const char* tStatusEntryValueName::find(u32 number, u32 value) noexcept
{
    for (const tStatusEntryValueName& entry : kValueNames) {
        if (entry.number == number && entry.value == value)
            return entry.text;
    }
    return nullptr;
}
