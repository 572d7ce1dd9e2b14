// The status object: ownership of the implementation record, the merge rule, rendering.
#include "moss/tStatus2.h"

#include "moss/tStatusMessageTable.h"

#include <cstdio>
#include <cstring>
#include <new>

// The record pointer starts out null through its member initializer, so the release inside _assign
// finds nothing to free. The copy gets its own record and its own clone of the description.
tStatus2::tStatus2(const tStatus2& other) noexcept : _code(other._code)
{
    _assign(other);
}

tStatus2::tStatus2(tStatus2&& other) noexcept
    : _implementation(other._implementation), _code(other._code)
{
    // Ownership has moved; without this both destructors would delete the same record. The source
    // is left as a plain success.
    other._implementation = nullptr;
    other._code = 0;
}

tStatus2& tStatus2::operator=(const tStatus2& other) noexcept
{
    // Copying onto itself would clone the record just to replace it, and would lose it if memory
    // ran out.
    if (this != &other)
        _assign(other);
    return *this;
}

tStatus2& tStatus2::operator=(tStatus2&& other) noexcept
{
    // Without this test a self-move would free its own record and end up as success.
    if (this != &other) {
        _releaseImplementation();
        _implementation = other._implementation;
        _code = other._code;
        other._implementation = nullptr;
        other._code = 0;
    }
    return *this;
}

tStatus2::~tStatus2()
{
    _releaseImplementation();
}

void tStatus2::_releaseImplementation() noexcept
{
    if (_implementation == nullptr)
        return;
    // The record has no destructor that frees its description, so the description must go first,
    // while the pointer to it can still be read.
    delete _implementation->description;
    delete _implementation;
    _implementation = nullptr;
}

void tStatus2::setCode(i32 code) noexcept
{
    _releaseImplementation();
    _code = code;
}

void tStatus2::_allocateImplementationObject(i32 code, const char* component, const char* file,
                                             i32 line,
                                             const iStatusDescription* description) noexcept
{
    // The new record is complete before the old one goes: component and description may belong
    // to the record being replaced.
    auto* record = new (std::nothrow) tStatusImplementation;
    if (record != nullptr) {
        record->code = code;
        if (component != nullptr) {
            // Copies at most 15 characters; the sixteenth byte keeps the zero from the member
            // initializer, so a longer name is cut but still terminated.
            std::strncpy(record->component, component,
                         tStatusImplementation::kComponentCapacity - 1);
        }
        // Only the pointer is stored, and copies of the status share it, so the text must outlive
        // them all.
        record->file = file;
        record->line = line;
        if (description != nullptr)
            record->description = description->cloneDescription();
    }
    // Also runs when the allocation failed, so a record of the previous code is not kept beside
    // the new one.
    _releaseImplementation();
    _implementation = record;
    _code = code;
}

void tStatus2::_assign(const tStatus2& other) noexcept
{
    // Goes through getImplementation so that a stale record is not copied: if codeRef() moved the
    // source from -200284 to 0, only the bare 0 is taken.
    const tStatusImplementation* source = other.getImplementation();
    if (source == nullptr) {
        setCode(other._code);
        return;
    }
    _allocateImplementationObject(source->code, source->component, source->file, source->line,
                                  source->description);
}

void tStatus2::raise(i32 code, const char* component, const char* file, i32 line,
                     const iStatusDescription* description) noexcept
{
    // Tested before anything is allocated, so a refused code costs no clone. Over warning 50400
    // the error -200284 is taken; a later -50001 is then refused.
    if (wouldTake(_code, code))
        _allocateImplementationObject(code, component, file, line, description);
}

void tStatus2::raiseCode(i32 code) noexcept
{
    if (wouldTake(_code, code))
        setCode(code);
}

void tStatus2::merge(const tStatus2& other) noexcept
{
    if (this != &other && wouldTake(_code, other._code))
        _assign(other);
}

const tStatusImplementation* tStatus2::getImplementation() const noexcept
{
    if (_implementation == nullptr || _implementation->code != _code)
        return nullptr;
    return _implementation;
}

const iStatusDescription* tStatus2::getDescription() const noexcept
{
    const tStatusImplementation* record = getImplementation();
    return record == nullptr ? nullptr : record->description;
}

const tStatusDescriptionEntry* tStatus2::findEntry(u32 number) const noexcept
{
    const iStatusDescription* description = getDescription();
    return description == nullptr ? nullptr : description->findEntry(number);
}

std::string tStatus2::toString() const noexcept
{
    // Growing the string can throw, and an exception leaving a noexcept function would end the
    // program.
    try {
        std::string text;
        char head[64];
        const char* kind = _code < 0 ? "error" : (_code > 0 ? "warning" : "success");
        std::snprintf(head, sizeof head, "%s %d: ", kind, _code);
        text += head;
        tStatusMessageTable::appendDescription(_code, text);
        if (const tStatusImplementation* record = getImplementation()) {
            text += " [";
            text += record->component;
            if (record->file != nullptr) {
                // Keeps only what follows the last slash, so "moss/tStatus2.cpp" shows as
                // "tStatus2.cpp"; a path without a slash is shown whole.
                const char* slash = std::strrchr(record->file, '/');
                char line[16];
                std::snprintf(line, sizeof line, ":%d", record->line);
                text += ", ";
                text += slash ? slash + 1 : record->file;
                text += line;
            }
            text += "]";
            if (record->description != nullptr)
                record->description->appendText(text);
        }
        return text;
    } catch (...) {
        return std::string();
    }
}
