// The scaler interface: converts the samples of one channel between raw sample records and the
// caller's scaled values, in either direction.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/iStreamDataMask.h"
#include "wold/base/types.h"

namespace nTARN100 {

// Scalers form trees: leaves touch the raw buffers, inner nodes compute and own their children.
// A parent deletes its children with itself; a child set into a parent is never also held by a
// handle or by another parent. Only the root of a tree is reference counted (tScaler handles,
// or addReference and removeReference directly). Scalers are created by class name through the
// broker or configured by tScalerFactory, and every one of them is storable (its configuration
// and children, as iExternalizable); the library's classes are the t*Scaler headers beside this.
//
// Scalers take no locks; scale and setMask only read the configuration and use stack memory, so
// several threads may scale through one tree at once while nobody reconfigures it. The reference
// count is a plain counter: the handles of one scaler are copied and destroyed by one thread at a
// time.
class TARN_EXPORT iScaler : public virtual ::nBECK100::iExternalizable,
                            public virtual iStreamDataMask
{
    NBECK_IDENTITY(iScaler, ::nBECK100::iExternalizable)
    NBECK_BROKER_CLASS(iScaler)

public:
    // The scaled element formats. Any other value is unsupported (width 0).
    enum tScaledDataFormat : u32 {
        kScaledF64 = 2,       // double, engineering value; 8 bytes
        kScaledPortU8 = 3,    // the lines of one digital port; 1 byte
        kScaledPortsU32 = 4,  // one byte per digital port, up to four ports; 4 bytes
        kScaledI16 = 5,       // 2 bytes
        kScaledI32 = 6,       // 4 bytes
        kScaledU32 = 7,       // 4 bytes
        kScaledLineBytes = 17 // one byte per digital line, 0 or 1; as many bytes as lines
    };

    // Computing scalers work on at most this many samples per call of their child.
    static constexpr u32 kChunkSize = 1024;

    ~iScaler() override;

    // Nonzero when the scaler can produce or consume the format. Ignores the status.
    virtual u32 supportsFormat(tScaledDataFormat format, tStatus2& status) const = 0;
    // Bytes of one scaled value of the format, 0 when unsupported. Ignores the status.
    virtual u32 getScaledDataWidth(tScaledDataFormat format, tStatus2& status) const = 0;
    // Converts sampleCount consecutive samples of the scaler's channel; never waits. Scaled value
    // k lies at scaledData + k * scaledStride bytes (destination on input, source on output). The
    // raw bytes of sample k lie in record firstSample + k of the leaf's raw buffer: rawBuffers[i]
    // plus rawStrides[i] bytes per record. Raw buffers and the scaled array are the caller's, must
    // not overlap and need no alignment. A format the scaler does not handle, a count of 0 or an
    // error status on entry do nothing. Errors and warnings are merged into the status; scaling
    // goes on after a warning. Allocates nothing and makes no virtual call per sample.
    // What the library's scalers report: kStatusWrongClass (-89000) from a computing scaler
    // without the child it needs; kStatusValueOutsideLimits (-200561) and the warnings
    // kStatusCoercedToUpperLimit / kStatusCoercedToLowerLimit (200021 / 200022) from the output
    // limit guard; kStatusDigitalLineValueInvalid (-200562) from the digital output scaler;
    // kStatusDigitalChannelOutsideRecord (-200568) from a digital leaf whose lines do not fit in
    // the record; kStatusScalerTableInvalid (-200567) from a table scaler with an unusable table.
    virtual void scale(void* scaledData, u32 scaledStride, void* rawBuffers[],
                       const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                       tScaledDataFormat format, tStatus2& status) = 0;
    // Adds one to the scaler's reference count (a plain counter: see above). Whoever takes a
    // reference gives it back with removeReference; a tScaler handle does both for its holder.
    virtual void addReference() = 0;
    // Takes one from the count; when it reaches 0 the scaler deletes itself (and so its
    // children) through the broker, and the pointer must not be used again.
    virtual void removeReference() = 0;
};

} // namespace nTARN100
