// A status description of numbered usages and attributes, set by the raising code.
#pragma once

#include "moss/iStatusDescription.h"
#include "moss/tStatusDescriptionEntry.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <new>
#include <string>
#include <vector>

// Entries keep the order in which their numbers were first set. A number identifies one entry:
// setting it again, as a usage or as an attribute, replaces kind and value in place, so findEntry
// sees the latest value. The setters never throw: when memory runs out the entry being set is
// dropped (a replaced value is removed too, so no outdated value remains) and the description
// remembers that it is incomplete; its text then says so.
//
// Built on one thread and handed to a raise, which keeps its own clone; the description is not
// copyable, cloneDescription is its copy.
class TARN_PLATFORM_EXPORT tGenericStatusDescription : public iStatusDescription
{
public:
    tGenericStatusDescription() noexcept;
    ~tGenericStatusDescription() override;
    tGenericStatusDescription(const tGenericStatusDescription&) = delete;
    tGenericStatusDescription& operator=(const tGenericStatusDescription&) = delete;

    void set(u32 usage, u32 value) noexcept;
    void set(u32 usage, u64 value) noexcept;
    // A list of count values; count 0 is an empty list. A null values with a non-zero count
    // records nothing and marks the description incomplete.
    void set(u32 usage, const u32* values, u32 count) noexcept;
    void setAttributeAndCorrespondingValue(u32 attribute, i32 value) noexcept;
    void setAttributeAndCorrespondingValue(u32 attribute, u32 value) noexcept;
    // A text attribute, such as the class or the field a fault concerns; a null text records
    // nothing (an unknown detail is left out, not shown empty).
    void setText(u32 attribute, const char* text) noexcept;

    // False once an entry could not be recorded.
    bool isComplete() const noexcept { return _complete; }

    // A deep copy of the same class with every entry and the completeness flag, or null when
    // memory is short.
    iStatusDescription* cloneDescription() const noexcept override;
    u32 getEntryCount() const noexcept override;
    const tStatusDescriptionEntry* getEntry(u32 index) const noexcept override;
    void appendText(std::string& text) const override;

protected:
    // Stores entry under its number: replaces an entry of that number in place, or appends.
    void _put(tStatusDescriptionEntry&& entry) noexcept;
    // Copies entries and completeness of source; false (and this left empty) when memory is
    // short.
    bool _copyFrom(const tGenericStatusDescription& source) noexcept;
    // The clone of a derived class that adds operations but no data.
    template <class tDerived>
    iStatusDescription* _cloneAs() const noexcept
    {
        auto* copy = new (std::nothrow) tDerived;
        if (copy != nullptr && !copy->_copyFrom(*this)) {
            delete copy;
            return nullptr;
        }
        return copy;
    }

private:
    void _remove(u32 number) noexcept;

    std::vector<tStatusDescriptionEntry> _entries; // in order of first setting, numbers unique
    bool _complete = true;
};
