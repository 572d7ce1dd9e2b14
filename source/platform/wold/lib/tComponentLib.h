// A loaded user-mode component library: the per-library load count and its entry point calls.
#pragma once

#include "wold/base/types.h"
#include "wold/lib/libraries.h"
#include "wold/lib/tLoadedLib.h"

#include <cstddef>

// One object per successful load; the loads of one library share one record, which counts
// them. The first load calls the entry point with process attach, the destruction of the last
// object calls it with process detach; each object holds one reference of the dynamic loader.
class tComponentLib final : public tLoadedLib
{
public:
    static constexpr std::size_t kMaximumNameBytes = 255;
    // The loads of one library; defined in the source.
    struct tRecord;

    // See libLoad, kind 0.
    static tComponentLib* load(const char* fileName, i32* status) noexcept;
    // True while this thread opens or closes a component or runs its entry point; loading or
    // unloading a component then would deadlock on the loader's lock, so it is refused.
    static bool isInsideLoader() noexcept;

    ~tComponentLib() override;

    // Gives back this load: the last load of the library detaches and closes it, unless holds on
    // it are alive (then kStatusLibraryInUse, and nothing changes). 0 otherwise.
    i32 unload() noexcept;

    // A user-mode component has no dispatchers.
    tDispatcherChannel* openDispatcher(const char* name, u32 reserved1, u32 reserved2,
                                       i32* status) noexcept override;
    void closeDispatcher(tDispatcherChannel* channel, i32* status) noexcept override;
    using iLib::callDispatcher;
    void callDispatcher(tDispatcherChannel* channel, const void* request, u32 requestBytes,
                        void* reply, u32 replyCapacity, u32* replyBytes, u32 operation,
                        u32 reserved, i32* status) noexcept override;

private:
    explicit tComponentLib(tRecord* record) noexcept
        : tLoadedLib(kLibKindComponent), _record(record)
    {}

    tRecord* _record; // shared with the other loads of the same library; null when not counted
};
