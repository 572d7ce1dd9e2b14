// The framework and the simulator loaded through the platform loader by a program linked against
// both: each load runs its own entry point, a library in use is not unloaded, and a load that
// runs out of memory says so with nothing left behind.
#include "beck/tClass.h"
#include "beck/tClassRegistry.h"
#include "beck/tObject.h"
#include "cairn/tTask.h"
#include "registry/tLibraryFrame.h"
#include "sim/simLibraryName.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/client/tLibraries.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "wold/lib/libraries.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>

namespace {

using nTARN100::tLibraryFrame;

// The sonames, under which the program is linked against both.
constexpr const char* kFramework = nTARN100::tLibraries::kLibraryFileName;
constexpr const char* kSimulator = nTARNSIM100::kLibraryFileName;
constexpr const char* kSimulatorClass = nTARNSIM100::tSimulatedInputDeviceSettings::kClassName;
constexpr const char* kFrameworkClass = "nTARN100::tBufferInputStreamUserModeSettings";

iLib* load(const char* name, i32& status)
{
    return libLoad(tLibLoadParameters{kLibKindComponent, name, 0}, &status);
}

bool isRegistered(const char* name)
{
    return nBECK100::tClassRegistry::find(name) != nullptr;
}

// The file name of the library that contains address.
std::string libraryOf(const void* address)
{
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return "";
    const std::string path = info.dli_fname;
    return path.substr(path.rfind('/') + 1);
}

// Every test starts and ends with neither library loaded through the loader.
class ComponentLoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tLibraryFrame::isLoaded());
        ASSERT_FALSE(isRegistered(kSimulatorClass));
        _classesBefore = nBECK100::tClassRegistry::getCount();
    }
    void TearDown() override
    {
        EXPECT_FALSE(tLibraryFrame::isLoaded());
        EXPECT_EQ(nBECK100::tClassRegistry::getCount(), _classesBefore);
    }

    // Loads both, in order; both or neither stay loaded. 0 or the first failure's code.
    i32 loadBoth()
    {
        i32 status = 0;
        _framework = load(kFramework, status);
        _simulator = load(kSimulator, status);
        if (status < 0) {
            unloadBoth();
            return status;
        }
        return 0;
    }
    // Unloads what loadBoth loaded, the simulator first. 0 or the first failure's code.
    i32 unloadBoth()
    {
        i32 status = 0;
        if (_simulator != nullptr) {
            libUnload(_simulator, &status);
            if (status < 0)
                return status;
            _simulator = nullptr;
        }
        if (_framework != nullptr) {
            libUnload(_framework, &status);
            if (status < 0)
                return status;
            _framework = nullptr;
        }
        return status;
    }

    u32 _classesBefore = 0;
    iLib* _framework = nullptr;
    iLib* _simulator = nullptr;
};

TEST_F(ComponentLoad, OnlyTheFrameworkExportsThePlainEntryName)
{
    EXPECT_EQ(libraryOf(::dlsym(RTLD_DEFAULT, kLibEntrySymbol)), kFramework);
    void* simulator = ::dlopen(kSimulator, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(simulator, nullptr) << "the program is linked against the simulator";
    // Found through the simulator's dependency, never in the simulator itself.
    EXPECT_EQ(libraryOf(::dlsym(simulator, kLibEntrySymbol)), kFramework);
    EXPECT_EQ(libraryOf(::dlsym(simulator, "woldLibraryEntry_tarn_sim")), kSimulator);
    ::dlclose(simulator);
}

TEST_F(ComponentLoad, EachLoadRunsItsOwnEntryPoint)
{
    i32 status = 0;
    iLib* simulator = load(kSimulator, status);
    ASSERT_NE(simulator, nullptr) << status;
    EXPECT_TRUE(isRegistered(kSimulatorClass));
    EXPECT_FALSE(tLibraryFrame::isLoaded()) << "the simulator's load ran the framework's entry";
    EXPECT_FALSE(isRegistered(kFrameworkClass));

    iLib* framework = load(kFramework, status);
    ASSERT_NE(framework, nullptr) << status;
    EXPECT_TRUE(tLibraryFrame::isLoaded());
    EXPECT_TRUE(isRegistered(kFrameworkClass));

    libUnload(simulator, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(isRegistered(kSimulatorClass));
    EXPECT_TRUE(tLibraryFrame::isLoaded()) << "the simulator's unload detached the framework";
    libUnload(framework, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(isRegistered(kFrameworkClass));
}

TEST_F(ComponentLoad, AnObjectOfAClassHoldsItsLibraryUntilItIsDeleted)
{
    ASSERT_EQ(loadBoth(), 0);
    i32 code = 0;
    nBECK100::tObject* object = nullptr;
    {
        const nBECK100::tClass objectClass = nBECK100::tClass::forName(kFrameworkClass, code);
        object = objectClass.newInstance(code);
    }
    ASSERT_NE(object, nullptr) << code;
    EXPECT_GT(libGetHoldCount(&tLibraryFrame::getLibrary()), 0u);
    EXPECT_EQ(unloadBoth(), kStatusLibraryInUse) << "nothing holds the simulator";
    EXPECT_EQ(_simulator, nullptr);

    i32 status = 0;
    libUnload(_framework, &status);
    EXPECT_EQ(status, kStatusLibraryInUse);
    EXPECT_TRUE(tLibraryFrame::isLoaded()) << "a refused unload detached the library";
    EXPECT_TRUE(isRegistered(kFrameworkClass));

    object->getClass(code).deleteInstance(object, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(libGetHoldCount(&tLibraryFrame::getLibrary()), 0u);
    EXPECT_EQ(unloadBoth(), 0);
}

// A task of one input stream and the simulated device, running in the device's thread: neither
// library goes while the task or its settings live, and the documented order (stop, tear down,
// destroy the task, unload the simulator, unload the framework) leaves nothing behind.
TEST_F(ComponentLoad, ATaskHoldsItsLibrariesUntilItIsDestroyed)
{
    ASSERT_EQ(loadBoth(), 0);
    {
        tStatus2 taskStatus;
        nGILL100::tTask task(taskStatus);
        ASSERT_EQ(taskStatus.getCode(), 0);
        {
            nTARN100::tBufferInputStreamUserModeSettings stream;
            stream.setRuntimePrimitiveID(1);
            stream.runtimeDispatcherPrimitiveID = 2;
            stream.bufferSizeInSamples = 1000;
            stream.sampleSizeInBytes = 16;
            stream.continuous = 1;
            stream.sampleRate = 1000.0;
            nTARNSIM100::tSimulatedInputDeviceSettings device;
            device.setRuntimePrimitiveID(2);
            device.channelCount = 4;
            device.rawType = 4;
            device.sampleRate = 1000.0;
            tStatus2 status;
            task.addPrimitive(stream, stream.kSupervisorClassName, status);
            task.addPrimitive(device, device.kSupervisorClassName, status);
            task.build(status);
            task.control(1, nullptr, nullptr, status);
            task.control(2, nullptr, nullptr, status);
            ASSERT_EQ(status.getCode(), 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

        i32 unloadStatus = 0;
        libUnload(_simulator, &unloadStatus);
        EXPECT_EQ(unloadStatus, kStatusLibraryInUse) << "unloaded while its device thread runs";
        unloadStatus = 0;
        libUnload(_framework, &unloadStatus);
        EXPECT_EQ(unloadStatus, kStatusLibraryInUse);

        tStatus2 status;
        task.control(3, nullptr, nullptr, status);
        task.teardown(status);
        EXPECT_EQ(status.getCode(), 0);
        unloadStatus = 0;
        libUnload(_simulator, &unloadStatus);
        EXPECT_EQ(unloadStatus, kStatusLibraryInUse) << "the torn-down task still has its settings";
    }
    EXPECT_EQ(unloadBoth(), 0);
}

// Fails the 1st, 2nd, ... allocation of loading both libraries, once and from there on, until a
// load succeeds untouched. Each failure is reported with the allocator's code, or survived with
// every class registered; either way the unload leaves nothing behind (leaks show under ASan).
class ComponentLoadAllocationFailure
    : public ComponentLoad,
      public ::testing::WithParamInterface<tScopedFaultInjection::tMode>
{
};

TEST_P(ComponentLoadAllocationFailure, IsReportedOrSurvivedWithEveryClassRegistered)
{
    ASSERT_EQ(loadBoth(), 0);
    const u32 classesLoaded = nBECK100::tClassRegistry::getCount();
    ASSERT_EQ(unloadBoth(), 0);
    ASSERT_GT(classesLoaded, _classesBefore);

    u64 reported = 0;
    u64 survived = 0;
    for (u64 k = 1;; ++k) {
        SCOPED_TRACE(k);
        tMemFaultInjector::resetCount();
        i32 status = 0;
        {
            tScopedFaultInjection fail(k, GetParam());
            status = loadBoth();
        }
        const bool failedAny = tMemFaultInjector::failuresInjected() != 0;
        if (status < 0) {
            EXPECT_EQ(status, -50352);
            EXPECT_FALSE(tLibraryFrame::isLoaded());
            EXPECT_EQ(nBECK100::tClassRegistry::getCount(), _classesBefore);
            ++reported;
        } else {
            EXPECT_EQ(nBECK100::tClassRegistry::getCount(), classesLoaded) << "a class is missing";
            EXPECT_EQ(unloadBoth(), 0);
            if (!failedAny)
                break;
            ++survived;
        }
        EXPECT_EQ(nBECK100::tClassRegistry::getCount(), _classesBefore);
        ASSERT_LT(k, 100000u) << "the loads never got through";
    }
    EXPECT_GT(reported, 0u);
    std::printf("[ sweep    ] allocation sites failed: %llu, reported: %llu, survived: %llu\n",
                static_cast<unsigned long long>(reported + survived),
                static_cast<unsigned long long>(reported),
                static_cast<unsigned long long>(survived));
}

INSTANTIATE_TEST_SUITE_P(Modes, ComponentLoadAllocationFailure,
                         ::testing::Values(tScopedFaultInjection::kFailOnce,
                                           tScopedFaultInjection::kFailFromThen));

} // namespace
