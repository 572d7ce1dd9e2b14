// The settings of a user-mode buffered input stream: the common buffer settings plus the
// acquisition's timing, record geometry, overwrite and updater modes.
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

// A broker class, created by its name "nTARN100::tBufferInputStreamUserModeSettings". Stored
// form: the common part (tBufferStreamUserModeSettings), then the fields below in declaration
// order, value before flag.
class TARN_EXPORT tBufferInputStreamUserModeSettings : public tBufferStreamUserModeSettings
{
    NBECK_IDENTITY(tBufferInputStreamUserModeSettings, tBufferStreamUserModeSettings)
    NBECK_CONCRETE_BROKER_CLASS(tBufferInputStreamUserModeSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    static constexpr const char* kSupervisorClassName =
        "nTARN100::tBufferInputStreamUserModeSupervisor";

    // The name of the supervisor class that serves these settings. The status is not consulted;
    // only when the string cannot get its memory is it empty, with -50352 in the status.
    virtual std::string getSupervisorClassName(tStatus2& status) const noexcept;
    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tBufferInputStreamUserModeSettings* cloneSettings(tStatus2& status) const noexcept;

    tBufferInputStreamUserModeSettings() noexcept;
    tBufferInputStreamUserModeSettings(const tBufferInputStreamUserModeSettings& other) noexcept;
    tBufferInputStreamUserModeSettings&
    operator=(const tBufferInputStreamUserModeSettings& other) noexcept;
    ~tBufferInputStreamUserModeSettings() override;

    // settings seen as this class; null and -89000 for settings of another class, null alone when
    // the status already held an error.
    static tBufferInputStreamUserModeSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    // easyCast, then cloneSettings of the result.
    static tBufferInputStreamUserModeSettings*
    easyClone(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

    // A new object of this class made through the broker and assigned from this one; null when
    // the status held an error or creation failed, -50352 when the copy lacked memory.
    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Issues every read of the stored form, whatever the status holds, and takes the values over
    // only when all of them succeeded; otherwise the object keeps its previous contents.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // 1 when the common part requires it or the overwrite or updater mode was modified; the
    // timing and record fields do not count. The status is not consulted.
    u32 requiresModifiedLinks(tStatus2& status) const noexcept;

    // No function in user mode; a non-zero value is refused when the supervisor is deployed.
    u32 reservedOption = 0;
    u32 reservedOptionModified = 1;
    // Non-zero: continuous acquisition, without finite record or reference trigger.
    u32 continuous = 0;
    u32 continuousModified = 1;
    // Non-zero: the producer may overwrite unread samples, and the reader detects that it was
    // lapped.
    u32 overwriteMode = 0;
    u32 overwriteModeModified = 1;
    // 2: a buffer updater proxy created in user mode; 1: the dispatcher itself; else neither.
    u32 bufferUpdaterMode = 0;
    u32 bufferUpdaterModeModified = 1;
    // Samples per second; 0 gives a sample period of 0.
    f64 sampleRate = 0.0;
    u32 sampleRateModified = 1;
    // Samples of a finite acquisition, pretrigger and post-trigger together.
    u64 sampleCount = 0;
    u32 sampleCountModified = 1;
    // Samples before the reference trigger; non-zero (without continuous) means there is one.
    u32 pretriggerSampleCount = 0;
    u32 pretriggerSampleCountModified = 1;

private:
    // Every field, the common part included; false when the dispatcher name lacked memory.
    bool _assignFields(const tBufferInputStreamUserModeSettings& other) noexcept;
    void _copyOwnFields(const tBufferInputStreamUserModeSettings& other) noexcept;
};

} // namespace nTARN100
