// The proxy supervisors over the kernel transport: the lifecycle from initialize to the
// destructor, a second initialize, deploy replacing a connected proxy, and unlink's close code.
#include "beck/tClass.h"
#include "cairn/tPrimitiveSupervisorMap.h"
#include "kernel/tInputStreamProxyPrimitiveSupervisor.h"
#include "kernel/tOutputStreamProxyPrimitiveSupervisor.h"
#include "tScriptedDispatcher.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

using nTARN100::kStatusDispatcherChannelClosed;
using nTARN100::kStatusProxyNotConnected;
using nTARN100::tInputStreamProxyPrimitiveSupervisor;
using nTARN100::tKernelLibraryLoader;
using nTARN100::tOutputStreamProxyPrimitiveSupervisor;
using nTARN100::tUserKernelProxyPrimitiveSettings;

// The kernel transport, except that closing a channel adds a scripted code after the close: the
// transport itself never reports one there.
class tCloseCodeLib : public iLib
{
public:
    explicit tCloseCodeLib(iLib* wrapped) : inner(wrapped) {}
    tDispatcherChannel* openDispatcher(const char* name, u32 reserved1, u32 reserved2,
                                       i32* status) noexcept override
    {
        return inner->openDispatcher(name, reserved1, reserved2, status);
    }
    void closeDispatcher(tDispatcherChannel* channel, i32* status) noexcept override
    {
        inner->closeDispatcher(channel, status);
        if (*status == 0)
            *status = closeCode;
    }
    void callDispatcher(tDispatcherChannel* channel, const void* request, u32 requestBytes,
                        void* reply, u32 replyCapacity, u32* replyBytes, u32 operation,
                        u32 reserved, i32* status) noexcept override
    {
        inner->callDispatcher(channel, request, requestBytes, reply, replyCapacity, replyBytes,
                              operation, reserved, status);
    }

    iLib* inner;
    i32 closeCode = 0;
};

struct tLoaderCounts
{
    int loads = 0;
    int unloads = 0;
    i32 closeCode = 0;
} gCounts;

iLib* countingLoad(const tLibLoadParameters& parameters, i32* status) noexcept
{
    ++gCounts.loads;
    iLib* inner = libLoad(parameters, status);
    if (inner == nullptr)
        return nullptr;
    auto* wrapped = new tCloseCodeLib(inner);
    wrapped->closeCode = gCounts.closeCode;
    return wrapped;
}

void countingUnload(iLib* library, i32* status) noexcept
{
    ++gCounts.unloads;
    auto* wrapped = static_cast<tCloseCodeLib*>(library);
    libUnload(wrapped->inner, status);
    delete wrapped;
}

constexpr tKernelLibraryLoader kCountingLoader{&countingLoad, &countingUnload};

class tTestInputSupervisor : public tInputStreamProxyPrimitiveSupervisor
{
public:
    tTestInputSupervisor() : tInputStreamProxyPrimitiveSupervisor(kCountingLoader) {}
};

class tTestOutputSupervisor : public tOutputStreamProxyPrimitiveSupervisor
{
public:
    tTestOutputSupervisor() : tOutputStreamProxyPrimitiveSupervisor(kCountingLoader) {}
};

std::string uniqueName(const char* suffix)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("supervisor.") + test->name() + "." + suffix;
}

class ProxySupervisor : public ::testing::Test
{
protected:
    void SetUp() override { gCounts = tLoaderCounts{}; }

    tUserKernelProxyPrimitiveSettings settingsFor(const tScriptedDispatcherFactory& side, u32 id)
    {
        tStatus2 status;
        tUserKernelProxyPrimitiveSettings settings(id, 40, side.name(), status);
        EXPECT_EQ(status.getCode(), 0);
        return settings;
    }

    tScriptedDispatcherFactory inputSide{uniqueName("in"), true};
    tScriptedDispatcherFactory outputSide{uniqueName("out"), false};
    nGILL100::tPrimitiveSupervisorMap map;
};

// initialize loads and makes an unconnected proxy; link opens the channel, the stream view reads
// through it, unlink closes it; the destructor unloads the library it loaded.
TEST_F(ProxySupervisor, TheLifecycleOpensAndClosesTheChannel)
{
    {
        tTestInputSupervisor supervisor;
        tStatus2 status;
        EXPECT_EQ(supervisor.getInputStreamPtr(status), nullptr);
        const tUserKernelProxyPrimitiveSettings settings = settingsFor(inputSide, 12);
        supervisor.initialize(settings, nullptr, status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(gCounts.loads, 1);
        EXPECT_EQ(supervisor.getRuntimePrimitiveID(status), 12u);
        nTARN100::iInputStream* stream = supervisor.getInputStreamPtr(status);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(inputSide.log.opened.load(), 0);

        supervisor.link(map, status);
        supervisor.reserveResource(status);
        supervisor.linkResource(status);
        supervisor.control(2, nullptr, nullptr, status);
        EXPECT_EQ(inputSide.log.live.load(), 1);
        {
            std::lock_guard<std::mutex> guard(inputSide.log.mutex);
            inputSide.log.script.available = 6;
        }
        EXPECT_EQ(stream->getAvailableSamples(status), 6u);
        supervisor.requestCancel(status);
        supervisor.commitCancel(status);
        supervisor.unlinkResource(status);
        supervisor.releaseResource(status);
        supervisor.unlink(status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(inputSide.log.live.load(), 0);
        EXPECT_EQ(stream->getAvailableSamples(status), 0u);
        EXPECT_EQ(status.getCode(), kStatusProxyNotConnected);
    }
    EXPECT_EQ(gCounts.unloads, 1);
}

// The same through the output supervisor, created by the broker with the platform's loader.
TEST_F(ProxySupervisor, TheBrokerMadeOutputSupervisorServesItsStream)
{
    i32 code = 0;
    const nBECK100::tClass found =
        nBECK100::tClass::forName("nTARN100::tOutputStreamProxyPrimitiveSupervisor", code);
    nBECK100::tObject* object = found.newInstance(code);
    auto* supervisor = nBECK100::identityCast<nTARN100::iOutputStreamPrimitiveSupervisor>(object);
    ASSERT_NE(supervisor, nullptr);
    tStatus2 status;
    supervisor->initialize(settingsFor(outputSide, 3), nullptr, status);
    supervisor->link(map, status);
    {
        std::lock_guard<std::mutex> guard(outputSide.log.mutex);
        outputSide.log.script.transferred = 2;
    }
    const u8 records[4] = {1, 2, 3, 4};
    EXPECT_EQ(supervisor->getOutputStreamPtr(status)->writeSamples(2, 0, records, nullptr, status),
              2u);
    supervisor->unlink(status);
    EXPECT_EQ(status.getCode(), 0);
    found.deleteInstance(object, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(outputSide.log.live.load(), 0);
}

// Settings of another class: -89000 and no proxy, but the library loaded first is still given
// back by the destructor.
TEST_F(ProxySupervisor, OtherSettingsLeaveNoProxy)
{
    {
        tTestOutputSupervisor supervisor;
        nTARN100::tBufferInputStreamKernelModeSettings other;
        tStatus2 status;
        supervisor.initialize(other, nullptr, status);
        EXPECT_EQ(status.getCode(), kStatusWrongClass);
        EXPECT_EQ(supervisor.getOutputStreamPtr(status), nullptr);
        EXPECT_EQ(gCounts.loads, 1);
    }
    EXPECT_EQ(gCounts.unloads, 1);
}

// A second initialize keeps the first library instead of loading another (which would lose the
// first), and replaces the proxy, closing its channel.
TEST_F(ProxySupervisor, ASecondInitializeKeepsTheLibrary)
{
    {
        tTestInputSupervisor supervisor;
        tStatus2 status;
        supervisor.initialize(settingsFor(inputSide, 1), nullptr, status);
        iLib* first = supervisor.getKernelLibrary();
        supervisor.link(map, status);
        EXPECT_EQ(inputSide.log.live.load(), 1);
        supervisor.initialize(settingsFor(inputSide, 2), nullptr, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(gCounts.loads, 1);
        EXPECT_EQ(supervisor.getKernelLibrary(), first);
        EXPECT_EQ(supervisor.getRuntimePrimitiveID(status), 2u);
        EXPECT_EQ(inputSide.log.live.load(), 0);
    }
    EXPECT_EQ(gCounts.unloads, 1);
}

// deploy over a connected proxy closes its channel; the proxy, now for the new name, has none
// until the next link.
TEST_F(ProxySupervisor, DeployReplacesAConnectedProxy)
{
    // Outlives the supervisor, whose last channel is opened on it.
    tScriptedDispatcherFactory second(uniqueName("second"), true);
    tTestInputSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(settingsFor(inputSide, 1), nullptr, status);
    supervisor.link(map, status);
    ASSERT_EQ(inputSide.log.live.load(), 1);
    nTARN100::iInputStream* before = supervisor.getInputStreamPtr(status);
    supervisor.deploy(settingsFor(second, 5), status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(inputSide.log.live.load(), 0);
    nTARN100::iInputStream* stream = supervisor.getInputStreamPtr(status);
    ASSERT_NE(stream, nullptr);
    // The same object, so a transfer controller that linked its view never holds a freed one.
    EXPECT_EQ(stream, before);
    tStatus2 unlinked;
    EXPECT_EQ(stream->getAvailableSamples(unlinked), 0u);
    EXPECT_EQ(unlinked.getCode(), kStatusProxyNotConnected);
    supervisor.link(map, status);
    EXPECT_EQ(second.log.live.load(), 1);
    EXPECT_EQ(gCounts.loads, 1);

    // Settings of another class change nothing.
    nTARN100::tBufferInputStreamKernelModeSettings other;
    tStatus2 refused;
    supervisor.deploy(other, refused);
    EXPECT_EQ(refused.getCode(), kStatusWrongClass);
    EXPECT_EQ(supervisor.getInputStreamPtr(status), stream);
    EXPECT_EQ(second.log.live.load(), 1);
}

// unlink clears the dispatcher-closed code of the close, and only that one.
TEST_F(ProxySupervisor, UnlinkClearsOnlyTheDispatcherClosedCode)
{
    const struct
    {
        i32 closeCode;
        i32 after;
    } cases[] = {{0, 0}, {kStatusDispatcherChannelClosed, 0}, {-50004, -50004}, {50410, 50410}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeCode);
        gCounts.closeCode = c.closeCode;
        tTestInputSupervisor supervisor;
        tStatus2 status;
        supervisor.initialize(settingsFor(inputSide, 1), nullptr, status);
        supervisor.link(map, status);
        ASSERT_EQ(status.getCode(), 0);
        supervisor.unlink(status);
        EXPECT_EQ(status.getCode(), c.after);
        EXPECT_EQ(inputSide.log.live.load(), 0);
    }
}

TEST_F(ProxySupervisor, AnErrorOnEntryDoesNothing)
{
    tTestInputSupervisor supervisor;
    tStatus2 failed(-3);
    supervisor.initialize(settingsFor(inputSide, 1), nullptr, failed);
    EXPECT_EQ(gCounts.loads, 0);
    EXPECT_EQ(supervisor.getInputStreamPtr(failed), nullptr);
    tStatus2 status;
    supervisor.initialize(settingsFor(inputSide, 1), nullptr, status);
    supervisor.link(map, failed);
    EXPECT_EQ(inputSide.log.opened.load(), 0);
    supervisor.link(map, status);
    supervisor.unlink(failed);
    EXPECT_EQ(inputSide.log.live.load(), 1);
    EXPECT_EQ(failed.getCode(), -3);
}

} // namespace
