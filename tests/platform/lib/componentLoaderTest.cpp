// Component library loading: entry point calls, load counting, refusals and bad file names.
#include "support/tScopedFaultInjection.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <ostream>
#include <string>

namespace {

constexpr const char* kComponent = "libtarn_test_component.so";
// A library that can be found and opened but has no entry point of its own, which must be refused
// just like a missing file.
constexpr const char* kWithoutEntry = "libtarn_test_component_without_entry.so";

// What the test component's entry point saw. The entry point runs inside libLoad and libUnload
// on the test's own thread; nothing here allocates, so fault injection does not disturb it.
struct tObserved
{
    // One digit per entry point call, in order and without a terminating zero; count gives the
    // length.
    char reasons[32];
    int count;
    bool refuse;
    bool loadFromEntry;
    i32 nestedComponentCode;
    i32 nestedKernelCode;
};
// Global because the entry point reaches the test through a plain C function, which has no way to
// receive the fixture.
tObserved gObserved{};

std::string observedReasons()
{
    return std::string(gObserved.reasons, static_cast<std::size_t>(gObserved.count));
}

// RTLD_NOLOAD yields a handle only if the library is already in the process. A handle obtained
// this way still adds a reference, so it must be closed again or the check itself would keep the
// library loaded.
bool isLoaded(const char* name)
{
    void* handle = ::dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    ::dlclose(handle);
    return true;
}

iLib* loadComponent(const char* name, i32* status)
{
    return libLoad(tLibLoadParameters{kLibKindComponent, name, 0}, status);
}

} // namespace

// Called by the test component's entry point; found through the program's exported symbols.
extern "C" __attribute__((visibility("default"))) int tarnTestComponentObserve(unsigned reason)
{
    // Attach is recorded as 1 and detach as 0, so a load followed by its unload reads "10". Calls
    // beyond the 32 places are dropped rather than written past the array.
    if (gObserved.count < static_cast<int>(sizeof(gObserved.reasons)))
        gObserved.reasons[gObserved.count++] = static_cast<char>('0' + reason);
    // Limited to the attach call, so the nested loads are tried once per load and not again on
    // detach.
    if (gObserved.loadFromEntry && reason == kLibReasonProcessAttach) {
        i32 code = 0;
        iLib* nested = loadComponent(kComponent, &code);
        gObserved.nestedComponentCode = code;
        libUnload(nested, nullptr);
        // The component load is expected to leave an error here. It has to be cleared, because a
        // load does nothing over an existing error and the transport would not be tried.
        code = 0;
        nested = libLoad(
            tLibLoadParameters{kLibKindKernelTransport, woldKernelTransportLocation(), 0}, &code);
        libUnload(nested, &code);
        gObserved.nestedKernelCode = code;
    }
    // Zero tells the loader that the component refuses; one accepts.
    return gObserved.refuse ? 0 : 1;
}

namespace {

class tComponentLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the record and the switches, since the global outlives each test.
        gObserved = tObserved{};
        // A component still loaded would turn the next first load into a mere count, and the
        // expected attach would not appear.
        ASSERT_FALSE(isLoaded(kComponent)) << "an earlier test left the component loaded";
    }
};

TEST_F(tComponentLoader, FirstLoadAttachesAndLastUnloadDetaches)
{
    i32 status = 0;
    iLib* first = loadComponent(kComponent, &status);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(observedReasons(), "1");
    iLib* second = loadComponent(kComponent, &status);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(observedReasons(), "1") << "a second load only counts";

    // Two loads need two unloads: the first of them lowers the count without reaching the entry
    // point.
    libUnload(first, &status);
    EXPECT_EQ(observedReasons(), "1");
    EXPECT_TRUE(isLoaded(kComponent)) << "one load is left";
    libUnload(second, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(observedReasons(), "10");
    EXPECT_FALSE(isLoaded(kComponent));

    iLib* again = loadComponent(kComponent, &status);
    EXPECT_EQ(observedReasons(), "101") << "a load after the last unload attaches anew";
    libUnload(again, &status);
    EXPECT_EQ(observedReasons(), "1010");
}

TEST_F(tComponentLoader, RefusingEntryFailsTheLoadAndLeavesNothingLoaded)
{
    gObserved.refuse = true;
    i32 status = 0;
    EXPECT_EQ(loadComponent(kComponent, &status), nullptr);
    EXPECT_EQ(status, -50005);
    EXPECT_EQ(observedReasons(), "1") << "a refused attach gets no detach";
    EXPECT_FALSE(isLoaded(kComponent));

    gObserved.refuse = false;
    // The status still holds -50005, which would keep the next load from starting.
    status = 0;
    iLib* library = loadComponent(kComponent, &status);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(observedReasons(), "11") << "the next load is a first load again";
    libUnload(library, &status);
    EXPECT_EQ(status, 0);
}

struct tBadNameCase
{
    const char* name;
    i32 code;
};

// GoogleTest finds this by argument lookup and uses it to show the parameter. The name is cut to
// 40 characters because one row has over 300, and null is replaced since a string cannot be built
// from it.
void PrintTo(const tBadNameCase& c, std::ostream* os)
{
    *os << (c.name != nullptr ? std::string(c.name).substr(0, 40) : "(null)") << " -> " << c.code;
}

class tBadComponentName : public tComponentLoader,
                          public ::testing::WithParamInterface<tBadNameCase>
{
};

TEST_P(tBadComponentName, IsRefusedWithoutCallingAnEntryPoint)
{
    const tBadNameCase c = GetParam();
    i32 status = 0;
    EXPECT_EQ(loadComponent(c.name, &status), nullptr);
    EXPECT_EQ(status, c.code);
    // No entry point ran, not even that of the dependency which the library without an entry
    // brings in.
    EXPECT_EQ(observedReasons(), "");
    EXPECT_FALSE(isLoaded(kComponent));
    EXPECT_FALSE(isLoaded(kWithoutEntry));
}

// 306 characters in all. It lives at namespace scope because the table keeps only a pointer to its
// text, which must stay valid until the tests have run.
const std::string kOverlongName = "lib" + std::string(300, 'a') + ".so";

// Names that are null, empty, too long or contain a slash give -50001, whether or not such a file
// exists. A plain name that cannot be loaded as a component gives -50005.
INSTANTIATE_TEST_SUITE_P(
    Names, tBadComponentName,
    ::testing::Values(tBadNameCase{nullptr, -50001}, tBadNameCase{"", -50001},
                      tBadNameCase{"lib/libtarn_test_component.so", -50001},
                      tBadNameCase{"./libtarn_test_component.so", -50001},
                      tBadNameCase{"/usr/lib/x86_64-linux-gnu/libm.so.6", -50001},
                      tBadNameCase{kOverlongName.c_str(), -50001},
                      tBadNameCase{"libtarn_no_such_component.so", -50005},
                      // Its dependency has an entry point, it has none of its own.
                      tBadNameCase{kWithoutEntry, -50005}));

TEST_F(tComponentLoader, KindAndFlagsAreChecked)
{
    i32 status = 0;
    // The name is a valid one in both calls, so the refusal comes first from the kind and then
    // from the flags.
    EXPECT_EQ(libLoad(tLibLoadParameters{2, kComponent, 0}, &status), nullptr);
    EXPECT_EQ(status, -50001);
    status = 0;
    EXPECT_EQ(libLoad(tLibLoadParameters{kLibKindComponent, kComponent, 1}, &status), nullptr);
    EXPECT_EQ(status, -50001);
    EXPECT_EQ(observedReasons(), "");
}

TEST_F(tComponentLoader, ExistingErrorDoesNothing)
{
    i32 status = -50001;
    EXPECT_EQ(loadComponent(kComponent, &status), nullptr);
    EXPECT_EQ(observedReasons(), "");

    status = 0;
    iLib* library = loadComponent(kComponent, &status);
    ASSERT_NE(library, nullptr);
    i32 failed = -50001;
    // The error makes this unload do nothing, so the load is still counted and the same pointer
    // stays usable. A caller that passes a failed status here keeps the library loaded.
    libUnload(library, &failed);
    EXPECT_EQ(observedReasons(), "1");
    EXPECT_TRUE(isLoaded(kComponent));
    libUnload(library, &status);
    EXPECT_EQ(observedReasons(), "10");
}

TEST_F(tComponentLoader, UserModeComponentHasNoDispatchers)
{
    i32 status = 0;
    iLib* library = loadComponent(kComponent, &status);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->openDispatcher("tarnk.dispatcher", 0, 0, &status), nullptr);
    EXPECT_EQ(status, -50002);
    status = 0;
    library->closeDispatcher(nullptr, &status);
    EXPECT_EQ(status, -50004);
    status = 0;
    // Preset to 99 to show that the length is set to 0 even when the call fails, so a caller does
    // not take an old value for a reply.
    u32 replyBytes = 99;
    library->callDispatcher(nullptr, nullptr, 0, nullptr, 0, &replyBytes, &status);
    EXPECT_EQ(status, -50004);
    EXPECT_EQ(replyBytes, 0u);
    status = 0;
    libUnload(library, &status);
    EXPECT_EQ(status, 0);
}

TEST_F(tComponentLoader, UnknownOrUnloadedObjectIsRefused)
{
    i32 status = 0;
    libUnload(nullptr, &status);
    EXPECT_EQ(status, -50004);

    // The address of a local that libLoad never returned. Unloading has to recognise it as unknown
    // without using it as a library.
    int notALibrary = 0;
    status = 0;
    libUnload(reinterpret_cast<iLib*>(&notALibrary), &status);
    EXPECT_EQ(status, -50004);

    status = 0;
    iLib* library = loadComponent(kComponent, &status);
    libUnload(library, &status);
    ASSERT_EQ(status, 0);
    libUnload(library, &status); // the pointer is stale: it must not be touched
    EXPECT_EQ(status, -50004);
    EXPECT_EQ(observedReasons(), "10");
}

TEST_F(tComponentLoader, EntryPointMayUseTheKernelTransportButNotLoadComponents)
{
    gObserved.loadFromEntry = true;
    i32 status = 0;
    iLib* library = loadComponent(kComponent, &status);
    ASSERT_NE(library, nullptr);
    // The nested component load must come back with an error instead of waiting for a loader that
    // is busy with this very load.
    EXPECT_EQ(gObserved.nestedComponentCode, -50001) << "it would deadlock on the loader";
    EXPECT_EQ(gObserved.nestedKernelCode, 0);
    libUnload(library, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(observedReasons(), "10");
}

TEST_F(tComponentLoader, EveryAllocationOfALoadFailsInTurn)
{
    tMemFaultInjector::resetCount();
    i32 status = 0;
    iLib* library = loadComponent(kComponent, &status);
    // Read before the unload, so the number covers the load alone. It sets the range of the rounds
    // below.
    const u64 allocations = tMemFaultInjector::allocationCount();
    libUnload(library, &status);
    ASSERT_EQ(status, 0);

    // The first mode fails just the kth allocation, the second also those after it, so the
    // clean-up must work without memory too.
    for (const auto mode :
         {tScopedFaultInjection::kFailOnce, tScopedFaultInjection::kFailFromThen}) {
        // The extra round lies past the last allocation. With five allocations, k from 1 to 5
        // gives -50352 and k of 6 loads normally, which shows that the earlier failures left
        // nothing behind.
        for (u64 k = 1; k <= allocations + 1; ++k) {
            // Without the reset, the digits of a successful round would still be there in the next
            // one.
            gObserved = tObserved{};
            tMemFaultInjector::resetCount();
            i32 code = 0;
            iLib* loaded = nullptr;
            {
                tScopedFaultInjection failure(k, mode);
                loaded = loadComponent(kComponent, &code);
            }
            const u64 injected = tMemFaultInjector::failuresInjected();
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", k " << k);
            EXPECT_EQ(injected != 0, k <= allocations);
            EXPECT_EQ(code, injected != 0 ? -50352 : 0);
            EXPECT_EQ(loaded == nullptr, code != 0);
            // A failed load never reached the entry point: nothing needs undoing.
            EXPECT_EQ(observedReasons(), loaded != nullptr ? "1" : "");
            i32 unloadStatus = 0;
            // Runs after the injection has ended, so the unload is not disturbed and the next
            // round starts with the component gone.
            if (loaded != nullptr)
                libUnload(loaded, &unloadStatus);
            EXPECT_EQ(unloadStatus, 0);
            EXPECT_FALSE(isLoaded(kComponent));
        }
    }
}

} // namespace
