// The task runtime: builds a task's supervisors from its settings and drives their lifecycle.
#include "cairn/tTask.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tObject.h"
#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/runtimeStatus.h"
#include "moss/statusEntryNames.h"
#include "scar/tGenericStatusDescription.h"
#include "wold/time/tVirtualClock.h"

#include <cstdio>
#include <cstring>

namespace nGILL100 {

namespace {

// The class named by invalid parameters that concern the task itself.
constexpr const char* kTaskClassName = "nGILL100::tTask";

using ::nBECK100::tClass;
using ::nBECK100::tObject;

// The build steps after creation, in the order they run.
constexpr tTaskFailure::tStep kBuildSteps[] = {
    tTaskFailure::kStepInitialize,      tTaskFailure::kStepDeploy,       tTaskFailure::kStepLink,
    tTaskFailure::kStepReserveResource, tTaskFailure::kStepLinkResource,
};

// Deletes a broker object through the class it reports, or directly when it reports none (an
// object constructed in code whose class does not record itself).
void deleteObject(tObject* object) noexcept
{
    if (object == nullptr)
        return;
    // The code only serves the broker calls; a failure to delete is not passed on to the caller.
    i32 code = 0;
    const tClass objectClass = object->getClass(code);
    if (objectClass.isEmpty())
        delete object;
    else
        objectClass.deleteInstance(object, code);
}

// Null stands both for no object and for an object of another class. Callers turn it into
// kStatusWrongClass unless an earlier error already explains it.
iPrimitiveSettings* asSettings(tObject* object) noexcept
{
    if (object == nullptr)
        return nullptr;
    return nBECK100::identityCast<iPrimitiveSettings>(object);
}

} // namespace

// The switch has no default, so compilers can warn about a step added without a name; a value
// outside the enumeration ends at "unknown".
const char* tTaskFailure::getStepName(tStep step) noexcept
{
    switch (step) {
    case kStepNone:
        return "none";
    case kStepEnter:
        return "enter";
    case kStepCreate:
        return "create";
    case kStepInitialize:
        return "initialize";
    case kStepDeploy:
        return "deploy";
    case kStepLink:
        return "link";
    case kStepReserveResource:
        return "reserveResource";
    case kStepLinkResource:
        return "linkResource";
    case kStepControl:
        return "control";
    case kStepRequestCancel:
        return "requestCancel";
    case kStepCommitCancel:
        return "commitCancel";
    case kStepUnlinkResource:
        return "unlinkResource";
    case kStepReleaseResource:
        return "releaseResource";
    case kStepUnlink:
        return "unlink";
    case kStepDestroy:
        return "destroy";
    case kStepCheckReferences:
        return "checkReferences";
    }
    return "unknown";
}

// Chooses the wording by what the failure concerns: nothing, the task as a whole, a missing
// partner, or one primitive. snprintf cuts the text to capacity and terminates it, so a capacity
// of 1 gives an empty string.
void tTaskFailure::format(char* text, u32 capacity) const noexcept
{
    if (text == nullptr || capacity == 0)
        return;
    if (!isFailure()) {
        std::snprintf(text, capacity, "no failure");
    } else if (primitiveIndex == kNoPrimitive) {
        std::snprintf(text, capacity, "%s failed with %d", getStepName(), code);
    } else if (step == kStepCheckReferences) {
        std::snprintf(text, capacity,
                      "primitive %u (ID %u, %s) names ID %u in %s, but no primitive of the task "
                      "has that ID (%d)",
                      primitiveIndex, runtimePrimitiveID, supervisorClassName,
                      referencedPrimitiveID, referenceName, code);
    } else {
        std::snprintf(text, capacity, "%s failed on primitive %u (ID %u, %s) with %d",
                      getStepName(), primitiveIndex, runtimePrimitiveID, supervisorClassName, code);
    }
}

// A lock that cannot be opened is reported in status, yet the task is constructed all the same; a
// later build is then refused when it tries to enter the facade.
tTask::tTask(tStatus2& status) noexcept : _facade(status) {}

tTask::~tTask()
{
    // teardown returns at once on a fatal status, so it gets a fresh one. Its errors end here, as
    // a destructor has no caller to report to.
    tStatus2 local;
    teardown(local);
    // Settings go after the supervisors, which were handed references to them in initialize and
    // deploy.
    for (tPrimitive& primitive : _primitives)
        _deleteSettings(primitive.settings);
}

void tTask::_deleteSettings(iPrimitiveSettings* settings) noexcept
{
    if (settings != nullptr)
        deleteObject(settings);
}

// Relies on each listed primitive having settings; addPrimitive and readPrimitives append none
// without them.
bool tTask::_hasRuntimePrimitiveID(u32 runtimePrimitiveID) const noexcept
{
    for (const tPrimitive& primitive : _primitives)
        if (primitive.settings->getRuntimePrimitiveID() == runtimePrimitiveID)
            return true;
    return false;
}

// Stores a clone, so the caller keeps its own settings object and may change or destroy it
// afterwards. The list owns the clone until the task is destroyed. A call that fails leaves the
// list as it was.
void tTask::addPrimitive(const iPrimitiveSettings& settings, const char* supervisorClassName,
                         tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // While the task is built, a cancel on another thread may walk the list without holding the
    // facade, and growing the vector could move the entries under it.
    if (_built) {
        NGILL_RAISE_INVALID(status, kTaskClassName, nullptr);
        return;
    }
    if (supervisorClassName == nullptr || supervisorClassName[0] == '\0') {
        NGILL_RAISE_INVALID(status, kTaskClassName, "supervisorClassName");
        return;
    }
    // The ID is the key for the map, for references and for controlPrimitive, so it has to be
    // unique. Two settings left at the default ID 0 collide as well.
    if (_hasRuntimePrimitiveID(settings.getRuntimePrimitiveID())) {
        i32 classStatus = 0;
        const ::nBECK100::tClass settingsClass = settings.getClass(classStatus);
        NGILL_RAISE_INVALID(status, settingsClass.isEmpty() ? nullptr : settingsClass.getName(),
                            "runtimePrimitiveID");
        return;
    }
    i32 code = 0;
    ::nBECK100::iCloneable* copy = settings.clone(code);
    iPrimitiveSettings* clone = copy != nullptr ? asSettings(copy) : nullptr;
    if (clone == nullptr) {
        // A copy that exists but is not a settings object still belongs to this method, so it is
        // deleted before the error is raised.
        if (copy != nullptr)
            deleteObject(copy);
        NGILL_RAISE(status, code < 0 ? code : kStatusWrongClass);
        return;
    }
    // Both the string assignment and push_back can throw. The list does not own the clone until
    // push_back has succeeded, so the handler deletes it.
    try {
        tPrimitive primitive;
        primitive.settings = clone;
        primitive.supervisorClassName = supervisorClassName;
        _primitives.push_back(std::move(primitive));
    } catch (...) {
        _deleteSettings(clone);
        NGILL_RAISE(status, kStatusOutOfMemory);
    }
}

// Appends the stored primitives to those already listed, all or none: on an error, whatever this
// call appended is deleted again.
void tTask::readPrimitives(::nBECK100::iObjectReader& reader, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    if (_built) {
        NGILL_RAISE_INVALID(status, kTaskClassName, nullptr);
        return;
    }
    // Marks where this call's entries begin. With 2 primitives present and a failure on the fourth
    // stored one, entries 2, 3 and 4 are removed and the first two stay.
    const std::size_t keep = _primitives.size();
    i32 code = 0;
    // The field of a stored primitive that is not valid, named when the code is raised.
    const char* invalidField = nullptr;
    // With 10 bytes left after the count, a count of 5 passes the check below and 6 is refused
    // before the loop starts.
    const u32 count = reader.readU32(code);
    // Each primitive takes at least a string and an object marker, a byte each. Nothing is
    // reserved ahead: the list grows only by what was really read.
    if (code >= 0 && count > reader.getRemainingBytes() / 2)
        code = kStatusStreamLengthBeyondEnd;
    for (u32 i = 0; i < count && code >= 0; ++i) {
        std::string supervisorClassName;
        try {
            supervisorClassName = reader.readString(code);
        } catch (...) {
            code = tStatus2::mergeCodes(code, kStatusOutOfMemory);
        }
        tObject* object = reader.readObject(code);
        // The first error wins: each check below requires that code is still not negative, so a
        // failed read is not reported as a wrong class or an empty name.
        iPrimitiveSettings* settings = asSettings(object);
        if (code >= 0 && settings == nullptr)
            code = kStatusWrongClass;
        else if (code >= 0 && supervisorClassName.empty()) {
            code = kStatusInvalidParameter;
            invalidField = "supervisorClassName";
        } else if (code >= 0 && _hasRuntimePrimitiveID(settings->getRuntimePrimitiveID())) {
            code = kStatusInvalidParameter;
            invalidField = "runtimePrimitiveID";
        }
        if (code >= 0) {
            try {
                tPrimitive primitive;
                primitive.settings = settings;
                primitive.supervisorClassName = std::move(supervisorClassName);
                _primitives.push_back(std::move(primitive));
                object = nullptr; // owned by the list now
            } catch (...) {
                code = kStatusOutOfMemory;
            }
        }
        // Deletes whatever the list did not take over: an object that was rejected, or one whose
        // push_back threw. After a successful append the pointer is null and this does nothing.
        deleteObject(object);
    }
    if (code < 0) {
        for (std::size_t i = keep; i < _primitives.size(); ++i)
            _deleteSettings(_primitives[i].settings);
        _primitives.erase(_primitives.begin() + static_cast<std::ptrdiff_t>(keep),
                          _primitives.end());
    }
    // Errors, and warnings of the reader, are passed on; an invalid stored primitive names its
    // field.
    if (code == kStatusInvalidParameter)
        NGILL_RAISE_INVALID(status, kTaskClassName, invalidField);
    else
        NGILL_RAISE(status, code);
}

// Writes a u32 count, then for each primitive its supervisor class name and its settings object.
// readPrimitives expects exactly this order, so the two have to change together.
void tTask::writePrimitives(::nBECK100::iObjectWriter& writer, tStatus2& status) const noexcept
{
    if (status.isFatal())
        return;
    i32 code = 0;
    try {
        writer.writeU32(static_cast<u32>(_primitives.size()), code);
        for (const tPrimitive& primitive : _primitives) {
            writer.writeString(primitive.supervisorClassName, code);
            const tObject* object = primitive.settings;
            writer.writeObject(object, code);
        }
    } catch (...) {
        code = tStatus2::mergeCodes(code, kStatusOutOfMemory);
    }
    NGILL_RAISE(status, code);
}

// Keeps only the first failure, so the errors of a teardown that follows a failed build do not
// hide its cause. The record stays until the next build resets it. Cancels call this without
// holding the facade, hence the mutex.
void tTask::_recordFailure(tTaskFailure::tStep step, u32 primitiveIndex, i32 code) noexcept
{
    std::lock_guard<std::mutex> guard(_stateMutex);
    if (_failure.isFailure())
        return;
    _failure.step = step;
    _failure.code = code;
    _failure.primitiveIndex = primitiveIndex;
    // Failures of the task as a whole pass kNoPrimitive, which is no index, so the ID and class
    // name keep their reset values.
    if (primitiveIndex < _primitives.size()) {
        const tPrimitive& primitive = _primitives[primitiveIndex];
        _failure.runtimePrimitiveID = primitive.settings->getRuntimePrimitiveID();
        // Copies at most one byte less than the buffer holds: a longer name is cut, and the last
        // byte is left untouched.
        std::strncpy(_failure.supervisorClassName, primitive.supervisorClassName.c_str(),
                     sizeof _failure.supervisorClassName - 1);
    }
}

// Returns a copy made under the mutex, since a cancel on another thread may be recording a failure
// at the same time.
tTaskFailure tTask::getFailure() const noexcept
{
    std::lock_guard<std::mutex> guard(_stateMutex);
    return _failure;
}

// Sets the class, the supervisor and the kCreated bit together or not at all, so _teardown never
// finds a half-filled entry. The class is kept because the supervisor has to be deleted through
// it.
void tTask::_createSupervisor(tPrimitive& primitive, tStatus2& status) noexcept
{
    i32 code = 0;
    const tClass supervisorClass = tClass::forName(primitive.supervisorClassName.c_str(), code);
    tObject* object = supervisorClass.newInstance(code);
    iPrimitiveSupervisor* supervisor = nBECK100::identityCast<iPrimitiveSupervisor>(object);
    // A null supervisor covers every way to fail. If code holds no error, an object of another
    // class is one cause, and kStatusWrongClass is raised.
    if (supervisor == nullptr) {
        if (object != nullptr) {
            i32 deleteCode = 0;
            supervisorClass.deleteInstance(object, deleteCode);
        }
        NGILL_RAISE(status, code < 0 ? code : kStatusWrongClass);
        return;
    }
    primitive.supervisorClass = supervisorClass;
    primitive.supervisor = supervisor;
    primitive.completed = kCreated;
}

// Calls one lifecycle method and notes its success in the primitive's completed bits, from which
// _teardown later decides what to undo.
void tTask::_runBuildStep(tTaskFailure::tStep step, tPrimitive& primitive,
                          tStatus2& status) noexcept
{
    iPrimitiveSupervisor& supervisor = *primitive.supervisor;
    u32 bit = 0;
    switch (step) {
    case tTaskFailure::kStepInitialize:
        supervisor.initialize(*primitive.settings, &_facade, status);
        bit = kInitialized;
        break;
    case tTaskFailure::kStepDeploy:
        supervisor.deploy(*primitive.settings, status);
        bit = kDeployed;
        break;
    case tTaskFailure::kStepLink:
        supervisor.link(_map, status);
        bit = kLinked;
        break;
    case tTaskFailure::kStepReserveResource:
        supervisor.reserveResource(status);
        bit = kReserved;
        break;
    case tTaskFailure::kStepLinkResource:
        supervisor.linkResource(status);
        bit = kResourceLinked;
        break;
    default:
        break;
    }
    // A warning counts as success. A step that failed leaves its bit clear, so the supervisor gets
    // no matching undo call for it.
    if (status.isNotFatal())
        primitive.completed |= bit;
}

// Needs only the settings, so a reference to an ID that the task lacks stops the build before any
// supervisor is created. It reports the first such reference and looks no further.
bool tTask::_checkReferences(tStatus2& status) noexcept
{
    for (u32 i = 0; i < _primitives.size(); ++i) {
        const iPrimitiveSettings& settings = *_primitives[i].settings;
        const u32 count = settings.getPrimitiveReferenceCount();
        for (u32 k = 0; k < count; ++k) {
            u32 referenced = 0;
            const char* name = nullptr;
            // An index for which the settings report no reference is skipped, just like one whose
            // partner exists.
            if (!settings.getPrimitiveReference(k, referenced, name) ||
                _hasRuntimePrimitiveID(referenced))
                continue;
            _recordFailure(tTaskFailure::kStepCheckReferences, i, kStatusUnknownName);
            {
                // _recordFailure has already released the mutex, which is not recursive, so the
                // two extra fields need a lock of their own. build has just reset _failure, so the
                // record being extended is the one made above.
                std::lock_guard<std::mutex> guard(_stateMutex);
                _failure.referencedPrimitiveID = referenced;
                std::strncpy(_failure.referenceName, name != nullptr ? name : "",
                             sizeof _failure.referenceName - 1);
            }
            // The status names the referring primitive, its setting and the missing ID, so the
            // rendered message alone says what to correct.
            tGenericStatusDescription description;
            description.setText(kEntryClass, _primitives[i].supervisorClassName.c_str());
            description.set(kEntryRuntimePrimitiveID, settings.getRuntimePrimitiveID());
            description.setText(kEntryField, name);
            description.set(kEntryMissingPrimitiveID, referenced);
            status.raise(kStatusUnknownName, kComponentName, __FILE__, __LINE__, &description);
            return false;
        }
    }
    return true;
}

// Checks references, enters the facade, creates all supervisors, then runs each build step over
// the whole list before starting the next. A failure undoes what was completed while the facade is
// still held, so the task ends up either fully built or without supervisors.
void tTask::build(tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    if (_built) {
        NGILL_RAISE_INVALID(status, kTaskClassName, nullptr);
        return;
    }
    {
        // Without this reset, _recordFailure would keep the failure of an earlier attempt and
        // ignore the one from this build.
        std::lock_guard<std::mutex> guard(_stateMutex);
        _failure = tTaskFailure();
    }
    if (!_checkReferences(status))
        return;
    tStatus2 entry;
    if (_facade.enter(entry) == 0) {
        _recordFailure(tTaskFailure::kStepEnter, tTaskFailure::kNoPrimitive,
                       entry.isFatal() ? entry.getCode() : kStatusRuntimeRefusedEntry);
        status.merge(entry);
        NGILL_RAISE(status, kStatusRuntimeRefusedEntry);
        return;
    }

    bool failed = false;
    // All supervisors exist before the first initialize, and all are deployed before the first
    // link. For primitives A and B the order is create A, create B, initialize A, initialize B,
    // deploy A, and so on.
    for (u32 i = 0; i < _primitives.size() && !failed; ++i) {
        tPrimitive& primitive = _primitives[i];
        // A fresh status for each primitive shows whether this very call failed; the caller's
        // status may already carry warnings from others.
        tStatus2 local;
        _createSupervisor(primitive, local);
        // When creation failed, local is fatal and add does nothing. When add itself fails, the
        // supervisor already has its kCreated bit, so _teardown deletes it.
        _map.add(primitive.settings->getRuntimePrimitiveID(), primitive.supervisor,
                 primitive.settings, local);
        if (local.isFatal()) {
            _recordFailure(tTaskFailure::kStepCreate, i, local.getCode());
            failed = true;
        }
        status.merge(local);
    }
    for (tTaskFailure::tStep step : kBuildSteps) {
        // Once failed is set, this loop does not run for the remaining steps either.
        for (u32 i = 0; i < _primitives.size() && !failed; ++i) {
            tStatus2 local;
            _runBuildStep(step, _primitives[i], local);
            if (local.isFatal()) {
                _recordFailure(step, i, local.getCode());
                failed = true;
            }
            status.merge(local);
        }
    }

    if (failed) {
        // status is normally fatal by now, so teardown would return at once; _teardown does not
        // test it and relies on the facade entry held here.
        _teardown(status);
    } else {
        _built = true;
        // The gate opens only after every step has succeeded. Until then a cancel returns without
        // touching a supervisor that is still being built.
        std::lock_guard<std::mutex> guard(_stateMutex);
        _cancelGateOpen = true;
    }
    tStatus2 exitStatus;
    _facade.exit(exitStatus);
    status.merge(exitStatus);
}

// Passes the code to each supervisor in list order and stops at the first fatal error; the
// supervisors before it have then already acted on the code.
void tTask::control(u32 code, iControlParameterBlock* in, iControlParameterBlock* out,
                    tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    if (!_built) {
        NGILL_RAISE_INVALID(status, kTaskClassName, nullptr);
        return;
    }
    tStatus2 entry;
    if (_enterForControl(code, tTaskFailure::kNoPrimitive, entry) == 0) {
        _recordFailure(tTaskFailure::kStepEnter, tTaskFailure::kNoPrimitive,
                       entry.isFatal() ? entry.getCode() : kStatusRuntimeRefusedEntry);
        status.merge(entry);
        NGILL_RAISE(status, kStatusRuntimeRefusedEntry);
        return;
    }
    for (u32 i = 0; i < _primitives.size(); ++i) {
        // Each supervisor starts at the beginning of both blocks, so all read the same input, and
        // a later one writes over the output of an earlier one. Either block may be null.
        if (in != nullptr)
            in->rewind();
        if (out != nullptr)
            out->rewind();
        tStatus2 local;
        _primitives[i].supervisor->control(code, in, out, local);
        status.merge(local);
        if (local.isFatal()) {
            _recordFailure(tTaskFailure::kStepControl, i, local.getCode());
            break;
        }
    }
    tStatus2 exitStatus;
    _facade.exit(exitStatus);
    status.merge(exitStatus);
}

void tTask::controlPrimitive(u32 runtimePrimitiveID, u32 code, iControlParameterBlock* in,
                             iControlParameterBlock* out, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    u32 index = tTaskFailure::kNoPrimitive;
    // The loop does not run while the task is not built, so a missing build and an unknown ID give
    // the same error.
    for (u32 i = 0; i < _primitives.size() && _built; ++i)
        if (_primitives[i].settings->getRuntimePrimitiveID() == runtimePrimitiveID)
            index = i;
    if (index == tTaskFailure::kNoPrimitive) {
        NGILL_RAISE_INVALID(status, kTaskClassName, "runtimePrimitiveID");
        return;
    }
    tStatus2 entry;
    if (_enterForControl(code, index, entry) == 0) {
        _recordFailure(tTaskFailure::kStepEnter, tTaskFailure::kNoPrimitive,
                       entry.isFatal() ? entry.getCode() : kStatusRuntimeRefusedEntry);
        status.merge(entry);
        NGILL_RAISE(status, kStatusRuntimeRefusedEntry);
        return;
    }
    tStatus2 local;
    // Unlike control, this does not rewind the blocks: the supervisor starts at the cursor the
    // caller left.
    _primitives[index].supervisor->control(code, in, out, local);
    if (local.isFatal())
        _recordFailure(tTaskFailure::kStepControl, index, local.getCode());
    status.merge(local);
    tStatus2 exitStatus;
    _facade.exit(exitStatus);
    status.merge(exitStatus);
}

// Counts the caller in as a running cancel. After true it has to call _endCancel exactly once, or
// _closeCancelGate waits for ever; after false it must not touch the supervisors.
bool tTask::_beginCancel() noexcept
{
    std::lock_guard<std::mutex> guard(_stateMutex);
    if (!_cancelGateOpen)
        return false;
    ++_activeCancels;
    return true;
}

void tTask::_endCancel() noexcept
{
    std::lock_guard<std::mutex> guard(_stateMutex);
    // Only the last cancel to end wakes the waiter, which may sit on the condition variable or on
    // the virtual clock, so both are notified. The generation counter lets the clock's predicate
    // see the change without taking the mutex.
    if (--_activeCancels == 0) {
        _cancelsEndedGeneration.fetch_add(1, std::memory_order_release);
        _cancelsEnded.notify_all();
        if (tVirtualClock* clock = tVirtualClock::active())
            clock->wake(&_cancelsEnded);
    }
}

// When this returns, no cancel is running and none can start until the next successful build, so
// the supervisors can be unlinked and deleted. A thread that is itself between _beginCancel and
// _endCancel must not call it, as it would wait for its own cancel.
void tTask::_closeCancelGate() noexcept
{
    std::unique_lock<std::mutex> guard(_stateMutex);
    // Closed before the wait, so that newly arriving cancels cannot keep the count above 0.
    _cancelGateOpen = false;
    tVirtualClock* const clock = tVirtualClock::active();
    if (clock == nullptr) {
        _cancelsEnded.wait(guard, [this] { return _activeCancels == 0; });
        return;
    }
    // On the virtual clock a cancel may need virtual time to end (a device's stop, a busy cell's
    // polling sleep): this thread waits on the clock, so that time can pass meanwhile.
    while (_activeCancels != 0) {
        // Read while the mutex is held, so no ending can slip by between the count check and the
        // wait. If seen is 4 and the last cancel ends right after the unlock, the counter becomes
        // 5 and the predicate is already true.
        const u32 seen = _cancelsEndedGeneration.load(std::memory_order_relaxed);
        guard.unlock();
        clock->waitUntil(&_cancelsEnded, tVirtualClock::kNoDeadline, [this, seen] {
            return _cancelsEndedGeneration.load(std::memory_order_acquire) != seen;
        });
        // The count is guarded by the mutex, so it is taken again before the loop tests the count.
        guard.lock();
    }
}

// Neither cancel operation touches the facade: the thread that holds its lock may be the one
// blocked in the operation to be cancelled. The open gate guarantees that the supervisors and the
// primitive list stay as they are until _endCancel.
void tTask::requestCancel(tStatus2& status) noexcept
{
    if (status.isFatal() || !_beginCancel())
        return;
    // A supervisor that fails does not end the loop; the others are still asked to cancel.
    for (u32 i = 0; i < _primitives.size(); ++i) {
        tStatus2 local;
        _primitives[i].supervisor->requestCancel(local);
        if (local.isFatal())
            _recordFailure(tTaskFailure::kStepRequestCancel, i, local.getCode());
        status.merge(local);
    }
    _endCancel();
}

void tTask::commitCancel(tStatus2& status) noexcept
{
    // Passes the gate separately from requestCancel. If a teardown closed it between the two
    // calls, there is nothing left to commit and status stays as it is.
    if (status.isFatal() || !_beginCancel())
        return;
    for (u32 i = 0; i < _primitives.size(); ++i) {
        tStatus2 local;
        _primitives[i].supervisor->commitCancel(local);
        if (local.isFatal())
            _recordFailure(tTaskFailure::kStepCommitCancel, i, local.getCode());
        status.merge(local);
    }
    _endCancel();
}

void tTask::cancel(tStatus2& status) noexcept
{
    requestCancel(status);
    commitCancel(status);
}

// Cancels one primitive, or all of them for kNoPrimitive, to free a facade held by a blocked
// operation. Both phases run under a single gate entry, and their errors are neither reported nor
// recorded. The commit follows whatever the request reported.
void tTask::_cancelQuietly(u32 primitiveIndex) noexcept
{
    if (!_beginCancel())
        return;
    const u32 count = static_cast<u32>(_primitives.size());
    for (u32 i = 0; i < count; ++i) {
        if (primitiveIndex != tTaskFailure::kNoPrimitive && i != primitiveIndex)
            continue;
        tStatus2 ignored;
        _primitives[i].supervisor->requestCancel(ignored);
    }
    // A second loop, so that every chosen supervisor has received its request before the first
    // commit.
    for (u32 i = 0; i < count; ++i) {
        if (primitiveIndex != tTaskFailure::kNoPrimitive && i != primitiveIndex)
            continue;
        tStatus2 ignored;
        _primitives[i].supervisor->commitCancel(ignored);
    }
    _endCancel();
}

// Enters the facade for control and controlPrimitive. Codes other than stop simply wait their turn
// behind a running operation.
u32 tTask::_enterForControl(u32 code, u32 primitiveIndex, tStatus2& status) noexcept
{
    if (code != iPrimitiveSupervisor::kControlStop)
        return _facade.enter(status);
    // A stop that finds the facade taken by another thread frees that thread's operation first;
    // otherwise it would wait for as long as the operation does, perhaps for ever.
    const u32 granted = _facade.tryEnter(0, status);
    // A grant means that no other thread held the lock, so nothing is cancelled. Only 0 without an
    // error, a busy facade, leads on to the cancel.
    if (granted != 0 || status.isFatal())
        return granted;
    // control passes kNoPrimitive and so cancels every primitive. controlPrimitive passes its own
    // index, so an operation blocked on another primitive is waited for, not cancelled.
    _cancelQuietly(primitiveIndex);
    return _facade.enter(status);
}

void tTask::teardown(tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // Without a build or any completed step there is nothing to undo, so a repeated call, or the
    // destructor after an explicit teardown, returns without entering the facade.
    bool anything = _built;
    for (const tPrimitive& primitive : _primitives)
        anything = anything || primitive.completed != 0;
    if (!anything)
        return;
    // An operation blocked on another thread holds the facade until it ends: cancel it first.
    _cancelQuietly(tTaskFailure::kNoPrimitive);
    tStatus2 entry;
    // The undo below runs even when entry is refused, as supervisors would otherwise be left
    // behind. The flag makes sure that only a granted entry is exited.
    const bool entered = _facade.enter(entry) != 0;
    if (!entered) {
        _recordFailure(tTaskFailure::kStepEnter, tTaskFailure::kNoPrimitive,
                       entry.isFatal() ? entry.getCode() : kStatusRuntimeRefusedEntry);
        status.merge(entry);
        NGILL_RAISE(status, kStatusRuntimeRefusedEntry);
    }
    _teardown(status);
    if (entered) {
        tStatus2 exitStatus;
        _facade.exit(exitStatus);
        status.merge(exitStatus);
    }
}

// Reverses build: the steps in opposite order and, within each, the primitives from last to first.
// It never tests status, so it also runs after a fatal error, and every supervisor is processed
// even if another one fails.
void tTask::_teardown(tStatus2& status) noexcept
{
    // Has to come first, because cancels call the supervisors without holding the facade and could
    // otherwise reach one being unlinked or deleted.
    _closeCancelGate();
    _built = false;

    struct tUndo
    {
        tTaskFailure::tStep step;
        u32 bit;
    };
    // Initialize and deploy have no row here; what they set up ends with the deletion of the
    // supervisor.
    static constexpr tUndo kUndoSteps[] = {
        {tTaskFailure::kStepUnlinkResource, kResourceLinked},
        {tTaskFailure::kStepReleaseResource, kReserved},
        {tTaskFailure::kStepUnlink, kLinked},
    };
    const u32 count = static_cast<u32>(_primitives.size());
    for (const tUndo& undo : kUndoSteps) {
        // The test comes before the decrement, so a count of 3 visits 2, 1, 0 and a count of 0
        // visits nothing. A test for k >= 0 would always hold for an unsigned index.
        for (u32 k = count; k-- > 0;) {
            tPrimitive& primitive = _primitives[k];
            if ((primitive.completed & undo.bit) == 0)
                continue;
            tStatus2 local;
            if (undo.step == tTaskFailure::kStepUnlinkResource)
                primitive.supervisor->unlinkResource(local);
            else if (undo.step == tTaskFailure::kStepReleaseResource)
                primitive.supervisor->releaseResource(local);
            else
                primitive.supervisor->unlink(local);
            // Cleared even when the undo failed, so the same undo is not called a second time.
            primitive.completed &= ~undo.bit;
            if (local.isFatal())
                _recordFailure(undo.step, k, local.getCode());
            status.merge(local);
        }
    }
    // Supervisors may refer to each other until the last unlink; only then are they destroyed.
    _map.clear();
    for (u32 k = count; k-- > 0;) {
        tPrimitive& primitive = _primitives[k];
        if ((primitive.completed & kCreated) == 0)
            continue;
        i32 code = 0;
        primitive.supervisorClass.deleteInstance(primitive.supervisor, code);
        // Returns the entry to its state before the build. The settings and the class name stay,
        // so the task can be built again.
        primitive.supervisor = nullptr;
        primitive.supervisorClass = tClass();
        primitive.completed = 0;
        if (code < 0)
            _recordFailure(tTaskFailure::kStepDestroy, k, code);
        NGILL_RAISE(status, code);
    }
}

// The task keeps ownership. Build and teardown leave the settings in place, so the pointer holds
// until the task is destroyed.
const iPrimitiveSettings* tTask::getSettings(u32 index) const noexcept
{
    return index < _primitives.size() ? _primitives[index].settings : nullptr;
}

// The text belongs to the list entry, so the pointer may become invalid once primitives are added.
const char* tTask::getSupervisorClassName(u32 index) const noexcept
{
    return index < _primitives.size() ? _primitives[index].supervisorClassName.c_str() : nullptr;
}

// Returns null while build is still running too, since _built is set only at its end. The task
// owns the supervisor, and teardown deletes it, so the pointer must not be kept beyond that.
iPrimitiveSupervisor* tTask::getSupervisor(u32 runtimePrimitiveID) noexcept
{
    if (!_built)
        return nullptr;
    for (const tPrimitive& primitive : _primitives)
        if (primitive.settings->getRuntimePrimitiveID() == runtimePrimitiveID)
            return primitive.supervisor;
    return nullptr;
}

} // namespace nGILL100
