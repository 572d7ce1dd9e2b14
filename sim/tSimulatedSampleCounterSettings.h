// The settings of the simulated sample counter: the partner that tells an output stream how many
// samples were generated.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/tPrimitiveSettings.h"
#include "sim/simExport.h"
#include "wold/base/types.h"

namespace nTARNSIM100 {

// A broker class, "nTARNSIM100::tSimulatedSampleCounterSettings", served by a supervisor of
// kSupervisorClassName. Stored form: the framework's part, then every field below in
// declaration order (u64 as u64, the rest as u32 or i32).
class TARN_SIM_EXPORT tSimulatedSampleCounterSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tSimulatedSampleCounterSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedSampleCounterSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    static constexpr const char* kClassName = "nTARNSIM100::tSimulatedSampleCounterSettings";
    static constexpr const char* kSupervisorClassName =
        "nTARNSIM100::tSimulatedSampleCounterSupervisor";
    static constexpr u32 kNoPrimitiveID = 0xFFFFFFFFu;

    // The simulated output device, by runtime primitive ID, whose consumed samples are counted;
    // checked at build like every primitive reference. kNoPrimitiveID: the counter answers
    // fixedCount.
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

    tSimulatedSampleCounterSettings() noexcept = default;
    tSimulatedSampleCounterSettings(const tSimulatedSampleCounterSettings& other) noexcept;
    tSimulatedSampleCounterSettings&
    operator=(const tSimulatedSampleCounterSettings& other) noexcept;
    ~tSimulatedSampleCounterSettings() override;

    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // The control code the stream asks with; not one of the lifecycle controls 1 to 4.
    u32 controlCode = 0x5C00;
    u32 devicePrimitiveID = kNoPrimitiveID;
    u64 fixedCount = 0;
    // A non-zero replyCode is answered in place of 0 from call number replyCodeFromCall on
    // (counting from 1; 0 or 1: from the first call).
    i32 replyCode = 0;
    u32 replyCodeFromCall = 0;
};

} // namespace nTARNSIM100
