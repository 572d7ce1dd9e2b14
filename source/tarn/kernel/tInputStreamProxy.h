// An input stream whose records come from a kernel-mode stream, one dispatcher call per read.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tObject.h"
#include "kernel/tProxyChannel.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iInputStream.h"
#include "wold/base/types.h"

#include <string>

class iLib;

namespace nTARN100 {

class iStreamAttributes;

// A broker class, created by its name "nTARN100::tInputStreamProxy"; the proxy supervisor makes
// it with its kernel library and the settings' dispatcher name. Every operation is one
// synchronous call on the channel that connect opened (tProxyChannel); the reply is read by
// tProxyReplyDecoder. A proxy without an open channel (made by the broker, or not connected)
// reports -88713 and returns 0. The memory named in a read stays the caller's and must stay
// valid until the call returns.
class TARN_EXPORT tInputStreamProxy : public virtual iInputStream,
                                      public virtual ::nBECK100::tObject
{
    NBECK_IDENTITY(tInputStreamProxy, iInputStream)
    NBECK_CONCRETE_BROKER_CLASS(tInputStreamProxy)

public:
    tInputStreamProxy() noexcept;
    // -50352 when the name could not get its memory.
    tInputStreamProxy(iLib* kernelLibrary, const std::string& dispatcherName,
                      tStatus2& status) noexcept;
    ~tInputStreamProxy() override;
    tInputStreamProxy(const tInputStreamProxy&) = delete;
    tInputStreamProxy& operator=(const tInputStreamProxy&) = delete;

    // Opens the dispatcher (an open channel is closed first); nothing without a library.
    void connect(tStatus2& status) noexcept;
    // Closes the channel, when one is open.
    void disconnect(tStatus2& status) noexcept;
    // Closes the channel and takes a new dispatcher name (a redeploy): the object, and so the
    // stream view a transfer controller holds, stays the same.
    void retarget(const std::string& dispatcherName, tStatus2& status) noexcept;
    bool isConnected() const noexcept { return _channel.isConnected(); }

    // Asks the kernel side for up to count records into destination; -50001 for a null
    // destination with a non-zero count, since the kernel side would write through it.
    u32 readSamples(u32 count, u32 timeoutMs, u8* destination, u8* recordMask,
                    iStreamAttributes* attributes, tStatus2& status) override;
    u32 getAvailableSamples(tStatus2& status) override;

private:
    tProxyChannel _channel;
};

} // namespace nTARN100
