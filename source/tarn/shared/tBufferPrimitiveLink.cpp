// Configuring the typed buffer primitives and attaching their accessors to the shared positions.
#include "shared/tBufferPrimitiveLink.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/shared/tBufferPositionAdapter.h"
#include "tarn/shared/tBufferReaderPrimitiveSettings.h"
#include "tarn/shared/tBufferWriterPrimitiveSettings.h"
#include "tarn/streams/tDataType.h"

namespace nTARN100 {

namespace {

// Carries a typed primitive's configuration from its settings to an accessor attached to two
// shared positions. The steps build on one another: deploy copies the IDs, element type and
// threshold, link looks up both position primitives by those IDs, and linkResource fetches their
// positions and attaches them as this side sees them. unlinkResource and unlink take back the last
// two steps. tFields gathers one settings object before a member changes, so settings of the wrong
// class or element type leave the link as it was.
struct tFields
{
    u32 type;
    u32 runtimePrimitiveID;
    u32 readPositionID;
    u32 writePositionID;
    u32 syncThreshold;
};

// One body serves both settings classes because they offer the same getters. False means that the
// cast gave null and that fields was not touched.
template <class tSettings>
bool fieldsOf(const ::nGILL100::iPrimitiveSettings& settings, tFields& fields,
              tStatus2& status) noexcept
{
    const tSettings* own = tSettings::easyCast(settings, status);
    if (own == nullptr)
        return false;
    fields.type = own->getType(status);
    fields.runtimePrimitiveID = own->getRuntimePrimitiveID();
    fields.readPositionID = own->getRuntimeReadPositionPrimitiveID(status);
    fields.writePositionID = own->getRuntimeWritePositionPrimitiveID(status);
    fields.syncThreshold = own->getSyncThreshold(status);
    return true;
}

} // namespace

void tBufferPrimitiveLink::deploy(const ::nGILL100::iPrimitiveSettings& settings,
                                  tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    tFields fields{};
    // The side decides which settings class is accepted, so a reader link given writer settings
    // fails in the cast.
    const bool read = _side == kSideReader
                          ? fieldsOf<tBufferReaderPrimitiveSettings>(settings, fields, status)
                          : fieldsOf<tBufferWriterPrimitiveSettings>(settings, fields, status);
    if (!read)
        return;
    // Past this test _type equals _elementType, and linkResource derives the element width from
    // _type.
    if (fields.type != _elementType) {
        TARN_RAISE_INVALID(status, _className, "type");
        return;
    }
    _type = fields.type;
    _runtimePrimitiveID = fields.runtimePrimitiveID;
    _readPositionID = fields.readPositionID;
    _writePositionID = fields.writePositionID;
    _syncThreshold = fields.syncThreshold;
}

void tBufferPrimitiveLink::link(::nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    auto* readSupervisor = map.getSupervisor(_readPositionID, status);
    auto* writeSupervisor = map.getSupervisor(_writePositionID, status);
    auto* readView = ::nBECK100::identityCast<iBufferPositionPrimitiveSupervisor>(readSupervisor);
    auto* writeView = ::nBECK100::identityCast<iBufferPositionPrimitiveSupervisor>(writeSupervisor);
    // An error from the lookups is kept; kStatusWrongClass below is for a lookup that raised
    // nothing but gave no position primitive.
    if (status.isFatal())
        return;
    if (readView == nullptr || writeView == nullptr) {
        TARN_RAISE(status, kStatusWrongClass);
        return;
    }
    // Both views are stored together, so a failed link never leaves a new one beside an old one.
    _readPositionView = readView;
    _writePositionView = writeView;
}

::nBRAE100::tBufferPosition*
tBufferPrimitiveLink::_positionOf(iBufferPositionPrimitiveSupervisor* supervisor,
                                  tStatus2& status) const noexcept
{
    // The supervisor is not tested for null here; linkResource has done that before it calls.
    if (status.isFatal())
        return nullptr;
    auto* adapter =
        ::nBECK100::identityCast<tBufferPositionAdapter>(supervisor->getBufferPositionPtr(status));
    ::nBRAE100::tBufferPosition* position = adapter != nullptr ? adapter->getPosition() : nullptr;
    // The position must sit behind a tBufferPositionAdapter, as any other class gives null here.
    // The status test keeps an error that getBufferPositionPtr has already raised.
    if (position == nullptr && status.isNotFatal())
        TARN_RAISE(status, kStatusInvalidHandle);
    return position;
}

void tBufferPrimitiveLink::linkResource(::nBRAE100::tBufferAccessor& accessor,
                                        tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // The views are null until link has succeeded and again after unlink.
    if (_readPositionView == nullptr || _writePositionView == nullptr) {
        TARN_RAISE(status, kStatusWrongClass);
        return;
    }
    _readPositionView->linkResource(status);
    _writePositionView->linkResource(status);
    ::nBRAE100::tBufferPosition* readPosition = _positionOf(_readPositionView, status);
    ::nBRAE100::tBufferPosition* writePosition = _positionOf(_writePositionView, status);
    // Beyond this point neither position is null, since _positionOf raises for a null one; the
    // writer branch dereferences readPosition.
    if (status.isFatal())
        return;
    const u32 width = getDataTypeWidth(_type);
    // In a circular buffer data can be read up to the write position, while free space ends one
    // buffer size past the read position. Hence the reader passes 0 with its partner and the
    // writer the total size in bytes.
    if (_side == kSideReader) {
        accessor.attachOwnPosition(readPosition, status);
        accessor.attachOtherPosition(writePosition, 0, status);
    } else {
        const u64 bufferBytes = readPosition->getMemory().getTotalSize();
        accessor.attachOwnPosition(writePosition, status);
        accessor.attachOtherPosition(readPosition, static_cast<u32>(bufferBytes), status);
        accessor.setStopOnPartnerStatus(1, status);
    }
    accessor.setSampleBytes(width, status);
    // The settings count elements, the accessor bytes: with a width of 8, a threshold of 100
    // becomes 800, and 0x20000000 would give 0x100000000 and is saturated to 0xFFFFFFFF.
    accessor.setSyncThreshold(thresholdBytes(_syncThreshold, width), status);
    // A failure in one of the calls above takes back both attachments, so a failed link leaves the
    // accessor without positions.
    if (status.isFatal())
        accessor.detachPositions();
}

void tBufferPrimitiveLink::unlinkResource(::nBRAE100::tBufferAccessor& accessor) noexcept
{
    accessor.detachPositions();
}

// Only the views are dropped. The IDs stay, so link can run again without another deploy.
void tBufferPrimitiveLink::unlink() noexcept
{
    _readPositionView = nullptr;
    _writePositionView = nullptr;
}

} // namespace nTARN100
