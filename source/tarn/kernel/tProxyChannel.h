// The dispatcher channel of one stream proxy: which kernel library, which dispatcher name, and
// the channel while it is open.
#pragma once

#include "moss/tStatus2.h"
#include "wold/base/types.h"

#include <string>

class iLib;
class tDispatcherChannel;

namespace nTARN100 {

// The library is not owned (the proxy supervisor loads and unloads it); the channel is, and the
// destructor closes it. No lock is taken: one thread at a time connects, disconnects or calls.
class tProxyChannel
{
public:
    // Without a library or name: connect does nothing, and calls report -88713.
    tProxyChannel() noexcept = default;
    // -50352 when the name could not get its memory (the name is then empty).
    tProxyChannel(iLib* kernelLibrary, const std::string& dispatcherName,
                  tStatus2& status) noexcept;
    ~tProxyChannel();
    tProxyChannel(const tProxyChannel&) = delete;
    tProxyChannel& operator=(const tProxyChannel&) = delete;

    // Nothing when the status holds an error or there is no library. An open channel is closed
    // first; then the dispatcher is opened by name (the transport's errors are raised).
    void connect(tStatus2& status) noexcept;
    // Nothing when the status holds an error or no channel is open. Closes the channel and
    // forgets it, also when the close reports an error (which is raised).
    void disconnect(tStatus2& status) noexcept;
    bool isConnected() const noexcept { return _channel != nullptr; }
    // Closes an open channel (its close status discarded, as when the channel is destroyed)
    // and takes a new dispatcher name; -50352 when the name could not get its memory, the old
    // name then stays.
    void retarget(const std::string& dispatcherName, tStatus2& status) noexcept;

    // One synchronous call. Nothing and false, with -88713, when no channel is open. Otherwise
    // true: callCode receives the transport's and the dispatcher's code (0 on success) and
    // replyBytes the length of the reply; status itself is left to the caller.
    bool call(const void* request, u32 requestBytes, void* reply, u32 replyCapacity, u32 operation,
              u32& replyBytes, i32& callCode, tStatus2& status) noexcept;

    iLib* getKernelLibrary() const noexcept { return _kernelLibrary; }
    const std::string& getDispatcherName() const noexcept { return _dispatcherName; }

private:
    iLib* _kernelLibrary = nullptr;         // not owned
    tDispatcherChannel* _channel = nullptr; // owned: closed by disconnect or the destructor
    std::string _dispatcherName;
};

} // namespace nTARN100
