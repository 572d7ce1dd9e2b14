// What the two table scalers share: the refresh of the cached ends, the setters, the stored form
// and the lookup.
#pragma once

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "scaling/tChildSlot.h"
#include "scaling/tScalerSupport.h"
#include "tarn/frame/tStatusCode.h"

#include <vector>

namespace nTARN100 {

// The table as the lookup sees it. Valid only while the scaler's vectors are unchanged.
struct tTableView
{
    const f64* x;
    const f64* y;
    u32 xCount; // at least 1, and at most the number of Y values
    u32 yCount;
    f64 firstX;
    f64 lastX;
    u32 ascending;
};

class tTableScalerSupport
{
public:
    // Recomputes the cached counts, ends and direction from the vectors. Runs only when the
    // status holds no error.
    template <class tTable>
    static void refresh(tTable& table, tStatus2& status) noexcept
    {
        if (status.isFatal())
            return;
        table._xCount = static_cast<u32>(table._xCoefficients.size());
        table._yCount = static_cast<u32>(table._yCoefficients.size());
        if (table._xCount == 0) {
            table._firstX = 0.0;
            table._lastX = 0.0;
            table._ascending = 0;
            return;
        }
        table._firstX = table._xCoefficients.front();
        table._lastX = table._xCoefficients.back();
        // Equal ends and NaN give 0.
        table._ascending = table._lastX > table._firstX ? 1 : 0;
    }

    template <class tTable>
    static void setX(tTable& table, const std::vector<f64>& x, tStatus2& status) noexcept
    {
        tScalerSupport::assignCoefficients(table._xCoefficients, x, status);
        refresh(table, status);
    }

    template <class tTable>
    static void setY(tTable& table, const std::vector<f64>& y, tStatus2& status) noexcept
    {
        tScalerSupport::assignCoefficients(table._yCoefficients, y, status);
        refresh(table, status);
    }

    // U32 xCount, X values, U32 yCount, Y values, the child.
    template <class tTable>
    static void write(const tTable& table, ::nBECK100::iObjectWriter& writer, i32& status) noexcept
    {
        tScalerSupport::writeCoefficients(writer, table._xCoefficients, status);
        tScalerSupport::writeCoefficients(writer, table._yCoefficients, status);
        tScalerSupport::writeChild(writer, table._child, status);
    }

    // Reads both axes and the child; nothing changes unless both axes were read whole. The
    // recomputation of the ends cannot fail.
    template <class tTable>
    static void read(tTable& table, ::nBECK100::iObjectReader& reader,
                     tScalerSupport::tChildRead mode, i32& status) noexcept
    {
        if (status < 0)
            return;
        std::vector<f64> x;
        std::vector<f64> y;
        tScalerSupport::readCoefficients(reader, x, status);
        tScalerSupport::readCoefficients(reader, y, status);
        if (status < 0)
            return;
        iScaler* child = tScalerSupport::readChild(reader, mode, status);
        table._xCoefficients.swap(x);
        table._yCoefficients.swap(y);
        tChildSlot::replace(table._child, child);
        tStatus2 local;
        refresh(table, local);
    }

    // The table for the lookup, or false with -200567 when it has no points or fewer Y values
    // than X values (the lookup would read past the Y values).
    template <class tTable>
    static bool view(const tTable& table, tTableView& view, tStatus2& status) noexcept
    {
        if (table._xCount == 0 || table._yCount < table._xCount) {
            TARN_RAISE(status, kStatusScalerTableInvalid);
            return false;
        }
        view = tTableView{table._xCoefficients.data(),
                          table._yCoefficients.data(),
                          table._xCount,
                          table._yCount,
                          table._firstX,
                          table._lastX,
                          table._ascending};
        return true;
    }

    // Each value x at scaled (stepping by stride) becomes its lookup.
    static void lookupInPlace(const tTableView& table, u8* scaled, u32 stride, u32 count) noexcept;
    // out[k] = the lookup of value k at scaled (stepping by stride).
    static void lookupInto(const tTableView& table, f64* out, const u8* scaled, u32 stride,
                           u32 count) noexcept;
    static f64 lookup(const tTableView& table, f64 x) noexcept;
};

// The lookup of a table scaler, for tChildSlot::scaleInput and scaleOutput: prepare takes the
// table's view, or refuses the call with -200567.
template <class tTable>
struct tTableKernel
{
    const tTable& table;
    mutable tTableView current{};

    bool prepare(tStatus2& status) const noexcept
    {
        return tTableScalerSupport::view(table, current, status);
    }
    void inPlace(u8* scaled, u32 stride, u32 count) const noexcept
    {
        tTableScalerSupport::lookupInPlace(current, scaled, stride, count);
    }
    bool into(f64* out, const u8* scaled, u32 stride, u32 count,
              tStatus2& /*status*/) const noexcept
    {
        tTableScalerSupport::lookupInto(current, out, scaled, stride, count);
        return true;
    }
};

// Defines the stored form (the child read with childMode) and the axis setters and getters of
// the table scaler tClass.
#define TARN_DEFINE_TABLE_MEMBERS(tClass, childMode)                                               \
    void tClass::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const               \
    {                                                                                              \
        tTableScalerSupport::write(*this, writer, status);                                         \
    }                                                                                              \
    void tClass::readExternal(::nBECK100::iObjectReader& reader, i32& status)                      \
    {                                                                                              \
        tTableScalerSupport::read(*this, reader, tScalerSupport::childMode, status);               \
    }                                                                                              \
    void tClass::setCoefficientsForXAxis(const std::vector<f64>& x, tStatus2& status) noexcept     \
    {                                                                                              \
        tTableScalerSupport::setX(*this, x, status);                                               \
    }                                                                                              \
    void tClass::setCoefficientsForYAxis(const std::vector<f64>& y, tStatus2& status) noexcept     \
    {                                                                                              \
        tTableScalerSupport::setY(*this, y, status);                                               \
    }                                                                                              \
    const std::vector<f64>& tClass::getCoefficientsForXAxis(tStatus2& /*status*/) const noexcept   \
    {                                                                                              \
        return _xCoefficients;                                                                     \
    }                                                                                              \
    const std::vector<f64>& tClass::getCoefficientsForYAxis(tStatus2& /*status*/) const noexcept   \
    {                                                                                              \
        return _yCoefficients;                                                                     \
    }

} // namespace nTARN100
