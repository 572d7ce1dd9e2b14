// What the two proxy supervisors share: the kernel library loaded once, the copied settings and
// the proxy that they own, connected at link and disconnected at unlink.
#pragma once

#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "cairn/iRuntimeFacade.h"
#include "frame/raiseStatus.h"
#include "kernel/tKernelLibraryLoader.h"
#include "moss/tStatus2.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"
#include "wold/base/types.h"
#include "wold/lib/libraries.h"
#include "wold/memory/platformNew.h"

namespace nTARN100 {

// tProxy is the proxy class (tInputStreamProxy / tOutputStreamProxy), tInterface the stream
// supervisor interface the concrete class implements.
//
// initialize loads the kernel counterpart, unless an earlier initialize already did (the first
// library is kept for the supervisor's life), then deploys. deploy takes the settings (-89000
// for another class; nothing changes then) and leaves the proxy without a channel under the new
// dispatcher name: the first deploy makes the proxy, a later one closes its channel and
// retargets the same object, so that a transfer controller that linked its stream view never
// holds a freed stream. link connects the proxy, unlink disconnects it; the
// dispatcher-closed code -50503 of that close is cleared, as the channel is gone either way. The
// other lifecycle steps and every control do nothing. The runtime facade is not kept.
template <class tProxy, class tInterface>
class tStreamProxySupervisor : public tInterface
{
public:
    tStreamProxySupervisor() noexcept = default;
    explicit tStreamProxySupervisor(const tKernelLibraryLoader& loader) noexcept : _loader(loader)
    {}
    ~tStreamProxySupervisor() override
    {
        platformDelete(_proxy);
        if (_kernelLibrary != nullptr) {
            i32 discarded = 0;
            _loader.unload(_kernelLibrary, &discarded);
        }
    }
    tStreamProxySupervisor(const tStreamProxySupervisor&) = delete;
    tStreamProxySupervisor& operator=(const tStreamProxySupervisor&) = delete;

    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* /*facade*/, tStatus2& status) override
    {
        if (status.isFatal())
            return;
        if (_kernelLibrary == nullptr) {
            i32 code = 0;
            _kernelLibrary = _loader.load(
                tLibLoadParameters{kLibKindKernelTransport, woldKernelTransportLocation(), 0},
                &code);
            if (code != 0)
                TARN_RAISE(status, code);
            if (status.isFatal())
                return;
        }
        deploy(settings, status);
    }

    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override
    {
        const tUserKernelProxyPrimitiveSettings* own =
            tUserKernelProxyPrimitiveSettings::easyCast(settings, status);
        if (own == nullptr)
            return;
        _settings = *own;
        if (_proxy != nullptr) {
            tStatus2 discarded;
            _proxy->disconnect(discarded);
        }
        if (_settings.getStatus().isFatal()) {
            status.merge(_settings.getStatus());
            tStatus2 none;
            _settings.clearStatus(none);
            return;
        }
        tStatus2 local;
        if (_proxy != nullptr) {
            _proxy->retarget(_settings.getDispatcherName(local), local);
            status.merge(local);
            return;
        }
        tProxy* proxy = platformNew<tProxy>(&local.codeRef(), _kernelLibrary,
                                            _settings.getDispatcherName(local), local);
        if (local.isFatal()) {
            platformDelete(proxy);
            status.merge(local);
            return;
        }
        _proxy = proxy;
    }

    void link(::nGILL100::iPrimitiveSupervisorMap& /*map*/, tStatus2& status) override
    {
        if (status.isNotFatal() && _proxy != nullptr)
            _proxy->connect(status);
    }

    void reserveResource(tStatus2& /*status*/) override {}
    void linkResource(tStatus2& /*status*/) override {}
    void unlinkResource(tStatus2& /*status*/) override {}
    void releaseResource(tStatus2& /*status*/) override {}

    void unlink(tStatus2& status) override
    {
        if (status.isFatal() || _proxy == nullptr)
            return;
        tStatus2 local;
        _proxy->disconnect(local);
        if (local.getCode() != kStatusDispatcherChannelClosed)
            status.merge(local);
    }

    void control(u32 /*code*/, ::nGILL100::iControlParameterBlock* /*in*/,
                 ::nGILL100::iControlParameterBlock* /*out*/, tStatus2& /*status*/) override
    {}
    void requestCancel(tStatus2& /*status*/) override {}
    void commitCancel(tStatus2& /*status*/) override {}

    // The deployed settings' runtime primitive ID; the status is not looked at.
    u32 getRuntimePrimitiveID(tStatus2& status) const noexcept
    {
        return _settings.getRuntimePrimitiveID(status);
    }

    // For inspection: the proxy (null before a deploy or after one that failed), the library
    // (null before initialize), the deployed settings.
    tProxy* getProxy() const noexcept { return _proxy; }
    iLib* getKernelLibrary() const noexcept { return _kernelLibrary; }
    const tUserKernelProxyPrimitiveSettings& getSettings() const noexcept { return _settings; }

private:
    tKernelLibraryLoader _loader;
    tUserKernelProxyPrimitiveSettings _settings;
    iLib* _kernelLibrary = nullptr; // owned: unloaded by the destructor
    tProxy* _proxy = nullptr;       // owned (platformNew)
};

} // namespace nTARN100
