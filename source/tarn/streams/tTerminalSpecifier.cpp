// The storable description of a terminal.
#include "tarn/streams/tTerminalSpecifier.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"

namespace nTARN100 {

// Keeps a terminal's type, primitive ID and raw data width, and moves them through an object
// writer and reader as three u32 values. The setters and the filling constructor do nothing under
// a fatal status; the getters ignore it.
tTerminalSpecifier::tTerminalSpecifier(tStatus2& /*status*/) noexcept {}

tTerminalSpecifier::tTerminalSpecifier(const tTerminalType& terminalType, u32 primitiveID,
                                       u32 rawDataWidth, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _terminalType = terminalType;
    _primitiveID = primitiveID;
    _rawDataWidth = rawDataWidth;
}

tTerminalSpecifier::~tTerminalSpecifier() = default;

void tTerminalSpecifier::writeExternal(::nBECK100::iObjectWriter& writer,
                                       i32& status) const noexcept
{
    if (status < 0)
        return;
    // The order type, primitive ID, width is the storage format: readExternal takes the values
    // back by position, so a change here has to be made there too.
    writer.writeU32(static_cast<u32>(_terminalType), status);
    writer.writeU32(_primitiveID, status);
    writer.writeU32(_rawDataWidth, status);
}

void tTerminalSpecifier::readExternal(::nBECK100::iObjectReader& reader, i32& status) noexcept
{
    if (status < 0)
        return;
    // Read into locals first, so that a failure at the second or third value leaves the object as
    // it was instead of half replaced.
    const u32 terminalType = reader.readU32(status);
    const u32 primitiveID = reader.readU32(status);
    const u32 rawDataWidth = reader.readU32(status);
    // One test after the three reads is enough, as nothing has been stored yet.
    if (status < 0)
        return;
    _terminalType = static_cast<tTerminalType>(terminalType);
    _primitiveID = primitiveID;
    _rawDataWidth = rawDataWidth;
}

tTerminalType tTerminalSpecifier::getTerminalType(tStatus2& /*status*/) const noexcept
{
    return _terminalType;
}

void tTerminalSpecifier::setTerminalType(tTerminalType terminalType, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _terminalType = terminalType;
}

u32 tTerminalSpecifier::getPrimitiveID(tStatus2& /*status*/) const noexcept
{
    return _primitiveID;
}

void tTerminalSpecifier::setPrimitiveID(u32 primitiveID, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _primitiveID = primitiveID;
}

u32 tTerminalSpecifier::getRawDataWidth(tStatus2& /*status*/) const noexcept
{
    return _rawDataWidth;
}

void tTerminalSpecifier::setRawDataWidth(u32 rawDataWidth, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _rawDataWidth = rawDataWidth;
}

} // namespace nTARN100
