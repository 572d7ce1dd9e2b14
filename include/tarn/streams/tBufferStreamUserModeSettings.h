// The common settings of user-mode buffered streams: buffer geometry, the dispatcher that fills
// or drains the buffer, and the values passed through to it.
#pragma once

#include "beck/tFieldTable.h"
#include "cairn/tPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

#include <string>

namespace nBECK100 {

class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nTARN100 {

// Never created alone: the input and output stream settings derive from it. Every value is
// followed by its modified flag; a new object has every flag set, so that a first deployment
// applies everything. The library only copies, stores and tests the flags (zero or non-zero);
// whoever fills the settings decides when to set or clear them. Values are not validated here.
class TARN_EXPORT tBufferStreamUserModeSettings : public ::nGILL100::tPrimitiveSettings
{
public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    static constexpr u32 kNoPrimitiveID = 0xFFFFFFFFu;

    tBufferStreamUserModeSettings() noexcept;
    // Without memory for the dispatcher name, a copy has an empty name (a copy has no status to
    // report in; clone reports it).
    tBufferStreamUserModeSettings(const tBufferStreamUserModeSettings& other) noexcept;
    tBufferStreamUserModeSettings& operator=(const tBufferStreamUserModeSettings& other) noexcept;
    ~tBufferStreamUserModeSettings() override;

    // The framework's part, then every field of this class in declaration order, value before
    // flag.
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // The same order. Every read is issued whatever the status holds, and each value is stored as
    // the reader returns it: the derived classes read into a fresh object and take it over only
    // when every read succeeded.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    // 1 when any modified flag of this class is set: the links and the buffer must be rebuilt.
    // The status is not consulted.
    u32 requiresModifiedLinks(tStatus2& status) const noexcept;

    // The dispatcher, when runtimeDispatcherPrimitiveID names one (not kNoPrimitiveID).
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

    // Runtime primitive ID of the supervisor that fills (input) or drains (output) the buffer;
    // kNoPrimitiveID means none.
    u32 runtimeDispatcherPrimitiveID = kNoPrimitiveID;
    u32 runtimeDispatcherPrimitiveIDModified = 1;
    // Sample records in the circular buffer.
    u32 bufferSizeInSamples = 0;
    u32 bufferSizeInSamplesModified = 1;
    // Bytes of one sample record (one sample of every channel).
    u32 sampleSizeInBytes = 0;
    u32 sampleSizeInBytesModified = 1;
    // The kernel-side dispatcher that a buffer updater proxy addresses.
    std::string dispatcherName;
    u32 dispatcherNameModified = 1;
    // Non-zero: the two arguments below reach the dispatcher; zero: 0 and 0 are passed instead.
    u32 dispatcherArgumentsEnabled = 1;
    u32 dispatcherArgumentsEnabledModified = 1;
    // Passed through unchanged to the dispatcher in the buffer description.
    u32 dispatcherArgument0 = 1;
    u32 dispatcherArgument0Modified = 1;
    u32 dispatcherArgument1 = 1;
    u32 dispatcherArgument1Modified = 1;

protected:
    // Copies the framework's part and every field of this class; false when the dispatcher name
    // could not get its memory (the name is then empty).
    bool _assignFields(const tBufferStreamUserModeSettings& other) noexcept;
    // Takes over the framework's part and the fields of this class from stored, a fresh object
    // that was read from a stream. Cannot fail: the name is exchanged, not copied.
    void _adoptFields(tBufferStreamUserModeSettings& stored) noexcept;
};

} // namespace nTARN100
