// A primitive for tests of the task runtime: settings that say where to fail, and a supervisor
// that records every call it gets in one shared call log.
#pragma once

#include "beck/classIdentity.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/tPrimitiveSettings.h"
#include "cairn/tTask.h"
#include "wold/sync/iSync.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace nGILL100Test {

// Class names under which the test registers its classes.
inline constexpr const char* kRecordingSettingsName = "nGILL100Test::tRecordingSettings";
inline constexpr const char* kRecordingSupervisorName = "nGILL100Test::tRecordingSupervisor";
inline constexpr const char* kForeignObjectName = "nGILL100Test::tForeignObject";

// Control codes that the recording supervisor acts on; all others are only recorded.
inline constexpr u32 kControlBlockUntilCancel = 100; // waits (60 s at most) until requestCancel
inline constexpr u32 kControlEcho = 101; // reads a u32 from in, writes it plus its ID to out
inline constexpr u32 kNoPartner = 0xFFFFFFFF;

// The calls of every recording supervisor, in the order they happened, as tokens "<call><id>"
// with "!" appended when the call raised the configured code. Calls: i initialize, d deploy,
// l link, r reserveResource, L linkResource, U unlinkResource, R releaseResource, u unlink,
// x destruction, q requestCancel, k commitCancel, c control (token "c<id>=<code>").
class tCallLog
{
public:
    static void clear();
    static void add(const std::string& token) noexcept;
    // The tokens joined by single spaces.
    static std::string joined();
};

class tRecordingSettings : public nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tRecordingSettings, nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tRecordingSettings)

public:
    tRecordingSettings() noexcept;
    tRecordingSettings(u32 runtimeID, u32 partnerID = kNoPartner) noexcept;
    tRecordingSettings(const tRecordingSettings& other) noexcept;
    tRecordingSettings& operator=(const tRecordingSettings& other) noexcept;
    ~tRecordingSettings() override;

    nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(nBECK100::iObjectReader& reader, i32& status) override;
    // The partner, unless partnerID is kNoPartner.
    u32 getPrimitiveReferenceCount() const noexcept override;
    bool getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                               const char*& settingName) const noexcept override;

    // The supervisor raises failCode in failStep (nothing for kStepNone).
    nGILL100::tTaskFailure::tStep failStep = nGILL100::tTaskFailure::kStepNone;
    i32 failCode = 0;
    // The primitive whose supervisor this one looks up at link.
    u32 partnerID = kNoPartner;

    static std::atomic<i32> liveCount;
};

class tRecordingSupervisor : public nGILL100::iPrimitiveSupervisor
{
    NBECK_IDENTITY(tRecordingSupervisor, nGILL100::iPrimitiveSupervisor)
    NBECK_CONCRETE_BROKER_CLASS(tRecordingSupervisor)

public:
    tRecordingSupervisor() noexcept;
    ~tRecordingSupervisor() override;

    void initialize(const nGILL100::iPrimitiveSettings& settings, nGILL100::iRuntimeFacade* facade,
                    tStatus2& status) override;
    void deploy(const nGILL100::iPrimitiveSettings& settings, tStatus2& status) override;
    void link(nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status) override;
    void reserveResource(tStatus2& status) override;
    void linkResource(tStatus2& status) override;
    void unlinkResource(tStatus2& status) override;
    void releaseResource(tStatus2& status) override;
    void unlink(tStatus2& status) override;
    void control(u32 code, nGILL100::iControlParameterBlock* in,
                 nGILL100::iControlParameterBlock* out, tStatus2& status) override;
    void requestCancel(tStatus2& status) override;
    void commitCancel(tStatus2& status) override;

    u32 getID() const noexcept { return _settings.getRuntimePrimitiveID(); }
    tRecordingSupervisor* getPartner() const noexcept { return _partner; }
    nGILL100::iRuntimeFacade* getFacade() const noexcept { return _facade; }
    // Signalled when a control kControlBlockUntilCancel has begun to wait.
    iSync* getBlockedEvent() const noexcept { return _blocked; }

    static std::atomic<i32> liveCount;

private:
    // Records the call; raises the configured code when step is the configured one.
    void _record(const char* call, nGILL100::tTaskFailure::tStep step, tStatus2& status);

    tRecordingSettings _settings;
    nGILL100::iRuntimeFacade* _facade = nullptr;
    tRecordingSupervisor* _partner = nullptr;
    iSync* _cancelled = nullptr; // auto-reset events
    iSync* _blocked = nullptr;
};

// A broker object that can be stored and cloned but is no primitive settings.
class tForeignObject : public virtual nBECK100::iCloneableExternalizable
{
    NBECK_IDENTITY(tForeignObject, nBECK100::iCloneableExternalizable)
    NBECK_CONCRETE_BROKER_CLASS(tForeignObject)

public:
    tForeignObject() noexcept { ++liveCount; }
    tForeignObject(const tForeignObject& other) noexcept
        : nBECK100::tObject(other), nBECK100::iCloneable(other), nBECK100::iExternalizable(other),
          nBECK100::iCloneableExternalizable(other)
    {
        ++liveCount;
    }
    tForeignObject& operator=(const tForeignObject&) noexcept { return *this; }
    ~tForeignObject() override { --liveCount; }
    nBECK100::iCloneable* clone(i32& status) const override;
    void writeExternal(nBECK100::iObjectWriter& writer, i32& status) const override;
    void readExternal(nBECK100::iObjectReader& reader, i32& status) override;

    static std::atomic<i32> liveCount;
};

// Settings whose clone is of a foreign class, as a broken settings class would make it.
class tMisclonedSettings : public nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tMisclonedSettings, nGILL100::tPrimitiveSettings)

public:
    nBECK100::iCloneable* clone(i32& status) const override;
};

// Registers the test classes (and the runtime's own) for the whole test program.
void registerTestClasses();

} // namespace nGILL100Test
