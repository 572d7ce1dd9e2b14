// A generic status description that also carries double values.
#include "scar/tGenericStatusDescriptionWithF64.h"

#include <utility>

// Adds a double-valued usage by filling the entry here and passing it to _put, so replacement,
// order and lost entries are handled as in the base class. The clone names this class to keep its
// type.
tGenericStatusDescriptionWithF64::tGenericStatusDescriptionWithF64() noexcept = default;

tGenericStatusDescriptionWithF64::~tGenericStatusDescriptionWithF64() = default;

void tGenericStatusDescriptionWithF64::set(u32 usage, f64 value) noexcept
{
    tStatusDescriptionEntry entry;
    entry.number = usage;
    entry.kind = tStatusDescriptionEntry::kUsage;
    entry.valueKind = tStatusDescriptionEntry::kValueF64;
    entry.f64Value = value;
    _put(std::move(entry));
}

iStatusDescription* tGenericStatusDescriptionWithF64::cloneDescription() const noexcept
{
    return _cloneAs<tGenericStatusDescriptionWithF64>();
}
