// The discarding record sinks.
#include "streams/tDefaultRecordDestination.h"

#include "moss/tStatus2.h"
#include "wold/memory/memory.h"

#include <new>

namespace nTARN100 {

constinit tDefaultRecordDestination tDefaultRecordDestination::_inert{nullptr};
tDefaultRecordDestination* tDefaultRecordDestination::_default = nullptr;
u8* tDefaultRecordDestination::_defaultBlock = nullptr;

i32 tDefaultRecordDestination::createDefault() noexcept
{
    tStatus2 status;
    void* block = _memNewUsingCRT(1, 0, &status.codeRef());
    void* object = block != nullptr
                       ? _memNewUsingCRT(sizeof(tDefaultRecordDestination), 0, &status.codeRef())
                       : nullptr;
    if (object == nullptr) {
        // The block is useless without its destination; keep nothing of a failed load.
        _memDelete(block);
    } else {
        _defaultBlock = static_cast<u8*>(block);
        _default = new (object) tDefaultRecordDestination(_defaultBlock);
    }
    const i32 code = status.getCode();
    status.clear();
    return code;
}

void tDefaultRecordDestination::destroyDefault() noexcept
{
    if (_default != nullptr) {
        _default->~tDefaultRecordDestination();
        _memDelete(_default);
        _default = nullptr;
    }
    _memDelete(_defaultBlock);
    _defaultBlock = nullptr;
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
