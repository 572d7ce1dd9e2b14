// A terminal at run time: its kind, the object that serves it and its raw data width.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/tTerminalType.h"
#include "wold/base/types.h"

namespace nTARN100 {

// A plain value; the object pointer is not owned. Getters ignore the status; setters store only
// when the status holds no error.
class TARN_EXPORT tTerminal
{
public:
    tTerminal() noexcept = default;
    explicit tTerminal(tStatus2& status) noexcept;
    // Keeps the defaults when the status already holds an error.
    tTerminal(const tTerminalType& terminalType, void* objectPtr, u32 rawDataWidth,
              tStatus2& status) noexcept;

    tTerminalType getTerminalType(tStatus2& status) const noexcept;
    void setTerminalType(tTerminalType terminalType, tStatus2& status) noexcept;
    void* getObjectPtr(tStatus2& status) const noexcept;
    void setObjectPtr(void* objectPtr, tStatus2& status) noexcept;
    u32 getRawDataWidth(tStatus2& status) const noexcept;
    void setRawDataWidth(u32 rawDataWidth, tStatus2& status) noexcept;

private:
    tTerminalType _terminalType = tTerminalType{0};
    void* _objectPtr = nullptr; // not owned
    u32 _rawDataWidth = 0;
};

} // namespace nTARN100
