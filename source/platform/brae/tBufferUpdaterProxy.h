// Refreshes a buffer position on demand by calling a named dispatcher of the kernel counterpart.
#pragma once

#include "brae/iBufferUpdater.h"
#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

class iLib;
class tDispatcherChannel;

namespace nBRAE100 {

// A stream whose partner keeps its position up to date only when asked sets this proxy as the
// refresh hook of the partner's position and as the notify hook of its own: each refresh is one
// synchronous call of the dispatcher, which publishes the partner's record before it returns.
//
// The call, as the dispatcher sees it: operation kRefreshOperation; the request is one u32 in
// host byte order, the reason (iBufferUpdater::tReason); no reply (a dispatcher that replies is
// refused by the transport with -50001). The dispatcher's failures come back as its status.
//
// setLibraryAndDispatcher opens the channel, refresh calls it, the destructor (or the next
// setLibraryAndDispatcher) closes it. The library must stay loaded as long as a channel is open.
// refresh may run on several threads at once (the transport allows concurrent calls on one
// channel); setLibraryAndDispatcher and the destructor must not overlap a refresh.
class TARN_PLATFORM_EXPORT tBufferUpdaterProxy final : public iBufferUpdater
{
public:
    static constexpr u32 kRefreshOperation = 1;

    // Holds no channel yet; nothing can fail, so status is only tested.
    explicit tBufferUpdaterProxy(tStatus2& status) noexcept;
    // Closes the channel; a failure of the close has nobody to go to and is dropped.
    ~tBufferUpdaterProxy() override;
    tBufferUpdaterProxy(const tBufferUpdaterProxy&) = delete;
    tBufferUpdaterProxy& operator=(const tBufferUpdaterProxy&) = delete;

    // Closes the channel held so far, then opens one to dispatcherName on library (the kernel
    // counterpart). Errors: -50004 a null library; the transport's errors for the name (-50001 a
    // null, empty or overlong name, -50002 no dispatcher of that name) and the dispatcher's own
    // refusal. On an error no channel is held. Does nothing when status holds an error.
    void setLibraryAndDispatcher(iLib* library, const char* dispatcherName,
                                 tStatus2& status) noexcept;
    // Calls the dispatcher with reason. -50004 when no channel is held; the transport's and the
    // dispatcher's failures are merged. Does nothing when status holds an error.
    void refresh(u32 reason, tStatus2& status) noexcept override;

    // True while a channel is open.
    bool isConnected() const noexcept { return _channel != nullptr; }

private:
    // Closes the channel held, if any, and merges the failure of the close into code.
    void _close(i32& code) noexcept;

    iLib* _library = nullptr;               // not owned; the library of _channel
    tDispatcherChannel* _channel = nullptr; // owned: open on _library, or null
};

} // namespace nBRAE100
