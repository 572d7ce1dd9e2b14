// What the typed buffer reader and writer primitives share: their configuration and how they
// attach an accessor to the two shared positions.
#pragma once

#include "brae/tBufferAccessor.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "moss/tStatus2.h"
#include "tarn/streams/iBufferPositionPrimitiveSupervisor.h"
#include "wold/base/types.h"

namespace nTARN100 {

// One per reader or writer primitive, used on the framework's thread.
class tBufferPrimitiveLink
{
public:
    enum tSide : u32 {
        kSideReader = 0, // own position: the read position; partner: the write position
        kSideWriter = 1, // own position: the write position; partner: the read position
    };

    tBufferPrimitiveLink(tSide side, u32 elementType, const char* className) noexcept
        : _side(side), _elementType(elementType), _className(className)
    {}

    // Copies the reader's (writer's) settings: -89000 for settings of another class, -50001
    // naming the field "type" when they name another element type than the primitive's.
    void deploy(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    // Finds both position primitives; -89000 when one is missing or is no position primitive.
    void link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) noexcept;
    // Links both position primitives' resources, then attaches their positions to the accessor
    // as this side sees them, with whole elements as the granularity and the threshold in bytes
    // (saturated at 0xFFFFFFFF). -50004 when a position primitive serves no position.
    void linkResource(::nBRAE100::tBufferAccessor& accessor, tStatus2& status) noexcept;
    // The accessor lets go of both positions.
    void unlinkResource(::nBRAE100::tBufferAccessor& accessor) noexcept;
    void unlink() noexcept;

    u32 getType() const noexcept { return _type; }
    u32 getRuntimePrimitiveID() const noexcept { return _runtimePrimitiveID; }
    u32 getSyncThreshold() const noexcept { return _syncThreshold; }
    // syncThreshold elements in bytes, saturated.
    static constexpr u32 thresholdBytes(u32 elements, u32 width) noexcept
    {
        const u64 bytes = static_cast<u64>(elements) * width;
        return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(bytes);
    }

private:
    ::nBRAE100::tBufferPosition* _positionOf(iBufferPositionPrimitiveSupervisor* supervisor,
                                             tStatus2& status) const noexcept;

    tSide _side;
    u32 _elementType;
    const char* _className;
    u32 _type = 0;
    u32 _runtimePrimitiveID = 0;
    u32 _readPositionID = 0;
    u32 _writePositionID = 0;
    u32 _syncThreshold = 0;
    iBufferPositionPrimitiveSupervisor* _readPositionView = nullptr;
    iBufferPositionPrimitiveSupervisor* _writePositionView = nullptr;
};

} // namespace nTARN100
