// A storable description of a primitive's digital data: which primitive, where, and which bits.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

namespace nBECK100 {
class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nTARN100 {

// Stored form, in order: primitiveID (u32), bitMaskWidth (u32), then each mask byte (u8). The
// offset is not stored. The bit mask is owned and copied with the object.
class TARN_EXPORT tDigitalDataSpecification
{
public:
    static constexpr u32 kNoPrimitiveID = 0xFFFFFFFFu;

    tDigitalDataSpecification() noexcept = default;
    explicit tDigitalDataSpecification(tStatus2& status) noexcept;
    // Stores every value even when the status already holds an error; without memory for the
    // mask it stays null, the width is kept and the status gets -50352.
    tDigitalDataSpecification(const u32& primitiveID, u32 offset, const u8* mask, const u32& width,
                              tStatus2& status) noexcept;
    // The copy gets a mask of its own; without memory for it the copy's mask is null.
    tDigitalDataSpecification(const tDigitalDataSpecification& other) noexcept;
    tDigitalDataSpecification& operator=(const tDigitalDataSpecification& other) noexcept;
    virtual ~tDigitalDataSpecification();

    // Both do nothing when the status holds an error. A missing mask (no memory) is written as
    // zero bytes, so that the stored form stays readable.
    virtual void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const noexcept;
    // Reads the stored form into the object; the offset is kept. A stored width beyond what the
    // stream still holds is refused (-88313) before any memory is taken. When any read fails the
    // object keeps its previous contents.
    virtual void readExternal(::nBECK100::iObjectReader& reader, i32& status) noexcept;

    u32 getPrimitiveID(tStatus2& status) const noexcept;
    void setPrimitiveID(u32 primitiveID, tStatus2& status) noexcept;
    u32 getOffset(tStatus2& status) const noexcept;
    void setOffset(u32 offset, tStatus2& status) noexcept;
    const u8* getBitMask(tStatus2& status) const noexcept;
    u32 getBitMaskWidth(tStatus2& status) const noexcept;
    // As tWriteSpecification::setBitMaskAndWidth.
    void setBitMaskAndWidth(const u8* mask, u32 width, tStatus2& status) noexcept;

private:
    u32 _primitiveID = kNoPrimitiveID;
    u32 _offset = 0;
    u8* _bitMask = nullptr; // owned, platform memory, _bitMaskWidth bytes
    u32 _bitMaskWidth = 0;
};

} // namespace nTARN100
