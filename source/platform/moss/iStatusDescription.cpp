// Entry lookup and the default text of a status description.
#include "moss/iStatusDescription.h"

#include <cstdio>

iStatusDescription::~iStatusDescription() = default;

const tStatusDescriptionEntry* iStatusDescription::findEntry(u32 number) const noexcept
{
    const u32 count = getEntryCount();
    for (u32 i = 0; i < count; ++i) {
        const tStatusDescriptionEntry* entry = getEntry(i);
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
        char line[96];
        const char* kind = entry->kind == tStatusDescriptionEntry::kUsage ? "usage" : "attribute";
        switch (entry->valueKind) {
        case tStatusDescriptionEntry::kValueU32:
            std::snprintf(line, sizeof line, " {%s %u: %u}", kind, entry->number, entry->u32Value);
            break;
        case tStatusDescriptionEntry::kValueU64:
            std::snprintf(line, sizeof line, " {%s %u: %llu}", kind, entry->number,
                          static_cast<unsigned long long>(entry->u64Value));
            break;
        case tStatusDescriptionEntry::kValueI32:
            std::snprintf(line, sizeof line, " {%s %u: %d}", kind, entry->number, entry->i32Value);
            break;
        case tStatusDescriptionEntry::kValueF64:
            std::snprintf(line, sizeof line, " {%s %u: %.17g}", kind, entry->number,
                          entry->f64Value);
            break;
        case tStatusDescriptionEntry::kValueU32List:
            std::snprintf(line, sizeof line, " {%s %u: [", kind, entry->number);
            text += line;
            for (std::size_t k = 0; k < entry->listValue.size(); ++k) {
                std::snprintf(line, sizeof line, k == 0 ? "%u" : ", %u", entry->listValue[k]);
                text += line;
            }
            text += "]}";
            continue;
        }
        text += line;
    }
}
