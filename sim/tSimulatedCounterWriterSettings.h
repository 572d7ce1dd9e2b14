// The settings of the simulated counter writer: the kernel side's writer of a shared buffer.
#pragma once

#include "beck/classIdentity.h"
#include "beck/tFieldTable.h"
#include "cairn/tPrimitiveSettings.h"
#include "sim/simExport.h"
#include "wold/base/types.h"

namespace nTARNSIM100 {

// A broker class, "nTARNSIM100::tSimulatedCounterWriterSettings", served by a supervisor of
// kSupervisorClassName. Stored form: the framework's part, then every field below in
// declaration order (u64 as u64, i32 as i32, the rest as u32).
class TARN_SIM_EXPORT tSimulatedCounterWriterSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tSimulatedCounterWriterSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tSimulatedCounterWriterSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    static constexpr const char* kClassName = "nTARNSIM100::tSimulatedCounterWriterSettings";
    static constexpr const char* kSupervisorClassName =
        "nTARNSIM100::tSimulatedCounterWriterSupervisor";
    static constexpr u32 kNoPrimitiveID = 0xFFFFFFFFu;

    // The two shared buffer position primitives of this side; checked at build like every
    // primitive reference.
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

    tSimulatedCounterWriterSettings() noexcept = default;
    tSimulatedCounterWriterSettings(const tSimulatedCounterWriterSettings& other) noexcept;
    tSimulatedCounterWriterSettings&
    operator=(const tSimulatedCounterWriterSettings& other) noexcept;
    ~tSimulatedCounterWriterSettings() override;

    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    u32 readPositionPrimitiveID = kNoPrimitiveID;
    u32 writePositionPrimitiveID = kNoPrimitiveID;
    // The element type (tarn/streams/tDataType.h): u8, i8, u16, i16, u32, i32, f32 or f64.
    u32 type = 11;
    // Elements to publish in all; 0: without end, until stopped.
    u64 elementCount = 0;
    // Elements handed to the buffer writer at a time (1 or more).
    u32 chunkElements = 4096;
    // Elements between two publications of the write position (saturated in bytes).
    u32 syncThreshold = 1024;
    // After the last of elementCount elements: a status published to the reader (0: none;
    // otherwise positive, the end of the data, or negative, a failure).
    i32 finalStatus = 0;
};

} // namespace nTARNSIM100
