// The settings of the scaling primitive: the scalers it installs into a client's scaling strategy
// before every scaled transfer.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iCloneable.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/tPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/scaling/tScaler.h"
#include "wold/base/types.h"

#include <string>
#include <vector>

namespace nBECK100 {

class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tScalingPrimitiveSettings". One settings class
// serves both scaling primitive supervisors; the client picks the direction (the class-name
// getters). The handles share their scalers: copies and clones hold further references on the
// same scaler objects, so settings and their copies are used by one thread at a time.
//
// Stored form, no version word: the framework's part (runtime primitive ID), then u32 the number
// of handles, then each handle as tScaler stores it (a presence byte, then the scaler object).
// The field table describes that form for an empty list (a count of 0): the table's kinds are
// fixed fields, which cannot describe a list of any length.
class TARN_EXPORT tScalingPrimitiveSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tScalingPrimitiveSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tScalingPrimitiveSettings)

public:
    static constexpr const char* kClassName = "nTARN100::tScalingPrimitiveSettings";
    static constexpr const char* kInputSupervisorClassName =
        "nTARN100::tScalingPrimitiveSupervisor<nTARN100::tInputScalingPrimitive>";
    static constexpr const char* kOutputSupervisorClassName =
        "nTARN100::tScalingPrimitiveSupervisor<nTARN100::tOutputScalingPrimitive>";
    // The names and kinds of the stored fields (tFieldTable.h), for an empty list.
    static const ::nBECK100::tFieldTable kFieldTable;

    tScalingPrimitiveSettings() noexcept;
    // A list that cannot get its memory is left empty and -50352 recorded in the copy status of
    // the object written to; the copied handles' own statuses are merged into it as well.
    tScalingPrimitiveSettings(const tScalingPrimitiveSettings& other) noexcept;
    tScalingPrimitiveSettings& operator=(const tScalingPrimitiveSettings& other) noexcept;
    ~tScalingPrimitiveSettings() override;

    // The supervisor class names, each a string built once per process; an empty string with
    // -50352 when it cannot get its memory. The status is not otherwise consulted.
    const std::string& getInputSupervisorClassName(tStatus2& status) const noexcept;
    const std::string& getOutputSupervisorClassName(tStatus2& status) const noexcept;

    // Errors met while a copy or assignment filled this object's list (-50352, handle statuses).
    const tStatus2& getCopyStatus() const noexcept { return _copyStatus; }

    // settings seen as this class; null and -89000 for settings of another class, null alone when
    // the status already held an error.
    static tScalingPrimitiveSettings* easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                               tStatus2& status) noexcept;

    // A new object of this class made through the broker and assigned from this one, its handles
    // sharing this object's scalers; null when the status held an error or creation failed
    // (-89000 when the broker made another class), -50352 (and null) when the list lacked
    // memory. A warning met while copying reaches the status and is cleared in the clone.
    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Nothing when the status holds an error. A stored count beyond what the bytes left could
    // hold (each handle takes at least its presence byte) is refused with -88313 before anything
    // is reserved; a stored handle whose object is missing or no scaler reads as an empty handle.
    // The object takes the list over only when every read succeeded, and keeps its contents
    // otherwise. The read handles' own statuses are merged into the status.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // The scalers, by handle, in the order the client's strategies index them (channel IDs).
    std::vector<tScaler> scalerVtr;

private:
    void _assignFields(const tScalingPrimitiveSettings& other) noexcept;

    tStatus2 _copyStatus;
};

} // namespace nTARN100
