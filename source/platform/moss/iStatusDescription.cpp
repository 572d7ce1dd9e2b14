// Entry lookup and the default text of a status description.
#include "moss/iStatusDescription.h"

#include "moss/tStatusEntryName.h"
#include "moss/tStatusEntryValueName.h"

#include <cstdio>

namespace {

// The value of entry as text; an enumerated value with a name shows its name.
void appendValue(const tStatusDescriptionEntry& entry, std::string& text)
{
    // The numeric cases format into this buffer; the longest results, a 20-digit u64 and a
    // 24-character double, fit in its 40 bytes.
    char number[40];
    const char* named = nullptr;
    switch (entry.valueKind) {
    case tStatusDescriptionEntry::kValueU32:
        named = tStatusEntryValueName::find(entry.number, entry.u32Value);
        std::snprintf(number, sizeof number, "%u", entry.u32Value);
        break;
    case tStatusDescriptionEntry::kValueU64:
        std::snprintf(number, sizeof number, "%llu",
                      static_cast<unsigned long long>(entry.u64Value));
        break;
    case tStatusDescriptionEntry::kValueI32:
        // A negative value skips the name lookup, because the cast would turn -1 into 4294967295
        // and compare that with the table's unsigned values.
        if (entry.i32Value >= 0)
            named = tStatusEntryValueName::find(entry.number, static_cast<u32>(entry.i32Value));
        std::snprintf(number, sizeof number, "%d", entry.i32Value);
        break;
    case tStatusDescriptionEntry::kValueF64:
        // Seventeen significant digits are enough to recover a double exactly, at the price of
        // texts such as 0.10000000000000001 for 0.1.
        std::snprintf(number, sizeof number, "%.17g", entry.f64Value);
        break;
    case tStatusDescriptionEntry::kValueU32List:
        text += '[';
        for (std::size_t k = 0; k < entry.listValue.size(); ++k) {
            // The separator sits in the format of the later elements, so 1, 2, 4 gives "[1, 2, 4]"
            // and an empty list gives "[]".
            std::snprintf(number, sizeof number, k == 0 ? "%u" : ", %u", entry.listValue[k]);
            text += number;
        }
        text += ']';
        return;
    case tStatusDescriptionEntry::kValueText:
        text += entry.textValue;
        return;
    default:
        text += '?';
        return;
    }
    // Reached only by the single-number kinds. Entry 6410 with value 10426 shows "the reference
    // trigger"; with a value that has no row it shows the digits.
    text += named != nullptr ? named : number;
}

} // namespace

// Virtual because tStatus2 deletes its cloned description through a pointer to this base type.
iStatusDescription::~iStatusDescription() = default;

const tStatusDescriptionEntry* iStatusDescription::findEntry(u32 number) const noexcept
{
    const u32 count = getEntryCount();
    for (u32 i = 0; i < count; ++i) {
        const tStatusDescriptionEntry* entry = getEntry(i);
        // Null entries are skipped, and among entries with the same number the one at the lowest
        // index wins.
        if (entry != nullptr && entry->number == number)
            return entry;
    }
    return nullptr;
}

void iStatusDescription::appendText(std::string& text) const
{
    const u32 count = getEntryCount();
    for (u32 i = 0; i < count; ++i) {
        const tStatusDescriptionEntry* entry = getEntry(i);
        if (entry == nullptr)
            continue;
        // A named entry reads "{label value}"; one without a name keeps its kind and number.
        text += " {";
        if (const tStatusEntryName* name = tStatusEntryName::find(entry->number)) {
            text += name->label;
            text += ' ';
        } else {
            char head[40];
            std::snprintf(head, sizeof head, "%s %u: ",
                          entry->kind == tStatusDescriptionEntry::kUsage ? "usage" : "attribute",
                          entry->number);
            text += head;
        }
        appendValue(*entry, text);
        text += '}';
    }
}
