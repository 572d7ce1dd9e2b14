// The static initialiser table. Class registrations come first, in registration order; the
// load counter entry is always last.
#include "frame/tStaticInitializerTable.h"

#include "frame/tLibraryFrame.h"

namespace nTARN100 {

namespace {

constexpr tStaticInitializerTable::tInitializer kInitializers[] = {
    &registerLoadCounter,
};

} // namespace

void registerLoadCounter() noexcept
{
    tLibraryFrame::incrementLoadCounter();
    tLibraryFrame::registerStaticTerminator(&tLibraryFrame::decrementLoadCounter);
}

const tStaticInitializerTable::tInitializer* tStaticInitializerTable::begin() noexcept
{
    return kInitializers;
}

const tStaticInitializerTable::tInitializer* tStaticInitializerTable::end() noexcept
{
    return kInitializers + sizeof kInitializers / sizeof kInitializers[0];
}

} // namespace nTARN100
