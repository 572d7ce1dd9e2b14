// The recording primitive and the other test classes of the task runtime's tests.
#include "tRecordingPrimitive.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tBrokerFactory.h"
#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "cairn/runtimeClasses.h"
#include "wold/sync/syncObjects.h"

#include <gtest/gtest.h>

namespace nGILL100Test {

using nGILL100::tTaskFailure;

namespace {

// Guards logTokens, the one log of the process, because a blocked control and the cancel that ends
// it run on different threads. clear, add and joined all hold it for their whole work.
std::mutex logMutex;
std::vector<std::string> logTokens;

constexpr u32 kBlockBoundMilliseconds = 60000;

iSync* openEvent()
{
    tSyncParameters parameters;
    parameters.words[0] = 2; // auto-reset event
    // Null when memory is short; the blocking control then reports that instead of waiting.
    return syncOpen(parameters, nullptr);
}

// Clones a settings object the way every settings class does: a new instance of its own class
// through the broker, then assignment.
template <class T>
nBECK100::iCloneable* cloneThroughBroker(const T& self, i32& status)
{
    if (status < 0)
        return nullptr;
    nBECK100::tObject* object = T::staticGetClass(status).newInstance(status);
    T* copy = nBECK100::identityCast<T>(object);
    if (copy == nullptr)
        return nullptr;
    *copy = self;
    return copy;
}

class tRegistrationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerTestClasses(); }
    void TearDown() override
    {
        tRecordingSettings::___myClassImplementation.destroy();
        tRecordingSupervisor::___myClassImplementation.destroy();
        tForeignObject::___myClassImplementation.destroy();
        nGILL100::unregisterRuntimeClasses();
    }
};

// Runs while static objects are initialized, so gtest knows the environment before the first test.
// gtest takes ownership of it, and nothing reads the variable.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new tRegistrationEnvironment);

} // namespace

void registerTestClasses()
{
    ASSERT_EQ(nBECK100::registerConcreteClass<tRecordingSettings>(kRecordingSettingsName), 0);
    ASSERT_EQ(nBECK100::registerConcreteClass<tRecordingSupervisor>(kRecordingSupervisorName), 0);
    ASSERT_EQ(nBECK100::registerConcreteClass<tForeignObject>(kForeignObjectName), 0);
    ASSERT_EQ(nGILL100::registerRuntimeClasses(), 0);
}

void tCallLog::clear()
{
    std::lock_guard<std::mutex> guard(logMutex);
    logTokens.clear();
}

void tCallLog::add(const std::string& token) noexcept
{
    std::lock_guard<std::mutex> guard(logMutex);
    try {
        logTokens.push_back(token);
    } catch (...) {
        // Only the out-of-memory tests get here; they do not look at the log.
    }
}

std::string tCallLog::joined()
{
    std::lock_guard<std::mutex> guard(logMutex);
    std::string text;
    for (const std::string& token : logTokens)
        text += (text.empty() ? "" : " ") + token;
    return text;
}

// Settings.

NBECK_DEFINE_BROKER_CLASS(tRecordingSettings);
// Goes up in the three constructors and down in the destructor. A living tRecordingSupervisor
// holds settings of its own and therefore counts here too: one supervisor and one separate
// settings object give 2.
std::atomic<i32> tRecordingSettings::liveCount{0};

tRecordingSettings::tRecordingSettings() noexcept
{
    ++liveCount;
}

u32 tRecordingSettings::getPrimitiveReferenceCount() const noexcept
{
    return partnerID != kNoPartner ? 1u : 0u;
}

// Index 0 is the one valid index, and only with a partner set, in step with
// getPrimitiveReferenceCount. On false both outputs keep their old values.
bool tRecordingSettings::getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                                               const char*& settingName) const noexcept
{
    if (index != 0 || partnerID == kNoPartner)
        return false;
    runtimePrimitiveID = partnerID;
    settingName = "partnerID";
    return true;
}

tRecordingSettings::tRecordingSettings(u32 runtimeID, u32 partner) noexcept : partnerID(partner)
{
    ++liveCount;
    setRuntimePrimitiveID(runtimeID);
}

// The virtual bases are named because the most derived class constructs them; left out, they would
// be default-constructed instead of copied. A field added to the class must also be added here, in
// the assignment, and in writeExternal and readExternal.
tRecordingSettings::tRecordingSettings(const tRecordingSettings& other) noexcept
    : nBECK100::tObject(other), nBECK100::iCloneable(other), nBECK100::iExternalizable(other),
      nBECK100::iCloneableExternalizable(other), nGILL100::iPrimitiveSettings(other),
      nGILL100::tPrimitiveSettings(other), failStep(other.failStep), failCode(other.failCode),
      partnerID(other.partnerID)
{
    ++liveCount;
}

tRecordingSettings& tRecordingSettings::operator=(const tRecordingSettings& other) noexcept
{
    tPrimitiveSettings::operator=(other);
    failStep = other.failStep;
    failCode = other.failCode;
    partnerID = other.partnerID;
    return *this;
}

tRecordingSettings::~tRecordingSettings()
{
    --liveCount;
}

nBECK100::iCloneable* tRecordingSettings::clone(i32& status) const
{
    return cloneThroughBroker(*this, status);
}

void tRecordingSettings::writeExternal(nBECK100::iObjectWriter& writer, i32& status) const
{
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(failStep, status);
    writer.writeI32(failCode, status);
    writer.writeU32(partnerID, status);
}

// Reads in the order writeExternal writes: base part, failStep, failCode, partnerID. The fields
// are assigned without a look at status, so their values count only if it is still good
// afterwards.
void tRecordingSettings::readExternal(nBECK100::iObjectReader& reader, i32& status)
{
    tPrimitiveSettings::readExternal(reader, status);
    failStep = static_cast<tTaskFailure::tStep>(reader.readU32(status));
    failCode = reader.readI32(status);
    partnerID = reader.readU32(status);
}

// Supervisor.

NBECK_DEFINE_BROKER_CLASS(tRecordingSupervisor);
std::atomic<i32> tRecordingSupervisor::liveCount{0};

// A constructor has no status to report through, so an event that failed to open stays null, and
// control, requestCancel and the destructor test for that.
tRecordingSupervisor::tRecordingSupervisor() noexcept
    : _cancelled(openEvent()), _blocked(openEvent())
{
    ++liveCount;
}

tRecordingSupervisor::~tRecordingSupervisor()
{
    try {
        tCallLog::add("x" + std::to_string(getID()));
    } catch (...) {
        // As in tCallLog::add.
    }
    if (_cancelled != nullptr)
        syncClose(_cancelled, nullptr);
    if (_blocked != nullptr)
        syncClose(_blocked, nullptr);
    --liveCount;
}

// Logs first, then raises, so a failing call leaves its token too. With ID 4, failStep kStepLink
// and failCode -7, deploy logs "d4", and link logs "l4!" and raises -7.
void tRecordingSupervisor::_record(const char* call, tTaskFailure::tStep step, tStatus2& status)
{
    const bool fail = _settings.failStep == step && step != tTaskFailure::kStepNone;
    try {
        tCallLog::add(call + std::to_string(getID()) + (fail ? "!" : ""));
    } catch (...) {
        // As in tCallLog::add.
    }
    if (fail)
        status.raiseCode(_settings.failCode);
}

void tRecordingSupervisor::initialize(const nGILL100::iPrimitiveSettings& settings,
                                      nGILL100::iRuntimeFacade* facade, tStatus2& status)
{
    if (status.isFatal())
        return;
    const auto* own = nBECK100::identityCast<tRecordingSettings>(&settings);
    if (own == nullptr) {
        status.raiseCode(-89000);
        return;
    }
    // Must come before _record, which takes the ID and the failing step from _settings. Being a
    // copy, it is unaffected by later changes to the caller's object.
    _settings = *own;
    _facade = facade;
    _record("i", tTaskFailure::kStepInitialize, status);
}

void tRecordingSupervisor::deploy(const nGILL100::iPrimitiveSettings& /*settings*/,
                                  tStatus2& status)
{
    if (status.isNotFatal())
        _record("d", tTaskFailure::kStepDeploy, status);
}

void tRecordingSupervisor::link(nGILL100::iPrimitiveSupervisorMap& map, tStatus2& status)
{
    if (status.isFatal())
        return;
    _record("l", tTaskFailure::kStepLink, status);
    if (status.isFatal() || _settings.partnerID == kNoPartner)
        return;
    nGILL100::iPrimitiveSupervisor* partner = map.getSupervisor(_settings.partnerID, status);
    // A partner that is no tRecordingSupervisor is refused with -89000. The pointer is borrowed:
    // unlink clears it and the destructor does not touch it.
    _partner = nBECK100::identityCast<tRecordingSupervisor>(partner);
    if (_partner == nullptr)
        status.raiseCode(-89000);
}

// With a fatal status nothing is logged, so a token missing from the log shows that the call was
// skipped or came in with an error.
void tRecordingSupervisor::reserveResource(tStatus2& status)
{
    if (status.isNotFatal())
        _record("r", tTaskFailure::kStepReserveResource, status);
}

void tRecordingSupervisor::linkResource(tStatus2& status)
{
    if (status.isNotFatal())
        _record("L", tTaskFailure::kStepLinkResource, status);
}

void tRecordingSupervisor::unlinkResource(tStatus2& status)
{
    if (status.isNotFatal())
        _record("U", tTaskFailure::kStepUnlinkResource, status);
}

void tRecordingSupervisor::releaseResource(tStatus2& status)
{
    if (status.isNotFatal())
        _record("R", tTaskFailure::kStepReleaseResource, status);
}

void tRecordingSupervisor::unlink(tStatus2& status)
{
    if (status.isFatal())
        return;
    // Cleared before the call is recorded, so the partner is gone even when unlink is the step set
    // to fail.
    _partner = nullptr;
    _record("u", tTaskFailure::kStepUnlink, status);
}

void tRecordingSupervisor::control(u32 code, nGILL100::iControlParameterBlock* in,
                                   nGILL100::iControlParameterBlock* out, tStatus2& status)
{
    if (status.isFatal())
        return;
    try {
        // Built here and not in _record because the code is part of the token: control 101 on ID 3
        // gives "c3=101". No "!" is added when the configured failure follows.
        tCallLog::add("c" + std::to_string(getID()) + "=" + std::to_string(code));
    } catch (...) {
        // As in tCallLog::add.
    }
    if (_settings.failStep == tTaskFailure::kStepControl) {
        status.raiseCode(_settings.failCode);
        return;
    }
    // For ID 3 an input of 5 comes back as 8. Without both blocks the echo does nothing and raises
    // nothing.
    if (code == kControlEcho && in != nullptr && out != nullptr) {
        const u32 value = in->readU32(status);
        out->writeU32(value + getID(), status);
    } else if (code == kControlBlockUntilCancel && (_blocked == nullptr || _cancelled == nullptr)) {
        status.raiseCode(-50352);
    } else if (code == kControlBlockUntilCancel) {
        i32 waitCode = 0;
        // Signalled just before the wait. A cancel that arrives in between is not lost, because
        // the auto-reset event stays signalled until a wait takes it.
        _blocked->signal(&waitCode);
        // A result of 1 means the cancel came and gives -88710. Otherwise a negative wait code is
        // passed on, and a wait that ended without one gives -200284, so a blocking control does
        // not end in success.
        if (_cancelled->wait(kBlockBoundMilliseconds, &waitCode) == 1)
            status.raiseCode(-88710);
        else
            status.raiseCode(waitCode < 0 ? waitCode : -200284);
    }
}

void tRecordingSupervisor::requestCancel(tStatus2& status)
{
    if (status.isFatal())
        return;
    _record("q", tTaskFailure::kStepRequestCancel, status);
    // Done even when _record has just raised the configured failure, so a blocked control is still
    // released.
    if (_cancelled != nullptr)
        _cancelled->signal(nullptr);
}

void tRecordingSupervisor::commitCancel(tStatus2& status)
{
    if (status.isNotFatal())
        _record("k", tTaskFailure::kStepCommitCancel, status);
}

// Foreign object.

NBECK_DEFINE_BROKER_CLASS(tForeignObject);
std::atomic<i32> tForeignObject::liveCount{0};

nBECK100::iCloneable* tForeignObject::clone(i32& status) const
{
    return cloneThroughBroker(*this, status);
}

void tForeignObject::writeExternal(nBECK100::iObjectWriter& writer, i32& status) const
{
    writer.writeU32(7, status);
}

void tForeignObject::readExternal(nBECK100::iObjectReader& reader, i32& status)
{
    reader.readU32(status);
}

// Miscloned settings.

NBECK_DEFINE_IDENTITY(tMisclonedSettings);

// The prototype dies on return, but the object handed out is a separate tForeignObject made
// through the broker.
nBECK100::iCloneable* tMisclonedSettings::clone(i32& status) const
{
    tForeignObject prototype;
    return prototype.clone(status);
}

} // namespace nGILL100Test
