// The value handle of a scaler: holds one reference, and stores and reads the scaler it holds.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iExternalizable.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/scaling/iScaler.h"

namespace nTARN100 {

// Handles are kept by value in vectors. A handle is not thread-safe, nor are the handles of one
// scaler among each other (the count is a plain counter).
class TARN_EXPORT tScaler : public ::nBECK100::iExternalizable
{
    NBECK_IDENTITY(tScaler, ::nBECK100::iExternalizable)

public:
    // An empty handle with a success status.
    tScaler() noexcept = default;
    // Takes a reference on scaler unless the status holds an error (the handle then stays empty).
    tScaler(iScaler* scaler, tStatus2& status) noexcept;
    tScaler(const tScaler& other) noexcept;
    // Takes the other's reference first, then releases its own; the status field is not copied.
    tScaler& operator=(const tScaler& other) noexcept;
    ~tScaler() override;

    // Empty: writeU8(0). Otherwise writeU8(1) and the scaler as an object.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Releases the held scaler, then reads; a stored object that is missing or not a scaler
    // leaves the handle empty without an error.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    iScaler* getScalerPtr() const noexcept { return _scaler; }
    bool isEmpty() const noexcept { return _scaler == nullptr; }
    // A status recorded in the handle; the lists of handles in settings merge it after copying.
    const tStatus2& getStatus() const noexcept { return _status; }

private:
    void _makeEmpty(tStatus2& status) noexcept;

    iScaler* _scaler = nullptr; // one reference held while not null
    tStatus2 _status;
};

} // namespace nTARN100
