// A storable description of a terminal: its kind, the primitive that serves it and its raw width.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/tTerminalType.h"
#include "wold/base/types.h"

namespace nBECK100 {
class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nTARN100 {

// Stored form, in order: terminalType, primitiveID, rawDataWidth, each a u32.
class TARN_EXPORT tTerminalSpecifier
{
public:
    static constexpr u32 kNoPrimitiveID = 0xFFFFFFFFu;

    tTerminalSpecifier() noexcept = default;
    explicit tTerminalSpecifier(tStatus2& status) noexcept;
    // Keeps the defaults when the status already holds an error.
    tTerminalSpecifier(const tTerminalType& terminalType, u32 primitiveID, u32 rawDataWidth,
                       tStatus2& status) noexcept;
    tTerminalSpecifier(const tTerminalSpecifier& other) noexcept = default;
    tTerminalSpecifier& operator=(const tTerminalSpecifier& other) noexcept = default;
    virtual ~tTerminalSpecifier();

    // Both do nothing when the status holds an error. When any read fails the object keeps its
    // previous contents.
    virtual void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const noexcept;
    virtual void readExternal(::nBECK100::iObjectReader& reader, i32& status) noexcept;

    tTerminalType getTerminalType(tStatus2& status) const noexcept;
    void setTerminalType(tTerminalType terminalType, tStatus2& status) noexcept;
    u32 getPrimitiveID(tStatus2& status) const noexcept;
    void setPrimitiveID(u32 primitiveID, tStatus2& status) noexcept;
    u32 getRawDataWidth(tStatus2& status) const noexcept;
    void setRawDataWidth(u32 rawDataWidth, tStatus2& status) noexcept;

private:
    tTerminalType _terminalType = tTerminalType{0};
    u32 _primitiveID = kNoPrimitiveID;
    u32 _rawDataWidth = 0;
};

} // namespace nTARN100
