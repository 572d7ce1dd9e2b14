// The settings of a stream reached through the kernel-mode counterpart: the name of the
// kernel-side dispatcher and the kernel-mode stream it serves.
#pragma once

#include "beck/classIdentity.h"
#include "beck/iCloneable.h"
#include "beck/tFieldTable.h"
#include "cairn/iPrimitiveSettings.h"
#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "wold/base/types.h"

#include <string>

namespace nBECK100 {

class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nTARN100 {

// A broker class, created by its name "nTARN100::tUserKernelProxyPrimitiveSettings". One object
// configures both ends of a proxied stream: the client's proxy supervisor opens the dispatcher
// named dispatcherName, and the kernel side's dispatcher supervisor registers under that name and
// serves the kernel-mode stream runtimeLinkedStreamPrimitiveID. That ID names a primitive of the
// kernel task, not of the client's, so it is not reported as a primitive reference.
//
// Stored form, no version word and no base part: u32 runtimePrimitiveID, u32
// runtimeLinkedStreamPrimitiveID, string dispatcherName.
//
// The embedded status (getStatus) collects what a copy could not take over: -50352 when the name
// lacked memory. clone reports it.
class TARN_EXPORT tUserKernelProxyPrimitiveSettings : public virtual ::nGILL100::iPrimitiveSettings
{
    NBECK_IDENTITY(tUserKernelProxyPrimitiveSettings, ::nGILL100::iPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tUserKernelProxyPrimitiveSettings)

public:
    // An ID that names no primitive.
    static constexpr u32 kNoPrimitiveID = 0xFFFFFFFF;
    static constexpr const char* kInputStreamProxySupervisorClassName =
        "nTARN100::tInputStreamProxyPrimitiveSupervisor";
    static constexpr const char* kInputStreamDispatcherSupervisorClassName =
        "nTARN100::tInputStreamDispatcherPrimitiveSupervisor";
    static constexpr const char* kOutputStreamProxySupervisorClassName =
        "nTARN100::tOutputStreamProxyPrimitiveSupervisor";
    static constexpr const char* kOutputStreamDispatcherSupervisorClassName =
        "nTARN100::tOutputStreamDispatcherPrimitiveSupervisor";
    // The names and kinds of the stored fields (tFieldTable.h).
    static const ::nBECK100::tFieldTable kFieldTable;

    tUserKernelProxyPrimitiveSettings() noexcept;
    // The name and both IDs; the copy's embedded status starts at success (-50352 there when the
    // name lacked memory).
    tUserKernelProxyPrimitiveSettings(const tUserKernelProxyPrimitiveSettings& other) noexcept;
    // Keeps the defaults when the status holds an error; -50352 when the name lacked memory.
    tUserKernelProxyPrimitiveSettings(u32 runtimePrimitiveID, u32 runtimeLinkedStreamPrimitiveID,
                                      const std::string& dispatcherName, tStatus2& status) noexcept;
    // The name and both IDs; the embedded status is left alone (-50352 added to it when the name
    // lacked memory).
    tUserKernelProxyPrimitiveSettings&
    operator=(const tUserKernelProxyPrimitiveSettings& other) noexcept;
    ~tUserKernelProxyPrimitiveSettings() override;

    void setRuntimePrimitiveID(u32 runtimePrimitiveID) noexcept override;
    u32 getRuntimePrimitiveID() const noexcept override;

    // Setters store only when the status holds no error; getters ignore the status.
    virtual void setDispatcherName(const std::string& dispatcherName, tStatus2& status) noexcept;
    virtual const std::string& getDispatcherName(tStatus2& status) const noexcept;
    virtual void setRuntimeLinkedStreamPrimitiveID(u32 runtimeLinkedStreamPrimitiveID,
                                                   tStatus2& status) noexcept;
    virtual u32 getRuntimeLinkedStreamPrimitiveID(tStatus2& status) const noexcept;
    void setRuntimePrimitiveID(u32 runtimePrimitiveID, tStatus2& status) noexcept;
    u32 getRuntimePrimitiveID(tStatus2& status) const noexcept;

    const tStatus2& getStatus() const noexcept { return _status; }
    // Resets the embedded status to success when the given status holds no error.
    void clearStatus(tStatus2& status) noexcept;

    // The supervisor classes that these settings configure, each a string built once per
    // process; an empty string with -50352 when it cannot get its memory.
    static const std::string&
    getInputStreamProxyPrimitiveSupervisorClassName(tStatus2& status) noexcept;
    static const std::string&
    getInputStreamDispatcherPrimitiveSupervisorClassName(tStatus2& status) noexcept;
    static const std::string&
    getOutputStreamProxyPrimitiveSupervisorClassName(tStatus2& status) noexcept;
    static const std::string&
    getOutputStreamDispatcherPrimitiveSupervisorClassName(tStatus2& status) noexcept;

    // settings seen as this class; null and -89000 for settings of another class, null alone when
    // the status already held an error.
    static tUserKernelProxyPrimitiveSettings*
    easyCast(const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept;

    // A new object of this class made through the broker and assigned from this one, its
    // embedded status merged into status; null when the status held an error, creation failed
    // (-89000 when the broker made another class) or the copy lacked memory (-50352).
    ::nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const override;
    // Nothing when the status holds an error. The object takes the stored values over only when
    // every read succeeded, and keeps its contents otherwise.
    void readExternal(::nBECK100::iObjectReader& reader, i32& status) override;

private:
    // The name and both IDs; -50352 into the embedded status when the name lacked memory (it is
    // then empty).
    void _assignFields(const tUserKernelProxyPrimitiveSettings& other) noexcept;

    std::string _dispatcherName;
    u32 _runtimePrimitiveID = kNoPrimitiveID;
    u32 _runtimeLinkedStreamPrimitiveID = kNoPrimitiveID;
    tStatus2 _status;
};

} // namespace nTARN100
