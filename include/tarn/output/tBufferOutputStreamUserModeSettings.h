// The settings of a user-mode buffered output stream: the common buffer settings plus the
// regeneration, write and updater modes and the sample counter primitive.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iCloneable.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/streams/tBufferStreamUserModeSettings.h"
#include "wold/base/types.h"

#include <string>

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tBufferOutputStreamUserModeSettings". Stored
// form: the common part (tBufferStreamUserModeSettings), then the fields below in declaration
// order, value before flag, each a u32.
class TARN_EXPORT tBufferOutputStreamUserModeSettings : public tBufferStreamUserModeSettings
{
    NBECK_IDENTITY(tBufferOutputStreamUserModeSettings, tBufferStreamUserModeSettings)
    NBECK_CONCRETE_BROKER_CLASS(tBufferOutputStreamUserModeSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    static constexpr const char* kSupervisorClassName =
        "nTARN100::tBufferOutputStreamUserModeSupervisor";

    // The name of the supervisor class that serves these settings. The status is not consulted;
    // only when the string cannot get its memory is it empty, with -50352 in the status.
    virtual std::string getSupervisorClassName(tStatus2& status) const noexcept;
    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tBufferOutputStreamUserModeSettings* cloneSettings(tStatus2& status) const noexcept;

    tBufferOutputStreamUserModeSettings() noexcept;
    tBufferOutputStreamUserModeSettings(const tBufferOutputStreamUserModeSettings& other) noexcept;
    tBufferOutputStreamUserModeSettings&
    operator=(const tBufferOutputStreamUserModeSettings& other) noexcept;
    ~tBufferOutputStreamUserModeSettings() override;

    // settings seen as this class; null and -89000 for settings of another class, null alone when
    // the status already held an error.
    static tBufferOutputStreamUserModeSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    // easyCast, then cloneSettings of the result.
    static tBufferOutputStreamUserModeSettings*
    easyClone(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

    // A new object of this class made through the broker and assigned from this one; null when
    // the status held an error or creation failed, -50352 when the copy lacked memory.
    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Nothing when the status holds an error. Otherwise reads the stored form and takes the
    // values over only when every read succeeded; on failure the object keeps its contents.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // 1 when the common part requires it or regeneration, the updater mode or the sample counter
    // primitive was modified; the other flags do not count. The status is not consulted.
    u32 requiresModifiedLinks(tStatus2& status) const noexcept;

    // The common part's dispatcher, then the sample counter primitive when
    // runtimeSampleCounterPrimitiveID names one (not kNoPrimitiveID).
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

    // 0: the dispatcher is held back by the stream's published write position; non-zero: it may
    // run ahead and take the buffer's earlier contents again.
    u32 allowRegeneration = 0;
    u32 allowRegenerationModified = 1;
    // Non-zero: writing and asking for free space are refused while the stream runs.
    u32 writeBeforeStartOnly = 0;
    u32 writeBeforeStartOnlyModified = 1;
    // 2: a buffer updater proxy created in user mode; 1: the dispatcher itself; else neither.
    u32 bufferUpdaterMode = 0;
    u32 bufferUpdaterModeModified = 1;
    // Stored, copied and persisted, not interpreted.
    u32 reservedValue = 0;
    u32 reservedValueModified = 1;
    // Runtime primitive ID of the primitive that counts generated samples; kNoPrimitiveID: none.
    u32 runtimeSampleCounterPrimitiveID = kNoPrimitiveID;
    u32 runtimeSampleCounterPrimitiveIDModified = 1;
    // The control code that asks the sample counter primitive for its count.
    u32 sampleCounterControlCode = 0;
    u32 sampleCounterControlCodeModified = 1;
    // Bytes that must have been written at the start (updater mode 1 without regeneration).
    u32 minimumBytesBeforeStart = 1;
    u32 minimumBytesBeforeStartModified = 1;

private:
    // Every field, the common part included; false when the dispatcher name lacked memory.
    bool _assignFields(const tBufferOutputStreamUserModeSettings& other) noexcept;
    void _copyOwnFields(const tBufferOutputStreamUserModeSettings& other) noexcept;
};

} // namespace nTARN100
