// The numbered details that travel with a raised status code.
#pragma once

#include "moss/tStatusDescriptionEntry.h"
#include "wold/base/export.h"

#include <string>

// A status keeps its own clone of the description it was raised with, so a caller may destroy
// its local description right after the raise.
class TARN_PLATFORM_EXPORT iStatusDescription
{
public:
    virtual ~iStatusDescription();

    // A deep copy, or null when memory is short (the status then keeps the bare code).
    virtual iStatusDescription* cloneDescription() const noexcept = 0;
    virtual u32 getEntryCount() const noexcept = 0;
    virtual const tStatusDescriptionEntry* getEntry(u32 index) const noexcept = 0;

    // The first entry with this number, or null.
    const tStatusDescriptionEntry* findEntry(u32 number) const noexcept;

    // Appends one line per entry; descriptions with other content add their own lines.
    virtual void appendText(std::string& text) const;
};
