// The stored forms of the straight-line and polynomial scalers over a child.
#include "scaling/tCoefficientSupport.h"

#include "scaling/tChildSlot.h"

namespace nTARN100 {

// Stores and restores a scaler's coefficients together with its child, numbers first and child
// last, so each reader must take the values in its writer's order. The numbers decide whether a
// read takes effect: once they are in, the child slot is replaced whatever becomes of the child.
void tCoefficientSupport::writeLine(::nBECK100::iObjectWriter& writer, f64 m, f64 b,
                                    const iScaler* child, i32& status) noexcept
{
    writer.writeF64(m, status);
    writer.writeF64(b, status);
    tScalerSupport::writeChild(writer, child, status);
}

void tCoefficientSupport::readLine(::nBECK100::iObjectReader& reader, f64& m, f64& b,
                                   iScaler*& child, tScalerSupport::tChildRead mode,
                                   i32& status) noexcept
{
    if (status < 0)
        return;
    // Read into locals because M may succeed and B still fail; the old pair then stays together.
    const f64 readM = reader.readF64(status);
    const f64 readB = reader.readF64(status);
    if (status < 0)
        return;
    iScaler* readChild = tScalerSupport::readChild(reader, mode, status);
    m = readM;
    b = readB;
    tChildSlot::replace(child, readChild);
}

void tCoefficientSupport::writePolynomial(::nBECK100::iObjectWriter& writer,
                                          const std::vector<f64>& coefficients,
                                          const iScaler* child, i32& status) noexcept
{
    tScalerSupport::writeCoefficients(writer, coefficients, status);
    tScalerSupport::writeChild(writer, child, status);
}

void tCoefficientSupport::readPolynomial(::nBECK100::iObjectReader& reader,
                                         std::vector<f64>& coefficients, iScaler*& child,
                                         tScalerSupport::tChildRead mode, i32& status) noexcept
{
    if (status < 0)
        return;
    tScalerSupport::readCoefficients(reader, coefficients, status);
    // Stopping here protects the present child, since tChildSlot::read replaces it without looking
    // at the status.
    if (status < 0)
        return;
    tChildSlot::read(child, reader, mode, status);
}

void tCoefficientSupport::assign(f64& target, f64 value, tStatus2& status) noexcept
{
    // After a fatal status the earlier coefficient stays in force.
    if (status.isNotFatal())
        target = value;
}

} // namespace nTARN100
