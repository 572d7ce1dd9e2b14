// The discarding record sinks.
#include "streams/tDefaultRecordDestination.h"

namespace nTARN100 {

constinit tDefaultRecordDestination tDefaultRecordDestination::_inert{nullptr};

tDefaultRecordDestination& tDefaultRecordDestination::getInertDestination() noexcept
{
    return _inert;
}

u32 tDefaultRecordDestination::write(const u8* /*p*/, u32 n, tStatus2& status)
{
    return status.isFatal() ? 0 : n;
}

bool tDefaultRecordDestination::writeOne(const u8& /*value*/, tStatus2& status)
{
    return status.isNotFatal();
}

void tDefaultRecordDestination::flush(tStatus2& /*status*/) {}

u32 tDefaultRecordDestination::space(tStatus2& /*status*/)
{
    return kUnlimitedSpace;
}

void tDefaultRecordDestination::reset(tStatus2& /*status*/) {}

} // namespace nTARN100
