// A layer's message list joins the table on construction and leaves it on destruction.
#include "moss/tStatusMessageRegistration.h"

#include "moss/tStatusMessageTable.h"

tStatusMessageRegistration::tStatusMessageRegistration(const char* owner,
                                                       const tStatusListEntry* rows,
                                                       u32 count) noexcept
    : _owner(owner), _rows(rows), _count(rows == nullptr ? 0 : count)
{
    tStatusMessageTable::_add(this);
}

tStatusMessageRegistration::~tStatusMessageRegistration()
{
    tStatusMessageTable::_remove(this);
}
