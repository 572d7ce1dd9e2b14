// The process-wide sinks for records that a client does not want: accept and discard all.
#pragma once

#include "fell/iWriteable.h"
#include "wold/base/types.h"

namespace nTARN100 {

class tDefaultRecordDestination final : public nFELL100::iWriteable<u8>
{
public:
    // array: a one-byte block owned by the library frame, kept as the sink's nominal array.
    constexpr explicit tDefaultRecordDestination(u8* array) noexcept : _array(array) {}

    u32 write(const u8* p, u32 n, tStatus2& status) override;
    bool writeOne(const u8& value, tStatus2& status) override;
    void flush(tStatus2& status) override;
    // Always unlimited.
    u32 space(tStatus2& status) override;
    void reset(tStatus2& status) override;

    const u8* getArray() const noexcept { return _array; }

    // The inert sink handed out where a destination must be named but none may be used (a
    // request asked with an error in its status). It is constant-initialised, so it exists for
    // the whole life of the process, before the library's load and after its unload as well.
    static tDefaultRecordDestination& getInertDestination() noexcept;

    // The process-wide default destination of the loaded library: created by the library's load
    // (0, or -50352 and nothing created), destroyed by its unload; null while not loaded.
    static i32 createDefault() noexcept;
    static void destroyDefault() noexcept;
    static nFELL100::iWriteable<u8>* getDefault() noexcept;

private:
    static tDefaultRecordDestination _inert;
    static tDefaultRecordDestination* _default;
    static u8* _defaultBlock; // the one-byte array the default destination refers to

    u8* _array;
};

} // namespace nTARN100
