// Load and unload stages of the library.
#include "registry/tLibraryFrame.h"

#include "beck/beckVersion.h"
#include "brae/braeVersion.h"
#include "cairn/cairnVersion.h"
#include "moss/mossVersion.h"
#include "moss/tStatus2.h"
#include "registry/tStaticInitializerTable.h"
#include "scar/scarVersion.h"
#include "streams/tDefaultRecordDestination.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/diag/ssprintf.h"
#include "wold/memory/platformNew.h"
#include "wold/version/woldVersion.h"

namespace nTARN100 {

// Becomes 1 once the load event has succeeded, and is what makes process detach send the unload
// event. A failed load leaves it 0, because dispatchLibraryEvent has then already undone its own
// work.
u32 tLibraryFrame::_loaded = 0;
u32 tLibraryFrame::_attached = 0;
// Goes from 0 to 1 through the last entry of the table, not in runStaticInitializers itself; only
// repeated loads are counted there.
u32 tLibraryFrame::_loadCounter = 0;
u32 tLibraryFrame::_tableRan = 0;
i32 tLibraryFrame::_failedLoadStatus = 0;
tLibraryFrame::tTerminatorNode* tLibraryFrame::_terminators = nullptr;
// constinit guarantees that no run-time constructor is needed, so its address can be given to the
// broker as soon as the first table entry runs.
constinit ::nBECK100::tLibrary tLibraryFrame::_library;

namespace {

constexpr const char* kComponent = "tarnu";

using tCompareVersion = void (*)(const tSSVersion&, const tSSVersion&, i32&, const char*) noexcept;

struct tDependency
{
    const char* name;
    tCompareVersion compare;
    tSSVersion lowerBound;
    tSSVersion upperBound;
};

const tDependency kDependencies[] = {
    {"moss", &nMOSS100::compareVersion, tSSVersion(0x01014000u), tSSVersion(0x0101C000u)},
    {"scar", &nSCAR100::compareVersion, tSSVersion(0x01004C07u), tSSVersion(0x0100C000u)},
    {"brae", &nBRAE100::compareVersion, tSSVersion(0x01008000u), tSSVersion(0x0100C000u)},
    {"cairn", &nCAIRN110::compareVersion, tSSVersion(0x01104007u), tSSVersion(0x0110C000u)},
    {"beck", &nBECK100::compareVersion, tSSVersion(0x0100C001u), tSSVersion(0x0101C000u)},
};

constexpr tSSVersion kWoldLowerBound(0x0162800Du);

} // namespace

// Attaching takes two events, load and then process attach, and each flag is set only after its
// event succeeded. Detaching reads the flags and undoes in reverse just the stages that were
// reached, so a second detach dispatches nothing.
int tLibraryFrame::entryPoint(u32 reason) noexcept
{
    switch (reason) {
    case kReasonProcessAttach: {
        _loaded = 0;
        _attached = 0;
        _failedLoadStatus = 0;
        i32 status = dispatchLibraryEvent(kLibraryLoad);
        if (status < 0) {
            _failedLoadStatus = status;
            return 0;
        }
        _loaded = 1;
        status = dispatchLibraryEvent(kProcessAttach);
        if (status < 0) {
            _failedLoadStatus = status;
            return 0;
        }
        _attached = 1;
        return 1;
    }
    case kReasonProcessDetach:
        if (_attached != 0) {
            dispatchLibraryEvent(kProcessDetach);
            _attached = 0;
        }
        if (_loaded != 0) {
            dispatchLibraryEvent(kLibraryUnload);
            _loaded = 0;
        }
        return 1;
    case kReasonThreadAttach:
        return dispatchLibraryEvent(kThreadAttach) >= 0 ? 1 : 0;
    case kReasonThreadDetach:
        dispatchLibraryEvent(kThreadDetach);
        return 1;
    default:
        return 1;
    }
}

i32 tLibraryFrame::dispatchLibraryEvent(tLibraryEvent event) noexcept
{
    i32 status = kStatusSuccess;
    switch (event) {
    case kLibraryLoad: {
        status = runStaticInitializers();
        if (status < 0)
            return status; // nothing of the table is left registered
        // A failed check does not return at once: the hook below still runs, and the common
        // failure branch then undoes both the hook and the table.
        checkDependencyVersions(status);
        // Kept apart from the merged status, since the failure branch must know whether the hook
        // itself succeeded. With a failed version check and a hook that returned 0, the
        // destination exists and has to be destroyed.
        const i32 hookStatus = onLibraryEvent(kLibraryLoad);
        status = tStatus2::mergeCodes(status, hookStatus);
        if (status < 0) {
            // Nothing will send the unload event for a load that failed, so what the hook
            // created is released here.
            if (hookStatus >= 0)
                onLibraryEvent(kLibraryUnload);
            runStaticTerminators();
        }
        return status;
    }
    case kLibraryUnload:
        // Unload reverses the load order: the destination was created after the registrations, so
        // it goes before them.
        status = tStatus2::mergeCodes(status, onLibraryEvent(kLibraryUnload));
        runStaticTerminators();
        return status;
    default:
        return tStatus2::mergeCodes(status, onLibraryEvent(event));
    }
}

i32 tLibraryFrame::onLibraryEvent(tLibraryEvent event) noexcept
{
    if (event == kLibraryLoad)
        return tDefaultRecordDestination::createDefault();
    if (event == kLibraryUnload)
        tDefaultRecordDestination::destroyDefault();
    return kStatusSuccess;
}

void tLibraryFrame::checkDependencyVersions(i32& status) noexcept
{
    for (const tDependency& dependency : kDependencies) {
        // The upper bound is passed first, the lower second. Both have the same type, so the
        // compiler would accept them swapped.
        dependency.compare(dependency.upperBound, dependency.lowerBound, status, kComponent);
        if (status < 0) {
            ssprintf("[%s] version check with %s failed with status = %d\n", kComponent,
                     dependency.name, status);
            return;
        }
    }

    const tSSVersion upperBound(1, 6, 2, 2, 16);
    status = tStatus2::mergeCodes(status, woldCompareVersion(upperBound, kWoldLowerBound));
    if (status >= 0)
        return;
    char lower[tSSVersion::kTextCapacity];
    char upper[tSSVersion::kTextCapacity];
    char oldest[tSSVersion::kTextCapacity];
    char current[tSSVersion::kTextCapacity];
    kWoldLowerBound.toStringInterface(lower);
    upperBound.toStringInterface(upper);
    woldGetOldestCompatibleVersion().toStringInterface(oldest);
    woldGetCurrentVersion().toStringInterface(current);
    ssprintf("[%s] version check with WOLD failed.  This component desires the range %s - %s "
             "however the installed WOLD supported the range %s - %s\n",
             kComponent, lower, upper, oldest, current);
}

i32 tLibraryFrame::runStaticInitializers() noexcept
{
    // A repeated load only counts. After two loads the counter is 2, the first unload lowers it to
    // 1, and the second finds 1 and runs the terminators.
    if (_loadCounter != 0) {
        ++_loadCounter;
        return kStatusSuccess;
    }
    // Set before the loop, so that runStaticTerminators can tell a counter of 1 that came from the
    // table from one that did not.
    _tableRan = 1;
    for (const auto* entry = tStaticInitializerTable::begin();
         entry != tStaticInitializerTable::end(); ++entry) {
        const i32 status = (*entry)();
        if (status < 0) {
            // A load with a class missing would look like success to every client; take back
            // what the entries before registered and report the failure instead.
            _runTerminatorList();
            _loadCounter = 0;
            _tableRan = 0;
            return status;
        }
    }
    return kStatusSuccess;
}

void tLibraryFrame::runStaticTerminators() noexcept
{
    // Only the unload that matches the last outstanding load goes on to the list. With the counter
    // at 0 this branch changes nothing.
    if (_loadCounter != 1 || _tableRan == 0) {
        decrementLoadCounter();
        return;
    }
    _runTerminatorList();
    // The counter's own terminator normally took it to 0 already; this keeps a later load able
    // to start afresh in any case.
    _loadCounter = 0;
    _tableRan = 0;
}

void tLibraryFrame::_runTerminatorList() noexcept
{
    // The node stays at the head while its terminator runs, and next is read before the node is
    // freed. The list ends up null, so a second pass does nothing and a later load starts with an
    // empty list.
    while (_terminators != nullptr) {
        tTerminatorNode* node = _terminators;
        node->terminator();
        _terminators = node->next;
        platformDelete(node);
    }
}

i32 tLibraryFrame::registerStaticTerminator(tTerminator terminator) noexcept
{
    i32 status = kStatusSuccess;
    // The new node takes the current head as its next, which gives the newest-first order. If the
    // allocation fails, the list is unchanged and the caller must undo its own registration.
    tTerminatorNode* node = platformNew<tTerminatorNode>(&status, _terminators, terminator);
    if (node == nullptr)
        return 1;
    _terminators = node;
    return 0;
}

nFELL100::iWriteable<u8>* tLibraryFrame::getDefaultRecordDestination() noexcept
{
    return tDefaultRecordDestination::getDefault();
}

::nBECK100::tLibrary& tLibraryFrame::getLibrary() noexcept
{
    return _library;
}

// Keeps its value until the next process attach clears it, so woldLibraryEntry can read it after
// entryPoint has returned 0.
i32 tLibraryFrame::getFailedLoadStatus() noexcept
{
    return _failedLoadStatus;
}

bool tLibraryFrame::isLoaded() noexcept
{
    return _loaded != 0;
}

bool tLibraryFrame::isAttached() noexcept
{
    return _attached != 0;
}

u32 tLibraryFrame::getLoadCounter() noexcept
{
    return _loadCounter;
}

// Walks the list, as no count is stored. After a first successful load it includes one node for
// each table entry, the load counter's among them.
u32 tLibraryFrame::getTerminatorCount() noexcept
{
    u32 count = 0;
    for (const tTerminatorNode* node = _terminators; node != nullptr; node = node->next)
        ++count;
    return count;
}

void tLibraryFrame::incrementLoadCounter() noexcept
{
    ++_loadCounter;
}

void tLibraryFrame::decrementLoadCounter() noexcept
{
    // An unload without a matching load must not wrap the counter.
    if (_loadCounter != 0)
        --_loadCounter;
}

} // namespace nTARN100
