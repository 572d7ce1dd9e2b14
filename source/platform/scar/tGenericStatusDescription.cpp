// Numbered usages and attributes of a raised status, kept in order of first setting.
#include "scar/tGenericStatusDescription.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Collects numbered details in one vector. Each setter builds a complete entry and hands it to
// _put, which overwrites the entry with the same number or appends a new one; usages and
// attributes share that number space. Running out of memory does not reach the raising code: the
// entry is dropped and _complete turns false, which appendText reports at the end of the text. No
// setter turns the flag back to true, and _copyFrom carries it into a clone.
tStatusDescriptionEntry makeEntry(u32 number, tStatusDescriptionEntry::tKind kind,
                                  tStatusDescriptionEntry::tValueKind valueKind) noexcept
{
    tStatusDescriptionEntry entry;
    entry.number = number;
    entry.kind = kind;
    entry.valueKind = valueKind;
    return entry;
}

} // namespace

tGenericStatusDescription::tGenericStatusDescription() noexcept = default;

tGenericStatusDescription::~tGenericStatusDescription() = default;

void tGenericStatusDescription::set(u32 usage, u32 value) noexcept
{
    tStatusDescriptionEntry entry =
        makeEntry(usage, tStatusDescriptionEntry::kUsage, tStatusDescriptionEntry::kValueU32);
    entry.u32Value = value;
    _put(std::move(entry));
}

void tGenericStatusDescription::set(u32 usage, u64 value) noexcept
{
    tStatusDescriptionEntry entry =
        makeEntry(usage, tStatusDescriptionEntry::kUsage, tStatusDescriptionEntry::kValueU64);
    entry.u64Value = value;
    _put(std::move(entry));
}

void tGenericStatusDescription::set(u32 usage, const u32* values, u32 count) noexcept
{
    // A null pointer with count 0 goes on and stores an empty list; with count 3 it ends here, and
    // an earlier value under usage is removed as well.
    if (values == nullptr && count != 0) {
        _remove(usage);
        _complete = false;
        return;
    }
    tStatusDescriptionEntry entry =
        makeEntry(usage, tStatusDescriptionEntry::kUsage, tStatusDescriptionEntry::kValueU32List);
    try {
        entry.listValue.assign(values, values + count);
    } catch (const std::exception&) {
        // The caller replaced the value; keeping the old one would report an outdated detail.
        _remove(usage);
        _complete = false;
        return;
    }
    _put(std::move(entry));
}

void tGenericStatusDescription::setAttributeAndCorrespondingValue(u32 attribute, i32 value) noexcept
{
    tStatusDescriptionEntry entry = makeEntry(attribute, tStatusDescriptionEntry::kAttribute,
                                              tStatusDescriptionEntry::kValueI32);
    entry.i32Value = value;
    _put(std::move(entry));
}

void tGenericStatusDescription::setAttributeAndCorrespondingValue(u32 attribute, u32 value) noexcept
{
    tStatusDescriptionEntry entry = makeEntry(attribute, tStatusDescriptionEntry::kAttribute,
                                              tStatusDescriptionEntry::kValueU32);
    entry.u32Value = value;
    _put(std::move(entry));
}

void tGenericStatusDescription::setText(u32 attribute, const char* text) noexcept
{
    // Unlike a null list, a null text changes nothing: an earlier text under this number stays and
    // the description still counts as complete.
    if (text == nullptr)
        return;
    tStatusDescriptionEntry entry = makeEntry(attribute, tStatusDescriptionEntry::kAttribute,
                                              tStatusDescriptionEntry::kValueText);
    try {
        entry.textValue = text;
    } catch (const std::exception&) {
        _remove(attribute);
        _complete = false;
        return;
    }
    _put(std::move(entry));
}

void tGenericStatusDescription::_put(tStatusDescriptionEntry&& entry) noexcept
{
    // Only the number is compared, not the kind. After set(7, 1u) and setText(7, "x") there is one
    // entry 7, at its old position, now a text attribute.
    auto existing =
        std::find_if(_entries.begin(), _entries.end(),
                     [&](const tStatusDescriptionEntry& e) { return e.number == entry.number; });
    if (existing != _entries.end()) {
        // Moving an entry allocates nothing, so a replacement cannot fail.
        *existing = std::move(entry);
        return;
    }
    try {
        // No entry has this number here, so when growing the vector fails there is no outdated
        // value to remove and setting the flag is enough.
        _entries.push_back(std::move(entry));
    } catch (const std::exception&) {
        _complete = false;
    }
}

void tGenericStatusDescription::_remove(u32 number) noexcept
{
    // Erases at most one entry, since _put keeps numbers unique; an unknown number changes
    // nothing. Later entries move up and keep their order.
    std::erase_if(_entries,
                  [number](const tStatusDescriptionEntry& e) { return e.number == number; });
}

bool tGenericStatusDescription::_copyFrom(const tGenericStatusDescription& source) noexcept
{
    try {
        _entries = source._entries;
    } catch (const std::exception&) {
        // A failed vector assignment may leave some entries copied, so they are cleared; _cloneAs
        // then deletes the copy and returns null.
        _entries.clear();
        return false;
    }
    _complete = source._complete;
    return true;
}

iStatusDescription* tGenericStatusDescription::cloneDescription() const noexcept
{
    // The class is named explicitly because _cloneAs creates exactly that type; a derived class
    // without its own override would be cloned as this base class.
    return _cloneAs<tGenericStatusDescription>();
}

u32 tGenericStatusDescription::getEntryCount() const noexcept
{
    return static_cast<u32>(_entries.size());
}

const tStatusDescriptionEntry* tGenericStatusDescription::getEntry(u32 index) const noexcept
{
    // The pointer refers into the vector, so a later set or removal may invalidate it. An index
    // equal to the entry count already gives null.
    return index < _entries.size() ? &_entries[index] : nullptr;
}

void tGenericStatusDescription::appendText(std::string& text) const
{
    iStatusDescription::appendText(text);
    if (!_complete)
        text += " {some details were lost: memory was short}";
}
