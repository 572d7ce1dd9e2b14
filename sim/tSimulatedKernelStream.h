// The lifecycle shared by the simulated kernel-mode streams: a user-mode ring of the library,
// created by class name and driven step by step from the kernel-mode supervisor.
#pragma once

#include "beck/tClass.h"
#include "beck/tObject.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "moss/tStatus2.h"
#include "sim/simStatus.h"

namespace nTARNSIM100 {

// tInterface is the stream supervisor interface the kernel-mode stream offers
// (iInputStreamPrimitiveSupervisor or iOutputStreamPrimitiveSupervisor). The derived class turns
// the kernel-mode settings into the ring's user-mode settings (_apply), names the ring's class
// and takes the ring's stream view (_adopt). Every lifecycle step is forwarded to the ring with
// the kernel task's map, facade and blocks, so the ring finds its dispatcher (the simulated
// device) and describes its buffer to it exactly as a user-mode stream does. Threads: as the
// ring's (lifecycle from the controlling thread, cancels from any).
template <class tInterface>
class tSimulatedKernelStream : public tInterface
{
public:
    ~tSimulatedKernelStream() override { _destroyRing(); }

    // -89000 for settings of another class; the parameters' refusals (-50001); -50002 when the
    // ring's class is not registered; then what the ring's initialize reports.
    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override
    {
        if (status.isFatal() || !_apply(settings, status))
            return;
        if (_ring == nullptr)
            _createRing(status);
        if (_ring != nullptr)
            _ring->initialize(_getRingSettings(), facade, status);
    }
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override
    {
        if (status.isFatal() || !_apply(settings, status) || _ring == nullptr)
            return;
        _ring->deploy(_getRingSettings(), status);
    }
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override
    {
        if (status.isNotFatal() && _ring != nullptr)
            _ring->link(map, status);
    }
    void reserveResource(tStatus2& status) override
    {
        if (status.isNotFatal() && _ring != nullptr)
            _ring->reserveResource(status);
    }
    void linkResource(tStatus2& status) override
    {
        if (status.isNotFatal() && _ring != nullptr)
            _ring->linkResource(status);
    }
    void unlinkResource(tStatus2& status) override
    {
        if (status.isNotFatal() && _ring != nullptr)
            _ring->unlinkResource(status);
    }
    void releaseResource(tStatus2& status) override
    {
        if (status.isNotFatal() && _ring != nullptr)
            _ring->releaseResource(status);
    }
    void unlink(tStatus2& status) override
    {
        if (status.isNotFatal() && _ring != nullptr)
            _ring->unlink(status);
    }
    void control(u32 code, ::nGILL100::iControlParameterBlock* in,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override
    {
        if (status.isNotFatal() && _ring != nullptr)
            _ring->control(code, in, out, status);
    }
    void requestCancel(tStatus2& status) override
    {
        if (status.isNotFatal() && _ring != nullptr)
            _ring->requestCancel(status);
    }
    void commitCancel(tStatus2& status) override
    {
        if (status.isNotFatal() && _ring != nullptr)
            _ring->commitCancel(status);
    }

    // The ring's supervisor (null before a successful initialize), for inspection.
    ::nGILL100::iPrimitiveSupervisor* getRing() const noexcept { return _ring; }

protected:
    tSimulatedKernelStream() noexcept = default;

    // Checks the kernel-mode settings and makes the ring's settings from them; false (with the
    // status) when they are refused, the ring's settings then unchanged.
    virtual bool _apply(const ::nGILL100::iPrimitiveSettings& settings,
                        tStatus2& status) noexcept = 0;
    virtual const ::nGILL100::iPrimitiveSettings& _getRingSettings() const noexcept = 0;
    virtual const char* _getRingClassName() const noexcept = 0;
    // Takes the ring's stream view from the new object; false when it has none.
    virtual bool _adopt(::nBECK100::tObject* object) noexcept = 0;

private:
    void _createRing(tStatus2& status) noexcept
    {
        i32 code = 0;
        const ::nBECK100::tClass ringClass = ::nBECK100::tClass::forName(_getRingClassName(), code);
        ::nBECK100::tObject* object = ringClass.newInstance(code);
        auto* ring = ::nBECK100::identityCast<::nGILL100::iPrimitiveSupervisor>(object);
        if (ring == nullptr || !_adopt(object)) {
            if (object != nullptr) {
                i32 deleteCode = 0; // the object was never used
                ringClass.deleteInstance(object, deleteCode);
            }
            status.raise(code < 0 ? code : kStatusWrongClass, "tarnsim", __FILE__, __LINE__);
            return;
        }
        _ringClass = ringClass;
        _ringObject = object;
        _ring = ring;
    }
    void _destroyRing() noexcept
    {
        if (_ringObject == nullptr)
            return;
        i32 code = 0; // a destructor has nobody to report to
        _ringClass.deleteInstance(_ringObject, code);
        _ringObject = nullptr;
        _ring = nullptr;
    }

    ::nBECK100::tClass _ringClass;
    ::nBECK100::tObject* _ringObject = nullptr;        // owned, deleted through _ringClass
    ::nGILL100::iPrimitiveSupervisor* _ring = nullptr; // the same object
};

} // namespace nTARNSIM100
