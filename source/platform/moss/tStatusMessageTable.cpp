// The message table: the lowest layer's list built in, the higher layers' lists registered.
#include "moss/tStatusMessageTable.h"

#include "moss/tStatusMessageRegistration.h"
#include "wold/base/woldStatus.h"

#include <mutex>

namespace {

constexpr tStatusListEntry kBuiltInRows[] = {TARN_WOLD_STATUS_LIST(TARN_STATUS_ROW)};

// Both are constant-initialised, so registrations from static objects of any library, in any
// order, find them ready. Lookups take the lock too: a library may unload while another thread
// renders a status.
std::mutex gLock;
tStatusMessageRegistration* gFirst = nullptr;

const tStatusListEntry* findIn(const tStatusListEntry* begin, const tStatusListEntry* end,
                               i32 code) noexcept
{
    for (const tStatusListEntry* row = begin; row != end; ++row) {
        if (row->code == code)
            return row;
    }
    return nullptr;
}

const char* genericMessage(i32 code) noexcept
{
    return code < 0 ? "An error without a registered message."
                    : "A warning without a registered message.";
}

} // namespace

const tStatusListEntry* tStatusMessageTable::_findLocked(i32 code) noexcept
{
    if (const tStatusListEntry* row =
            findIn(std::begin(kBuiltInRows), std::end(kBuiltInRows), code))
        return row;
    for (const tStatusMessageRegistration* r = gFirst; r != nullptr; r = r->_next) {
        if (const tStatusListEntry* row = findIn(r->begin(), r->end(), code))
            return row;
    }
    return nullptr;
}

const tStatusListEntry* tStatusMessageTable::findRow(i32 code) noexcept
{
    std::lock_guard<std::mutex> hold(gLock);
    return _findLocked(code);
}

const char* tStatusMessageTable::find(i32 code) noexcept
{
    const tStatusListEntry* row = findRow(code);
    return row == nullptr ? nullptr : row->message;
}

const char* tStatusMessageTable::describe(i32 code) noexcept
{
    const char* message = find(code);
    return message != nullptr ? message : genericMessage(code);
}

void tStatusMessageTable::appendDescription(i32 code, std::string& text)
{
    std::lock_guard<std::mutex> hold(gLock);
    const tStatusListEntry* row = _findLocked(code);
    text += row != nullptr ? row->message : genericMessage(code);
}

std::vector<tStatusMessageTable::tTable> tStatusMessageTable::getTables()
{
    std::vector<tTable> tables;
    std::lock_guard<std::mutex> hold(gLock);
    tables.push_back({"wold", std::begin(kBuiltInRows), std::end(kBuiltInRows)});
    for (const tStatusMessageRegistration* r = gFirst; r != nullptr; r = r->_next)
        tables.push_back({r->getOwner(), r->begin(), r->end()});
    return tables;
}

void tStatusMessageTable::_add(tStatusMessageRegistration* registration) noexcept
{
    std::lock_guard<std::mutex> hold(gLock);
    tStatusMessageRegistration** link = &gFirst;
    while (*link != nullptr)
        link = &(*link)->_next;
    registration->_next = nullptr;
    *link = registration;
}

void tStatusMessageTable::_remove(tStatusMessageRegistration* registration) noexcept
{
    std::lock_guard<std::mutex> hold(gLock);
    for (tStatusMessageRegistration** link = &gFirst; *link != nullptr; link = &(*link)->_next) {
        if (*link == registration) {
            *link = registration->_next;
            return;
        }
    }
}
