// Walking a chain of field tables and finding a registered class's table.
#include "beck/tFieldTable.h"

#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"

#include <cstring>

namespace nBECK100 {

// Numbers the fields of a chain of tables as one list, fields of the furthest base first. The
// total count and the lookup by index recurse through base until it is null, and the lookup by
// name runs over both, so all three agree on the numbering.
u32 tFieldTable::getTotalCount() const noexcept
{
    return (base != nullptr ? base->getTotalCount() : 0) + count;
}

const tField* tFieldTable::getAt(u32 index) const noexcept
{
    const u32 inherited = base != nullptr ? base->getTotalCount() : 0;
    if (index < inherited)
        return base->getAt(index);
    // Indexes past the inherited fields are rebased to this table's own array: with 3 inherited
    // and 2 own fields, index 4 becomes 1 and gives fields[1], while index 5 becomes 2 and gives
    // null.
    index -= inherited;
    return index < count ? &fields[index] : nullptr;
}

u32 tFieldTable::indexOf(const char* name) const noexcept
{
    const u32 total = getTotalCount();
    if (name == nullptr)
        return total;
    // The search runs in chain order, so a name that occurs twice gives its first index, the one
    // nearest the root.
    for (u32 i = 0; i < total; ++i) {
        if (std::strcmp(getAt(i)->name, name) == 0)
            return i;
    }
    return total;
}

const tFieldTable* tFieldTable::forClassName(const char* name) noexcept
{
    const tClassImplementation* implementation = tClassRegistry::find(name);
    return implementation != nullptr ? implementation->getFieldTable() : nullptr;
}

const char* tFieldTable::getKindName(tFieldKind kind) noexcept
{
    switch (kind) {
    case tFieldKind::kString:
        return "string";
    case tFieldKind::kBool:
        return "bool";
    case tFieldKind::kI8:
        return "i8";
    case tFieldKind::kU8:
        return "u8";
    case tFieldKind::kI16:
        return "i16";
    case tFieldKind::kU16:
        return "u16";
    case tFieldKind::kI32:
        return "i32";
    case tFieldKind::kU32:
        return "u32";
    case tFieldKind::kI64:
        return "i64";
    case tFieldKind::kU64:
        return "u64";
    case tFieldKind::kF32:
        return "f32";
    case tFieldKind::kF64:
        return "f64";
    }
    return "unknown";
}

} // namespace nBECK100
