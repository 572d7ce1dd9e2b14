// A terminal at run time.
#include "tarn/streams/tTerminal.h"

namespace nTARN100 {

// Holds the type, object address and raw data width of a terminal; setters and the filling
// constructor change nothing under a fatal status, while getters ignore the status and return what
// is stored.
tTerminal::tTerminal(tStatus2& /*status*/) noexcept {}

tTerminal::tTerminal(const tTerminalType& terminalType, void* objectPtr, u32 rawDataWidth,
                     tStatus2& status) noexcept
{
    // The arguments are dropped here, so a caller has to look at the status before relying on the
    // object.
    if (status.isFatal())
        return;
    _terminalType = terminalType;
    // Only the address is kept.
    _objectPtr = objectPtr;
    _rawDataWidth = rawDataWidth;
}

tTerminalType tTerminal::getTerminalType(tStatus2& /*status*/) const noexcept
{
    return _terminalType;
}

void tTerminal::setTerminalType(tTerminalType terminalType, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _terminalType = terminalType;
}

void* tTerminal::getObjectPtr(tStatus2& /*status*/) const noexcept
{
    return _objectPtr;
}

void tTerminal::setObjectPtr(void* objectPtr, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _objectPtr = objectPtr;
}

u32 tTerminal::getRawDataWidth(tStatus2& /*status*/) const noexcept
{
    return _rawDataWidth;
}

void tTerminal::setRawDataWidth(u32 rawDataWidth, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _rawDataWidth = rawDataWidth;
}

} // namespace nTARN100
