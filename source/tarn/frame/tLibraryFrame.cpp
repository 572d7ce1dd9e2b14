// Load and unload stages of the library.
#include "frame/tLibraryFrame.h"

#include "beck/beckVersion.h"
#include "brae/braeVersion.h"
#include "cairn/cairnVersion.h"
#include "frame/tStaticInitializerTable.h"
#include "moss/mossVersion.h"
#include "moss/tStatus2.h"
#include "scar/scarVersion.h"
#include "streams/tDefaultRecordDestination.h"
#include "tarn/frame/tStatusCode.h"
#include "wold/diag/ssprintf.h"
#include "wold/memory/platformNew.h"
#include "wold/version/woldVersion.h"

namespace nTARN100 {

// Takes the loader's attach and detach calls and turns them into load, attach, detach and unload
// events, building up the library's state on the way in and taking it down in reverse order on the
// way out. entryPoint keeps the _loaded and _attached flags, dispatchLibraryEvent puts the static
// initialisers and terminators around the hook onLibraryEvent, and the hook manages the default
// record destination. A load also has to pass the version checks of the libraries it depends on.
// The state is static and has no lock here, so load and unload must not overlap.
u32 tLibraryFrame::_loaded = 0;
u32 tLibraryFrame::_attached = 0;
// Loads not yet undone by an unload; 0 makes the next runStaticInitializers run the table.
u32 tLibraryFrame::_loadCounter = 0;
u32 tLibraryFrame::_tableRan = 0;
// Head of a singly linked list with the newest registration first, so walking it runs the
// terminators in reverse order of registration.
tLibraryFrame::tTerminatorNode* tLibraryFrame::_terminators = nullptr;
nFELL100::iWriteable<u8>* tLibraryFrame::_defaultRecordDestination = nullptr;
u8* tLibraryFrame::_defaultRecordBlock = nullptr;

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

// Checked from top to bottom, and the first refusal ends the check. A row has the lower bound
// before the upper one, while compare takes the upper bound first.
const tDependency kDependencies[] = {
    {"moss", &nMOSS100::compareVersion, tSSVersion(0x01014000u), tSSVersion(0x0101C000u)},
    {"scar", &nSCAR100::compareVersion, tSSVersion(0x01004C07u), tSSVersion(0x0100C000u)},
    {"brae", &nBRAE100::compareVersion, tSSVersion(0x01008000u), tSSVersion(0x0100C000u)},
    {"cairn", &nCAIRN110::compareVersion, tSSVersion(0x01104007u), tSSVersion(0x0110C000u)},
    {"beck", &nBECK100::compareVersion, tSSVersion(0x0100C001u), tSSVersion(0x0101C000u)},
};

constexpr tSSVersion kWoldLowerBound(0x0162800Du);

} // namespace

int tLibraryFrame::entryPoint(u32 reason) noexcept
{
    switch (reason) {
    case kReasonProcessAttach:
        _loaded = 0;
        _attached = 0;
        // _loaded is still 0 when the load fails, so a detach that follows does not send an unload
        // for state that dispatchLibraryEvent has already taken down.
        if (dispatchLibraryEvent(kLibraryLoad) < 0)
            return 0;
        _loaded = 1;
        // A failure here leaves _loaded at 1 and _attached at 0, so a later detach sends the
        // unload event but not the process detach.
        if (dispatchLibraryEvent(kProcessAttach) < 0)
            return 0;
        _attached = 1;
        return 1;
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
        runStaticInitializers();
        checkDependencyVersions(status);
        // Kept apart from the merged status: after a refused version the hook may still have
        // succeeded, and only then is there something of its own to release.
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
        // The hook goes before the terminators, the reverse of the order at load.
        status = tStatus2::mergeCodes(status, onLibraryEvent(kLibraryUnload));
        runStaticTerminators();
        return status;
    default:
        return tStatus2::mergeCodes(status, onLibraryEvent(event));
    }
}

i32 tLibraryFrame::onLibraryEvent(tLibraryEvent event) noexcept
{
    tStatus2 status;
    if (event == kLibraryLoad) {
        u8* block = platformNew<u8>(&status.codeRef());
        // The destination is built over block, which therefore has to outlive it; the unload
        // branch deletes the destination first for the same reason.
        tDefaultRecordDestination* destination =
            block != nullptr ? platformNew<tDefaultRecordDestination>(&status.codeRef(), block)
                             : nullptr;
        if (destination == nullptr) {
            // The block is useless without its destination; keep nothing of a failed load.
            platformDelete(block);
        } else {
            _defaultRecordBlock = block;
            _defaultRecordDestination = destination;
        }
    } else if (event == kLibraryUnload) {
        if (_defaultRecordDestination != nullptr) {
            // Made as a tDefaultRecordDestination: destroyed and freed as one.
            auto* destination = static_cast<tDefaultRecordDestination*>(_defaultRecordDestination);
            platformDelete(destination);
            _defaultRecordDestination = nullptr;
        }
        platformDelete(_defaultRecordBlock);
    }
    const i32 code = status.getCode();
    status.clear();
    return code;
}

void tLibraryFrame::checkDependencyVersions(i32& status) noexcept
{
    for (const tDependency& dependency : kDependencies) {
        dependency.compare(dependency.upperBound, dependency.lowerBound, status, kComponent);
        if (status < 0) {
            ssprintf("[%s] version check with %s failed with status = %d\n", kComponent,
                     dependency.name, status);
            return;
        }
    }

    const tSSVersion upperBound(1, 6, 2, 2, 16);
    // This comparison returns a code and takes no component name, unlike those in the table, so it
    // stands apart and its message is put together here.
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

void tLibraryFrame::runStaticInitializers() noexcept
{
    // Once the table has run, a further load is only counted. On a first load the table's last
    // entry takes the counter from 0 to 1, so three loads give 1, 2 and 3.
    if (_loadCounter != 0) {
        ++_loadCounter;
        return;
    }
    _tableRan = 1;
    for (const auto* entry = tStaticInitializerTable::begin();
         entry != tStaticInitializerTable::end(); ++entry)
        (*entry)();
}

void tLibraryFrame::runStaticTerminators() noexcept
{
    // Only the unload that matches the first load runs the terminators: with the counter at 3, two
    // unloads take it to 2 and 1, and the third gets past this test.
    if (_loadCounter != 1 || _tableRan == 0) {
        decrementLoadCounter();
        return;
    }
    while (_terminators != nullptr) {
        tTerminatorNode* node = _terminators;
        node->terminator();
        _terminators = node->next;
        platformDelete(node);
    }
    // The counter's own terminator normally took it to 0 already; when that terminator could not
    // be registered (no memory for its node), this keeps a later load able to start afresh.
    _loadCounter = 0;
    _tableRan = 0;
}

i32 tLibraryFrame::registerStaticTerminator(tTerminator terminator) noexcept
{
    i32 status = kStatusSuccess;
    tTerminatorNode* node = platformNew<tTerminatorNode>(&status, _terminators, terminator);
    // The allocation status stays local; the 1 alone tells the caller that this terminator will
    // not run at unload.
    if (node == nullptr)
        return 1;
    _terminators = node;
    return 0;
}

nFELL100::iWriteable<u8>* tLibraryFrame::getDefaultRecordDestination() noexcept
{
    // Null until a load has succeeded and again after the unload. The object stays with the frame,
    // so callers must not delete it.
    return _defaultRecordDestination;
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
