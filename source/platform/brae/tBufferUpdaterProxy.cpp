// The buffer updater proxy: one dispatcher channel, opened, called and closed.
#include "brae/tBufferUpdaterProxy.h"

#include "brae/braeStatus.h"
#include "wold/lib/iLib.h"

namespace nBRAE100 {

namespace {

constexpr const char* kComponent = "brae";

} // namespace

tBufferUpdaterProxy::tBufferUpdaterProxy(tStatus2& /*status*/) noexcept {}

tBufferUpdaterProxy::~tBufferUpdaterProxy()
{
    i32 code = 0;
    _close(code);
}

void tBufferUpdaterProxy::_close(i32& code) noexcept
{
    if (_channel == nullptr)
        return;
    i32 closeCode = 0;
    _library->closeDispatcher(_channel, &closeCode);
    code = tStatus2::mergeCodes(code, closeCode);
    _channel = nullptr;
    _library = nullptr;
}

void tBufferUpdaterProxy::setLibraryAndDispatcher(iLib* library, const char* dispatcherName,
                                                  tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // The old channel goes first: a proxy that could not be re-targeted must not go on calling
    // the dispatcher it had before.
    i32 code = 0;
    _close(code);
    if (library == nullptr) {
        code = tStatus2::mergeCodes(code, kStatusInvalidHandle);
    } else if (code >= 0) {
        tDispatcherChannel* channel = library->openDispatcher(dispatcherName, 0, 0, &code);
        if (channel != nullptr) {
            _library = library;
            _channel = channel;
            // The transport gives no channel with an error; should one come, it is not kept.
            if (code < 0)
                _close(code);
        }
    }
    if (code != 0)
        status.raise(code, kComponent, __FILE__, __LINE__);
}

void tBufferUpdaterProxy::refresh(u32 reason, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    if (_channel == nullptr) {
        status.raise(kStatusInvalidHandle, kComponent, __FILE__, __LINE__);
        return;
    }
    i32 code = 0;
    u32 replyBytes = 0;
    _library->callDispatcher(_channel, &reason, sizeof reason, nullptr, 0, &replyBytes,
                             kRefreshOperation, 0, &code);
    if (code != 0)
        status.raise(code, kComponent, __FILE__, __LINE__);
}

} // namespace nBRAE100
