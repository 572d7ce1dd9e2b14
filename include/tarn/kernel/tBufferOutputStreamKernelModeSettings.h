// The settings of a buffered output stream that runs in the kernel-mode counterpart, in the
// stored form that the counterpart reads.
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

namespace nBECK100 {

class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tBufferOutputStreamKernelModeSettings". The
// fields belong to the kernel-mode supervisor; the library only copies and stores them. Stored
// form: the framework's part, kernelParameter0, kernelParameter1 (u32), kernelParameterName
// (string), kernelParameter2 (u32).
class TARN_EXPORT tBufferOutputStreamKernelModeSettings : public ::nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tBufferOutputStreamKernelModeSettings, ::nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tBufferOutputStreamKernelModeSettings)

public:
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    static constexpr const char* kSupervisorClassName =
        "nTARN100::tBufferOutputStreamKernelModeSupervisor";

    // The name of the kernel-side supervisor class, a new string on every call. The status is
    // not consulted; only when the string cannot get its memory is it empty, with -50352.
    virtual std::string getSupervisorClassName(tStatus2& status) const noexcept;
    // A clone seen as this class: null when the status held an error or the clone failed.
    virtual tBufferOutputStreamKernelModeSettings* cloneSettings(tStatus2& status) const noexcept;

    tBufferOutputStreamKernelModeSettings() noexcept;
    // Without memory for the name, a copy has an empty name (clone reports it).
    tBufferOutputStreamKernelModeSettings(
        const tBufferOutputStreamKernelModeSettings& other) noexcept;
    tBufferOutputStreamKernelModeSettings&
    operator=(const tBufferOutputStreamKernelModeSettings& other) noexcept;
    ~tBufferOutputStreamKernelModeSettings() override;

    // settings seen as this class; null and -89000 for settings of another class, null alone when
    // the status already held an error.
    static tBufferOutputStreamKernelModeSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;
    // easyCast, then cloneSettings of the result.
    static tBufferOutputStreamKernelModeSettings*
    easyClone(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

    // A new object of this class made through the broker and assigned from this one; null when
    // the status held an error or creation failed, -50352 when the copy lacked memory.
    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Nothing when the status holds an error. Otherwise reads the stored form and takes the
    // values over only when every read succeeded; on failure the object keeps its contents.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

    u32 kernelParameter0 = 0;
    u32 kernelParameter1 = 0;
    std::string kernelParameterName;
    u32 kernelParameter2 = 0;

private:
    // Every field and the framework's part; false when the name lacked memory (it is then
    // empty).
    bool _assignFields(const tBufferOutputStreamKernelModeSettings& other) noexcept;
};

} // namespace nTARN100
