// The task runtime: builds a task's supervisors from its settings and drives their lifecycle.
#pragma once

#include "beck/tClass.h"
#include "beck/tClassImplementation.h"
#include "cairn/tPrimitiveSupervisorMap.h"
#include "cairn/tRuntimeFacade.h"
#include "moss/tStatus2.h"
#include "wold/base/export.h"
#include "wold/base/types.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace nBECK100 {
class iObjectReader;
class iObjectWriter;
} // namespace nBECK100

namespace nGILL100 {

class iControlParameterBlock;
class iPrimitiveSettings;
class iPrimitiveSupervisor;

// Where a task first went wrong: the step, the primitive (when one was concerned) and the code.
struct TARN_PLATFORM_EXPORT tTaskFailure
{
    enum tStep : u32 {
        kStepNone = 0,
        kStepEnter, // the runtime facade refused entry before a build, control or teardown
        kStepCreate,
        kStepInitialize,
        kStepDeploy,
        kStepLink,
        kStepReserveResource,
        kStepLinkResource,
        kStepControl,
        kStepRequestCancel,
        kStepCommitCancel,
        kStepUnlinkResource,
        kStepReleaseResource,
        kStepUnlink,
        kStepDestroy,
        // A settings reference (a dispatcher or partner ID) names no primitive of the task; found
        // before any supervisor is created.
        kStepCheckReferences,
    };
    static constexpr u32 kNoPrimitive = 0xFFFFFFFF;

    tStep step = kStepNone;
    u32 primitiveIndex = kNoPrimitive; // position in the task's build order
    u32 runtimePrimitiveID = 0;        // meaningful when primitiveIndex is not kNoPrimitive
    i32 code = 0;
    char supervisorClassName[::nBECK100::tClassImplementation::kMaximumNameLength + 1] = {};
    // kStepCheckReferences: the ID that names nothing and the setting that holds it.
    u32 referencedPrimitiveID = 0;
    char referenceName[48] = {};

    bool isFailure() const noexcept { return step != kStepNone; }
    const char* getStepName() const noexcept { return getStepName(step); }
    // "initialize", "reserveResource", ... as the supervisor operations are named.
    static const char* getStepName(tStep step) noexcept;
    // One line that says what failed where, for logs and test messages, cut to capacity bytes
    // (terminating zero included); nothing for a null text or zero capacity.
    void format(char* text, u32 capacity) const noexcept;
};

// A task is a list of primitives, each a settings object and the registered class name of the
// supervisor to create for it. The task owns its settings: those added in code are cloned, those
// read from a stream are the reader's new objects. Settings stay alive and unchanged while the
// supervisors exist.
//
// build first checks the references between the settings (getPrimitiveReference): an ID that
// names no primitive of the task fails the build with -50002 before anything is created, and the
// failure record names the referring primitive, the setting and the ID. It then creates every
// supervisor by its class name and calls initialize, deploy, link,
// reserveResource and linkResource on all of them, each step on every primitive in the order
// they were added before the next step begins. At the first error nothing further is built and
// what was built is torn down. teardown calls unlinkResource, releaseResource and unlink in
// reverse order on the primitives whose matching step succeeded, then destroys the supervisors in
// reverse order; it continues past errors, so it always frees everything. A step that failed on a
// primitive is not undone for it: a supervisor cleans up after its own failed step.
//
// Threads: one controlling thread at a time calls everything except requestCancel,
// commitCancel, cancel and getFailure, which any thread may call at any time. build, control
// and teardown hold the runtime facade's lock while they call the supervisors; the cancel
// operations never take it, so that a cancel reaches a supervisor blocked in a control or a
// stream operation whose thread holds the lock.
class TARN_PLATFORM_EXPORT tTask
{
public:
    // Opens the task's runtime facade (the status gets its failure).
    explicit tTask(tStatus2& status) noexcept;
    tTask(const tTask&) = delete;
    tTask& operator=(const tTask&) = delete;
    // Tears down what is still built and deletes the settings.
    ~tTask();

    // Adds a clone of settings, to be served by a supervisor of the class registered under
    // supervisorClassName. -50001 when the task is built, the name is null or empty, or another
    // primitive has the same runtime primitive ID; -89000 when the clone is not primitive settings;
    // -50352 without memory. The task is unchanged after an error.
    void addPrimitive(const iPrimitiveSettings& settings, const char* supervisorClassName,
                      tStatus2& status) noexcept;

    // Stored form of a task's primitives: their count (u32), then for each the supervisor class
    // name (string) and the settings (object). read appends them; every object must be primitive
    // settings (-89000 otherwise, a stored null included), and a count beyond what the stream can
    // hold gives -88313. After any error nothing read is kept and the task is unchanged.
    void readPrimitives(::nBECK100::iObjectReader& reader, tStatus2& status) noexcept;
    void writePrimitives(::nBECK100::iObjectWriter& writer, tStatus2& status) const noexcept;

    // Builds every supervisor (see above). -50001 when the task is built already. A task that was
    // torn down may be built again; the failure record is cleared at each build.
    void build(tStatus2& status) noexcept;
    // Delivers the control code to every primitive in build order, stopping at the first error.
    // in and out (either may be null) are rewound before each primitive, so every primitive reads
    // in from its start and out holds what the last one wrote. -50001 when the task is not built.
    // A stop (kControlStop) while another thread holds the facade, such as a reader that waits
    // for samples, first cancels every primitive, so that the operation ends (with -88710, which
    // stays until the next arm) and the stop can take the facade; a stop that finds the facade
    // free cancels nothing, and what was acquired can still be read.
    void control(u32 code, iControlParameterBlock* in, iControlParameterBlock* out,
                 tStatus2& status) noexcept;
    // Delivers the control code to the primitive with this runtime primitive ID only (-50001 when
    // there is none, or the task is not built); the blocks are passed on as they are.
    void controlPrimitive(u32 runtimePrimitiveID, u32 code, iControlParameterBlock* in,
                          iControlParameterBlock* out, tStatus2& status) noexcept;
    // Ask every supervisor to cancel, then to commit the cancel (cancel does both). They reach
    // every primitive even when one fails, and do nothing while the task is not built. A teardown
    // waits for cancels under way before it tears anything down.
    void requestCancel(tStatus2& status) noexcept;
    void commitCancel(tStatus2& status) noexcept;
    void cancel(tStatus2& status) noexcept;
    // Tears down what is built (nothing when nothing is). Refused entry to the facade is reported,
    // but the teardown still runs, since stopping would leak every supervisor. Every primitive is
    // cancelled before the facade is taken, so that an operation blocked on another thread (a
    // read with an infinite time-out) ends and lets go of it; what the cancels report is not
    // passed on, since they serve only to free such operations.
    void teardown(tStatus2& status) noexcept;

    bool isBuilt() const noexcept { return _built; }
    u32 getPrimitiveCount() const noexcept { return static_cast<u32>(_primitives.size()); }
    // Null for an index beyond the count.
    const iPrimitiveSettings* getSettings(u32 index) const noexcept;
    const char* getSupervisorClassName(u32 index) const noexcept;
    // The supervisor of the primitive with this ID while the task is built, else null.
    iPrimitiveSupervisor* getSupervisor(u32 runtimePrimitiveID) noexcept;
    tRuntimeFacade& getRuntimeFacade() noexcept { return _facade; }
    // The first failure since the last build began (empty when there was none).
    tTaskFailure getFailure() const noexcept;

private:
    // Bits of tPrimitive::completed: the steps that succeeded and are not undone yet.
    enum tCompleted : u32 {
        kCreated = 1u << 0,
        kInitialized = 1u << 1,
        kDeployed = 1u << 2,
        kLinked = 1u << 3,
        kReserved = 1u << 4,
        kResourceLinked = 1u << 5,
    };

    struct tPrimitive
    {
        iPrimitiveSettings* settings = nullptr; // owned, deleted through its class
        std::string supervisorClassName;
        ::nBECK100::tClass supervisorClass;         // the class the supervisor was created by
        iPrimitiveSupervisor* supervisor = nullptr; // owned while kCreated is set
        u32 completed = 0;
    };

    bool _hasRuntimePrimitiveID(u32 runtimePrimitiveID) const noexcept;
    void _createSupervisor(tPrimitive& primitive, tStatus2& status) noexcept;
    // Runs one build step on one primitive; sets its bit when the step succeeded.
    void _runBuildStep(tTaskFailure::tStep step, tPrimitive& primitive, tStatus2& status) noexcept;
    // Tears down whatever is built, whether or not the facade was entered.
    void _teardown(tStatus2& status) noexcept;
    void _recordFailure(tTaskFailure::tStep step, u32 primitiveIndex, i32 code) noexcept;
    // Finds the first settings reference that names no primitive of the task, records it and
    // raises -50002; true when every reference names one.
    bool _checkReferences(tStatus2& status) noexcept;
    // requestCancel and then commitCancel on every primitive (or the one at primitiveIndex) while
    // the task is built, with what they report dropped: frees operations blocked on other
    // threads before a stop or teardown.
    void _cancelQuietly(u32 primitiveIndex) noexcept;
    // Enters the facade for a control; a stop cancels first when another thread holds it.
    u32 _enterForControl(u32 code, u32 primitiveIndex, tStatus2& status) noexcept;
    // Admits a cancel while the supervisors may be cancelled; _endCancel must follow.
    bool _beginCancel() noexcept;
    void _endCancel() noexcept;
    // Stops admitting cancels and waits until those under way have ended.
    void _closeCancelGate() noexcept;
    static void _deleteSettings(iPrimitiveSettings* settings) noexcept;

    tRuntimeFacade _facade;
    tPrimitiveSupervisorMap _map;
    std::vector<tPrimitive> _primitives; // build order; changed only while nothing is built
    bool _built = false;

    mutable std::mutex _stateMutex;
    std::condition_variable _cancelsEnded;
    // Moved (under _stateMutex) when the last cancel ends, so that a wait for it on the virtual
    // clock, which releases the mutex, misses no end.
    std::atomic<u32> _cancelsEndedGeneration{0};
    bool _cancelGateOpen = false; // guarded by _stateMutex
    u32 _activeCancels = 0;       // guarded by _stateMutex
    tTaskFailure _failure;        // guarded by _stateMutex
};

} // namespace nGILL100
