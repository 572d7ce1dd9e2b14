// What the typed reader and writer primitives over a circular buffer with two shared positions
// have in common: the accessor over the two positions, the typed view handed to clients and the
// lifecycle that attaches one to the other.
#pragma once

#include "brae/tBufferAccessor.h"
#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "shared/elementTypeOf.h"
#include "shared/tBufferPrimitiveLink.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/base/types.h"
#include "wold/memory/platformNew.h"

namespace nTARN100 {

// tInterface: the readable or writeable primitive interface for T; tView: the typed view over an
// accessor (tBufferReader<T> or tBufferWriter<T>). initialize makes the accessor and the view;
// linkResource links the two position primitives, attaches their positions and points the view
// at the accessor; unlinkResource points the view at nothing and detaches the accessor again, so
// that nothing of it refers to a position once the position primitives release theirs. The
// derived class carries the identity and hands the view out.
template <class tInterface, class tView, typename T>
class tBufferAccessPrimitiveSupervisor : public tInterface
{
public:
    // Frees the accessor and the view.
    ~tBufferAccessPrimitiveSupervisor() override
    {
        platformDelete(_view);
        platformDelete(_accessor);
    }
    tBufferAccessPrimitiveSupervisor(const tBufferAccessPrimitiveSupervisor&) = delete;
    tBufferAccessPrimitiveSupervisor& operator=(const tBufferAccessPrimitiveSupervisor&) = delete;

    void initialize(const ::nGILL100::iPrimitiveSettings& settings,
                    ::nGILL100::iRuntimeFacade* /*facade*/, tStatus2& status) override
    {
        deploy(settings, status);
        if (status.isFatal() || _accessor != nullptr)
            return;
        _accessor = platformNew<::nBRAE100::tBufferAccessor>(&status.codeRef());
        if (_accessor != nullptr)
            _view = platformNew<tView>(&status.codeRef(), nullptr);
    }
    // -89000 for settings of another class, -50001 (field "type") for another element type.
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) override
    {
        _link.deploy(settings, status);
    }
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override
    {
        _link.link(map, status);
    }
    void reserveResource(tStatus2& /*status*/) override {}
    void linkResource(tStatus2& status) override
    {
        if (status.isFatal())
            return;
        if (_accessor == nullptr || _view == nullptr) {
            TARN_RAISE(status, kStatusOutOfMemory);
            return;
        }
        _link.linkResource(*_accessor, status);
        if (status.isNotFatal())
            _view->setAccessor(_accessor);
    }
    void unlinkResource(tStatus2& status) override
    {
        if (status.isFatal())
            return;
        if (_view != nullptr)
            _view->setAccessor(nullptr);
        if (_accessor != nullptr)
            _link.unlinkResource(*_accessor);
    }
    void releaseResource(tStatus2& /*status*/) override {}
    void unlink(tStatus2& status) override
    {
        if (status.isNotFatal())
            _link.unlink();
    }
    void control(u32 /*code*/, ::nGILL100::iControlParameterBlock* /*in*/,
                 ::nGILL100::iControlParameterBlock* /*out*/, tStatus2& /*status*/) override
    {}
    void requestCancel(tStatus2& /*status*/) override {}
    void commitCancel(tStatus2& /*status*/) override {}

    u32 getRuntimePrimitiveID(tStatus2& /*status*/) const noexcept
    {
        return _link.getRuntimePrimitiveID();
    }
    // The accessor, for tests and partners that tune it (null before initialize).
    ::nBRAE100::tBufferAccessor* getAccessor() const noexcept { return _accessor; }

protected:
    // className: the derived class's name, for the fields named in refusals.
    tBufferAccessPrimitiveSupervisor(tBufferPrimitiveLink::tSide side,
                                     const char* className) noexcept
        : _link(side, kElementTypeOf<T>, className)
    {}

    // The typed view (null before initialize).
    tView* _typedView() const noexcept { return _view; }

private:
    tBufferPrimitiveLink _link;
    ::nBRAE100::tBufferAccessor* _accessor = nullptr; // owned (platformNew)
    tView* _view = nullptr;                           // owned (platformNew)
};

} // namespace nTARN100
