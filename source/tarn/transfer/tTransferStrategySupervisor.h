// What the four transfer strategy supervisors share: the lifecycle that creates a controller,
// finds the stream supervisors, hands the controller their streams and gives out its views.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "cairn/iRuntimeFacade.h"
#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/streams/iTransferController.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "wold/base/types.h"
#include "wold/memory/platformNew.h"

#include <cstdint>
#include <new>
#include <vector>

namespace nTARN100 {

// tTraits gives, for one supervisor class:
//   tController        the controller class it creates (owned; platformNew at the first deploy)
//   tLinked            the interface a linked stream supervisor must offer (-89000 otherwise)
//   tStream            the stream view that supervisor hands out
//   tView              the transfer view of control 257 (iInputTransferStrategy / ...Output...)
//   kClassName         the supervisor's class name, for the invalid-parameter errors
//   kResetControl      the control code that resets the controller's sample number (0: none)
//   streamOf(linked, status)                        the linked supervisor's stream view
//   setStreams(controller, views, sizes, masks, status) and clearStreams(controller)
//
// Lifecycle: initialize keeps the runtime facade and deploys. deploy takes the settings' lists
// (-89000 for settings of another class, -50001 for lists of different lengths, -50352 without
// memory; nothing changes after an error), creates the controller once and gives it the facade
// as its lock. link resolves every stream ID (-89000 when one names no supervisor of tLinked).
// linkResource hands the controller the streams (a second one replaces what the first gave);
// unlinkResource takes them back; unlink forgets the supervisors. The other steps do nothing.
//
// Controls: 256 writes the address of the controller's iTransferController view, 257 that of its
// tView, each as one u64 (0 before the first deploy) into the output block (-50001 when there is
// none); kResetControl resets the sample number; other codes do nothing.
template <class tTraits>
class tTransferStrategySupervisor : public ::nGILL100::iPrimitiveSupervisor
{
public:
    using tController = typename tTraits::tController;
    using tLinked = typename tTraits::tLinked;
    using tStream = typename tTraits::tStream;
    using tView = typename tTraits::tView;

    static constexpr u32 kControlGetTransferController = 256;
    static constexpr u32 kControlGetTransferStrategy = 257;

    tTransferStrategySupervisor() noexcept = default;
    ~tTransferStrategySupervisor() override { platformDelete(_controller); }
    tTransferStrategySupervisor(const tTransferStrategySupervisor&) = delete;
    tTransferStrategySupervisor& operator=(const tTransferStrategySupervisor&) = delete;

    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* facade, tStatus2& status) override
    {
        if (status.isFatal())
            return;
        _facade = facade;
        deploy(settings, status);
    }

    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override
    {
        const tTransferStrategyPrimitiveSettings* own =
            tTransferStrategyPrimitiveSettings::easyCast(settings, status);
        if (own == nullptr)
            return;
        if (own->streamPrimitiveIDVtr.size() != own->sampleSizeVtr.size()) {
            TARN_RAISE_INVALID(status, tTraits::kClassName, "sampleSizeVtr");
            return;
        }
        try {
            std::vector<u32> ids = own->streamPrimitiveIDVtr;
            std::vector<u32> sizes = own->sampleSizeVtr;
            _streamIDs.swap(ids);
            _sampleSizes.swap(sizes);
        } catch (const std::bad_alloc&) {
            TARN_RAISE(status, kStatusOutOfMemory);
            return;
        }
        _useRecordMasks = own->useRecordMasks;
        if (_controller == nullptr)
            _controller = platformNew<tController>(&status.codeRef());
        if (_controller != nullptr)
            _controller->setLock(_facade);
    }

    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override
    {
        if (status.isFatal())
            return;
        std::vector<tLinked*> linked;
        try {
            linked.reserve(_streamIDs.size());
        } catch (const std::bad_alloc&) {
            TARN_RAISE(status, kStatusOutOfMemory);
            return;
        }
        for (const u32 id : _streamIDs) {
            tLinked* supervisor = ::nBECK100::identityCast<tLinked>(map.getSupervisor(id, status));
            if (status.isFatal())
                return;
            if (supervisor == nullptr) {
                TARN_RAISE(status, kStatusWrongClass);
                return;
            }
            linked.push_back(supervisor);
        }
        _linked.swap(linked);
    }

    void reserveResource(tStatus2& /*status*/) override {}

    void linkResource(tStatus2& status) override
    {
        if (status.isFatal() || _controller == nullptr)
            return;
        // A later deploy may have changed the lists since link.
        if (_linked.size() != _sampleSizes.size()) {
            TARN_RAISE_INVALID(status, tTraits::kClassName, "streamPrimitiveIDVtr");
            return;
        }
        try {
            _views.assign(_linked.size(), nullptr);
        } catch (const std::bad_alloc&) {
            TARN_RAISE(status, kStatusOutOfMemory);
            return;
        }
        for (std::size_t i = 0; i < _linked.size() && status.isNotFatal(); ++i)
            _views[i] = tTraits::streamOf(*_linked[i], status);
        if (status.isNotFatal())
            tTraits::setStreams(*_controller, _views, _sampleSizes, _useRecordMasks, status);
        if (status.isFatal())
            _views.clear();
    }

    void unlinkResource(tStatus2& status) override
    {
        if (status.isFatal())
            return;
        if (_controller != nullptr)
            tTraits::clearStreams(*_controller);
        _views.clear();
    }

    void releaseResource(tStatus2& /*status*/) override {}

    void unlink(tStatus2& status) override
    {
        if (status.isNotFatal())
            _linked.clear();
    }

    void control(u32 code, ::nGILL100::iControlParameterBlock* /*in*/,
                 ::nGILL100::iControlParameterBlock* out, tStatus2& status) override
    {
        if (status.isFatal())
            return;
        if (code == kControlGetTransferController || code == kControlGetTransferStrategy) {
            if (out == nullptr) {
                TARN_RAISE_INVALID(status, tTraits::kClassName, "control output block");
                return;
            }
            const void* view = nullptr;
            if (_controller != nullptr && code == kControlGetTransferController)
                view = static_cast<iTransferController*>(_controller);
            else if (_controller != nullptr)
                view = static_cast<tView*>(_controller);
            out->writeU64(static_cast<u64>(reinterpret_cast<std::uintptr_t>(view)), status);
        } else if (tTraits::kResetControl != 0 && code == tTraits::kResetControl &&
                   _controller != nullptr) {
            _controller->resetSampleNumber();
        }
    }

    void requestCancel(tStatus2& /*status*/) override {}
    void commitCancel(tStatus2& /*status*/) override {}

    // The controller (null before the first deploy), for inspection.
    tController* getController() const noexcept { return _controller; }
    const std::vector<tLinked*>& getLinked() const noexcept { return _linked; }
    const std::vector<tStream*>& getStreamViews() const noexcept { return _views; }

private:
    ::nGILL100::iRuntimeFacade* _facade = nullptr; // not owned
    std::vector<u32> _streamIDs;
    std::vector<u32> _sampleSizes;
    u32 _useRecordMasks = 0;
    tController* _controller = nullptr; // owned (platformNew)
    std::vector<tLinked*> _linked;      // found by link, not owned
    std::vector<tStream*> _views;       // from linkResource, not owned
};

} // namespace nTARN100
