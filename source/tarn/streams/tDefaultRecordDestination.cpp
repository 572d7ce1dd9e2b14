// The discarding record sinks.
#include "streams/tDefaultRecordDestination.h"

#include "moss/tStatus2.h"
#include "wold/memory/platformNew.h"

namespace nTARN100 {

// Accepts bytes and drops them, reporting success as long as the status holds no fatal error. Two
// instances serve this: the inert one, which has no array and needs no allocation, and the default
// one, which createDefault allocates with its block and getDefault hands out.
constinit tDefaultRecordDestination tDefaultRecordDestination::_inert{nullptr};
tDefaultRecordDestination* tDefaultRecordDestination::_default = nullptr;
u8* tDefaultRecordDestination::_defaultBlock = nullptr;

i32 tDefaultRecordDestination::createDefault() noexcept
{
    tStatus2 status;
    u8* block = platformNew<u8>(&status.codeRef());
    tDefaultRecordDestination* destination =
        platformNew<tDefaultRecordDestination>(&status.codeRef(), block);
    if (destination == nullptr) {
        // The block is useless without its destination; keep nothing of a failed load.
        platformDelete(block);
    } else {
        // Both pointers are set only once the destination exists, so a failed creation changes
        // neither.
        _defaultBlock = block;
        _default = destination;
    }
    const i32 code = status.getCode();
    status.clear();
    return code;
}

void tDefaultRecordDestination::destroyDefault() noexcept
{
    platformDelete(_default);
    platformDelete(_defaultBlock);
}

nFELL100::iWriteable<u8>* tDefaultRecordDestination::getDefault() noexcept
{
    return _default;
}

tDefaultRecordDestination& tDefaultRecordDestination::getInertDestination() noexcept
{
    return _inert;
}

u32 tDefaultRecordDestination::write(const u8* /*p*/, u32 n, tStatus2& status)
{
    // Claims all n bytes as taken without reading them: 512 offered gives 512, or 0 under a fatal
    // status.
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
