// The settings of every transfer strategy primitive: which streams a controller moves samples
// between, and the size of one sample record of each.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iCloneable.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/tPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

#include <string>
#include <vector>

namespace nBECK100 {

class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tTransferStrategyPrimitiveSettings". The same
// settings serve the four transfer strategy supervisors; the client picks the one that fits its
// streams (the class-name getters). streamPrimitiveIDVtr and sampleSizeVtr must be equally long:
// the supervisors refuse them otherwise (-50001 at deploy).
//
// Stored form, no version word: the framework's part (runtime primitive ID), then u32 the number
// of stream IDs and each ID, u32 the number of sample sizes and each size, u32 useRecordMasks.
// The field table describes that form for settings whose lists are empty (a count of 0 each): the
// table's kinds are fixed fields, which cannot describe a list of any length.
class TARN_EXPORT tTransferStrategyPrimitiveSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tTransferStrategyPrimitiveSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tTransferStrategyPrimitiveSettings)

public:
    static constexpr const char* kClassName = "nTARN100::tTransferStrategyPrimitiveSettings";
    static constexpr const char* kInputStreamSupervisorClassName =
        "nTARN100::tInputStreamTransferStrategyPrimitiveSupervisor";
    static constexpr const char* kOutputStreamSupervisorClassName =
        "nTARN100::tOutputStreamTransferStrategyPrimitiveSupervisor";
    static constexpr const char* kBufferInputStreamSupervisorClassName =
        "nTARN100::tBufferInputStreamTransferStrategyPrimitiveSupervisor";
    static constexpr const char* kBufferOutputStreamSupervisorClassName =
        "nTARN100::tBufferOutputStreamTransferStrategyPrimitiveSupervisor";
    // The names and kinds of the stored fields (tFieldTable.h), for empty lists.
    static const ::nBECK100::tFieldTable kFieldTable;

    tTransferStrategyPrimitiveSettings() noexcept;
    // A list that cannot get its memory is left empty and -50352 recorded in the copy status of
    // the object written to.
    tTransferStrategyPrimitiveSettings(const tTransferStrategyPrimitiveSettings& other) noexcept;
    tTransferStrategyPrimitiveSettings&
    operator=(const tTransferStrategyPrimitiveSettings& other) noexcept;
    ~tTransferStrategyPrimitiveSettings() override;

    // The supervisor class names, each a string built once per process; an empty string with
    // -50352 when it cannot get its memory. The status is not otherwise consulted.
    const std::string&
    getBufferInputStreamTransferStrategySupervisorClassName(tStatus2& status) const noexcept;
    const std::string&
    getBufferOutputStreamTransferStrategySupervisorClassName(tStatus2& status) const noexcept;
    const std::string&
    getInputStreamTransferStrategySupervisorClassName(tStatus2& status) const noexcept;
    const std::string&
    getOutputStreamTransferStrategySupervisorClassName(tStatus2& status) const noexcept;

    // Empties both lists and clears useRecordMasks; nothing when the status holds an error.
    virtual void makeEmpty(tStatus2& status) noexcept;
    // -50352 when a copy or assignment into this object lacked memory for a list.
    const tStatus2& getCopyStatus() const noexcept { return _copyStatus; }

    // settings seen as this class; null and -89000 for settings of another class, null alone when
    // the status already held an error.
    static tTransferStrategyPrimitiveSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

    // A new object of this class made through the broker and assigned from this one; null when
    // the status held an error or creation failed (-89000 when the broker made another class),
    // -50352 (and null) when the copy lacked memory.
    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Nothing when the status holds an error. A stored count beyond what the bytes left could
    // hold is refused with -88313 before anything is reserved; the object takes the values over
    // only when every read succeeded, and keeps its contents otherwise.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // Every stream ID is a reference to a primitive of the task ("streamPrimitiveIDVtr").
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

    std::vector<u32> streamPrimitiveIDVtr; // runtime primitive IDs of the stream supervisors
    std::vector<u32> sampleSizeVtr;        // bytes of one sample record of each stream
    u32 useRecordMasks = 0;                // non-zero: scaled transfers pass record masks

private:
    void _assignFields(const tTransferStrategyPrimitiveSettings& other) noexcept;

    tStatus2 _copyStatus;
};

} // namespace nTARN100
