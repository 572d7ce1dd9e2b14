// The child slot of the computing scalers.
#include "scaling/tChildSlot.h"

namespace nTARN100 {

// Works on a child pointer that the caller holds and passes in, so nothing here keeps state.
// Setting and masking respect an earlier fatal status, whereas read always goes through replace,
// whatever the status says.
void tChildSlot::set(iScaler*& slot, iScaler* child, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        slot = child;
}

u32 tChildSlot::setMask(iScaler* child, u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                        tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return 0;
    }
    return child->setMask(bufferIndex, recordMask, recordMaskSize, status);
}

void tChildSlot::replace(iScaler*& slot, iScaler* child) noexcept
{
    // Without this comparison, putting the same child back would leave the slot pointing at a
    // deleted scaler.
    if (child != slot)
        tScalerSupport::deleteScaler(slot);
    slot = child;
}

void tChildSlot::read(iScaler*& slot, ::nBECK100::iObjectReader& reader,
                      tScalerSupport::tChildRead mode, i32& status) noexcept
{
    replace(slot, tScalerSupport::readChild(reader, mode, status));
}

bool tChildSlot::mayScale(const iScaler* child, u32 sampleCount, tStatus2& status) noexcept
{
    // Tested before the child, so an empty call on a scaler without one raises nothing.
    if (status.isFatal() || sampleCount == 0)
        return false;
    if (child == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return false;
    }
    return true;
}

} // namespace nTARN100
