// The buffer updater proxy against the in-process kernel counterpart: one channel to a named
// dispatcher, opened on set, called on refresh, closed on re-targeting and destruction.
#include "brae/tBufferUpdaterProxy.h"
#include "moss/tStatus2.h"
#include "wold/lib/iKernelDispatcher.h"
#include "wold/lib/iKernelDispatcherFactory.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"
#include "wold/lib/tKernelCounterpart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <new>
#include <thread>
#include <vector>

using nBRAE100::iBufferUpdater;
using nBRAE100::tBufferUpdaterProxy;

namespace {

// What the dispatchers of one factory have seen and how they answer.
struct tDispatcherScript
{
    // Raised in the dispatcher's constructor and lowered in its destructor, so it equals the
    // number of channels now open to this script's factory. The tests read it to see when the
    // proxy closes a channel.
    std::atomic<int> live{0};
    std::atomic<u32> calls{0};
    std::atomic<u32> lastOperation{0xFFFFFFFFu};
    // Stored only when a request is exactly four bytes long; after a request of another size it
    // still holds the earlier value.
    std::atomic<u32> lastReason{0xFFFFFFFFu};
    std::atomic<u32> lastRequestBytes{0};
    // Stands for the partner's write position: each refresh publishes 64 more bytes.
    std::atomic<u64> publishedPosition{0};
    // The answer fields are plain integers because the tests set them before the calls that read
    // them; the counters above are atomic since several threads may be in call at once.
    i32 answer = 0;      // the status every call reports
    u32 replyLength = 0; // bytes the dispatcher claims to reply
    i32 openRefusal = 0; // the factory's answer to an open
};

// One instance exists per open channel. It keeps nothing but a reference to the script, so the
// script must outlive the channel and the results stay readable after the channel is closed.
class tUpdaterDispatcher final : public iKernelDispatcher
{
public:
    explicit tUpdaterDispatcher(tDispatcherScript& script) : _script(script)
    {
        _script.live.fetch_add(1);
    }
    ~tUpdaterDispatcher() override { _script.live.fetch_sub(1); }

    // Records the request first, then answers from the script. It never writes to the reply
    // buffer: replyLength is only a claim, which lets a test report 8 bytes without having sent
    // them.
    void call(const u8* request, u32 requestBytes, u8*, u32, u32* replyBytes, u32 operation,
              i32* status) noexcept override
    {
        _script.lastOperation.store(operation);
        _script.lastRequestBytes.store(requestBytes);
        // The size is checked before the copy so that a shorter request is not read past its end.
        // The copy goes through memcpy because a byte pointer promises no alignment for a u32.
        if (requestBytes == sizeof(u32)) {
            u32 reason = 0;
            std::memcpy(&reason, request, sizeof reason);
            _script.lastReason.store(reason);
        }
        // Advanced before the call returns, which is what lets a test expect the new position
        // right after refresh. Being an atomic add, it loses no step when calls overlap.
        _script.publishedPosition.fetch_add(64);
        _script.calls.fetch_add(1);
        *replyBytes = _script.replyLength;
        *status = _script.answer;
    }

private:
    tDispatcherScript& _script;
};

// Ignores the name it is opened by. Each registered name gets its own factory and script instead,
// so the script whose counters move shows which name was reached.
class tUpdaterFactory final : public iKernelDispatcherFactory
{
public:
    explicit tUpdaterFactory(tDispatcherScript& script) : _script(script) {}

    // On success the status is left as it came; on a refusal or failed allocation the result is
    // null and the status holds the reason.
    iKernelDispatcher* open(const char*, i32* status) noexcept override
    {
        if (_script.openRefusal != 0) {
            *status = _script.openRefusal;
            return nullptr;
        }
        // open is noexcept, so an exception from a plain new would end the process; the nothrow
        // form turns the shortage into -50352.
        auto* dispatcher = new (std::nothrow) tUpdaterDispatcher(_script);
        if (dispatcher == nullptr)
            *status = -50352;
        return dispatcher;
    }

private:
    tDispatcherScript& _script;
};

constexpr const char* kFirstName = "brae.test.updaterA";
constexpr const char* kSecondName = "brae.test.updaterB";

class tBufferUpdaterProxyTest : public ::testing::Test
{
protected:
    // One code runs through both registrations and the load and is checked once at the end. The
    // dispatchers are registered before a test can open a channel to them.
    void SetUp() override
    {
        i32 code = 0;
        tKernelCounterpart::registerDispatcher(kFirstName, &_firstFactory, &code);
        tKernelCounterpart::registerDispatcher(kSecondName, &_secondFactory, &code);
        _library = libLoad(
            tLibLoadParameters{kLibKindKernelTransport, woldKernelTransportLocation(), 0}, &code);
        ASSERT_EQ(code, 0);
        ASSERT_NE(_library, nullptr);
    }
    // The factories are members of the fixture and were registered by address, so both names must
    // be withdrawn before the fixture is destroyed. The live counts are read last, when the unload
    // has already happened.
    void TearDown() override
    {
        i32 code = 0;
        libUnload(_library, &code);
        EXPECT_EQ(code, 0);
        tKernelCounterpart::unregisterDispatcher(kFirstName, nullptr);
        tKernelCounterpart::unregisterDispatcher(kSecondName, nullptr);
        // Every channel that a test opened was closed by the time the library went.
        EXPECT_EQ(first.live.load(), 0);
        EXPECT_EQ(second.live.load(), 0);
    }

    // The scripts are declared ahead of the factories that refer to them, so they are constructed
    // earlier and destroyed later.
    tDispatcherScript first;
    tDispatcherScript second;
    tUpdaterFactory _firstFactory{first};
    tUpdaterFactory _secondFactory{second};
    iLib* _library = nullptr;
};

TEST_F(tBufferUpdaterProxyTest, RefreshCallsTheNamedDispatcherWithTheReason)
{
    tStatus2 status;
    tBufferUpdaterProxy proxy(status);
    EXPECT_FALSE(proxy.isConnected());
    proxy.setLibraryAndDispatcher(_library, kFirstName, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    EXPECT_TRUE(proxy.isConnected());
    EXPECT_EQ(first.live.load(), 1);
    EXPECT_EQ(first.calls.load(), 0u); // opening alone calls nothing

    // Calls through the base interface, which is how code that knows only iBufferUpdater reaches
    // the proxy.
    iBufferUpdater& hook = proxy;
    hook.refresh(iBufferUpdater::kRefreshBeforeRead, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    EXPECT_EQ(first.calls.load(), 1u);
    EXPECT_EQ(first.lastOperation.load(), tBufferUpdaterProxy::kRefreshOperation);
    // The whole request is the reason, four bytes with no header around it.
    EXPECT_EQ(first.lastRequestBytes.load(), sizeof(u32));
    EXPECT_EQ(first.lastReason.load(), u32{iBufferUpdater::kRefreshBeforeRead});
    // The dispatcher has published by the time refresh returns.
    EXPECT_EQ(first.publishedPosition.load(), 64u);

    hook.refresh(iBufferUpdater::kPublished, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(first.calls.load(), 2u);
    EXPECT_EQ(first.lastReason.load(), u32{iBufferUpdater::kPublished});
    EXPECT_EQ(second.calls.load(), 0u);
}

TEST_F(tBufferUpdaterProxyTest, DestructionClosesTheChannelWhileTheLibraryStaysLoaded)
{
    {
        // The inner scope ends the proxy while the fixture still holds the library. The count
        // falling to 0 is therefore the work of the proxy's destructor and not of the unload.
        tStatus2 status;
        tBufferUpdaterProxy proxy(status);
        proxy.setLibraryAndDispatcher(_library, kFirstName, status);
        ASSERT_EQ(first.live.load(), 1);
    }
    EXPECT_EQ(first.live.load(), 0);
    // A proxy that never opened anything goes quietly.
    tStatus2 status;
    {
        tBufferUpdaterProxy idle(status);
    }
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tBufferUpdaterProxyTest, RetargetingClosesTheOldChannel)
{
    tStatus2 status;
    tBufferUpdaterProxy proxy(status);
    proxy.setLibraryAndDispatcher(_library, kFirstName, status);
    proxy.setLibraryAndDispatcher(_library, kSecondName, status);
    ASSERT_EQ(status.getCode(), 0);
    // The first channel is already closed when the second set returns, so the proxy never holds on
    // to two after a successful re-targeting.
    EXPECT_EQ(first.live.load(), 0);
    EXPECT_EQ(second.live.load(), 1);
    proxy.refresh(iBufferUpdater::kRefreshBeforeRead, status);
    EXPECT_EQ(first.calls.load(), 0u);
    EXPECT_EQ(second.calls.load(), 1u);

    // The same name again gives a fresh channel, not a second one.
    proxy.setLibraryAndDispatcher(_library, kSecondName, status);
    EXPECT_EQ(status.getCode(), 0);
    // Had the earlier channel to this name been left open, the count would be 2 here.
    EXPECT_EQ(second.live.load(), 1);
}

TEST_F(tBufferUpdaterProxyTest, AFailedRetargetingLeavesNoChannelBehind)
{
    tStatus2 status;
    tBufferUpdaterProxy proxy(status);
    proxy.setLibraryAndDispatcher(_library, kFirstName, status);
    ASSERT_EQ(status.getCode(), 0);
    // The old channel is given up even though the new one cannot be opened: the proxy does not
    // fall back to its former target, so a caller must check the status before it relies on
    // refresh.
    proxy.setLibraryAndDispatcher(_library, "brae.test.nobody", status);
    EXPECT_EQ(status.getCode(), -50002);
    EXPECT_FALSE(proxy.isConnected());
    EXPECT_EQ(first.live.load(), 0);

    // Refreshing now says clearly that there is nothing to call, and calls nothing.
    tStatus2 refreshStatus;
    // A separate status is needed because the first one still holds -50002, and refresh does
    // nothing over an error. With a clean one the missing channel is reported as -50004.
    proxy.refresh(iBufferUpdater::kRefreshBeforeRead, refreshStatus);
    EXPECT_EQ(refreshStatus.getCode(), -50004);
    EXPECT_EQ(first.calls.load(), 0u);
}

// One way for a set to fail: whether a library is passed, the dispatcher name, and the code
// expected.
struct tSetCase
{
    bool withLibrary;
    const char* name;
    i32 expected;
};

// Deriving from the fixture gives each row its own scripts, registrations and loaded library.
class tBufferUpdaterProxySetTable : public tBufferUpdaterProxyTest,
                                    public ::testing::WithParamInterface<tSetCase>
{
};

TEST_P(tBufferUpdaterProxySetTable, ReportsTheTransportsError)
{
    const tSetCase& c = GetParam();
    tStatus2 status;
    tBufferUpdaterProxy proxy(status);
    proxy.setLibraryAndDispatcher(c.withLibrary ? _library : nullptr, c.name, status);
    EXPECT_EQ(status.getCode(), c.expected);
    EXPECT_FALSE(proxy.isConnected());
    // A record must exist, not just a bare code: the proxy raises the failure under its own
    // component name.
    ASSERT_NE(status.getImplementation(), nullptr);
    EXPECT_STREQ(status.getImplementation()->component, "brae");
    EXPECT_EQ(first.live.load(), 0);
}

// A well-formed name that nobody registered gives -50002, an empty or null name -50001. The last
// row uses a registered name, so its -50004 can come only from the null library.
INSTANTIATE_TEST_SUITE_P(Failures, tBufferUpdaterProxySetTable,
                         ::testing::Values(tSetCase{true, "brae.test.nobody", -50002},
                                           tSetCase{true, "", -50001},
                                           tSetCase{true, nullptr, -50001},
                                           tSetCase{false, kFirstName, -50004}));

TEST_F(tBufferUpdaterProxyTest, PassesOnTheFactorysRefusal)
{
    // The name is registered, so the lookup succeeds and the refusal comes from the factory. Its
    // code must arrive unchanged instead of turning into the -50002 of an unknown name.
    first.openRefusal = -50352;
    tStatus2 status;
    tBufferUpdaterProxy proxy(status);
    proxy.setLibraryAndDispatcher(_library, kFirstName, status);
    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_FALSE(proxy.isConnected());
}

// What the dispatcher reports, the reply length it claims, and the code that refresh should leave
// in a clean status.
struct tAnswerCase
{
    i32 answer;
    u32 replyLength;
    i32 expected;
};

class tBufferUpdaterProxyAnswerTable : public tBufferUpdaterProxyTest,
                                       public ::testing::WithParamInterface<tAnswerCase>
{
};

TEST_P(tBufferUpdaterProxyAnswerTable, MergesWhatTheCallReports)
{
    const tAnswerCase& c = GetParam();
    first.answer = c.answer;
    first.replyLength = c.replyLength;
    tStatus2 status;
    tBufferUpdaterProxy proxy(status);
    proxy.setLibraryAndDispatcher(_library, kFirstName, status);
    ASSERT_EQ(status.getCode(), 0);
    proxy.refresh(iBufferUpdater::kRefreshBeforeRead, status);
    EXPECT_EQ(status.getCode(), c.expected);
    // The dispatcher ran once in each row, including those that end in an error: the failure is
    // found in the answer, not before the call.
    EXPECT_EQ(first.calls.load(), 1u);

    // An earlier warning stays unless an error comes.
    tStatus2 warned(50410);
    // With 50410 already set, the row answering 223800 leaves 50410, since the earlier warning
    // wins. The row answering -200284 replaces it, and so does the row with 8 claimed bytes, which
    // ends in -50001.
    proxy.refresh(iBufferUpdater::kRefreshBeforeRead, warned);
    EXPECT_EQ(warned.getCode(), c.expected < 0 ? c.expected : 50410);
}

INSTANTIATE_TEST_SUITE_P(Answers, tBufferUpdaterProxyAnswerTable,
                         ::testing::Values(tAnswerCase{-200284, 0,
                                                       -200284}, // the dispatcher's failure
                                           tAnswerCase{223800, 0, 223800}, // its warning
                                           tAnswerCase{0, 8, -50001}, // a reply where none fits
                                           tAnswerCase{0, 0, 0}));

TEST_F(tBufferUpdaterProxyTest, DoesNothingOverAnError)
{
    tStatus2 failed(-88710);
    tBufferUpdaterProxy proxy(failed);
    // The status already holds an error, so no channel is opened although library and name are
    // both valid.
    proxy.setLibraryAndDispatcher(_library, kFirstName, failed);
    EXPECT_EQ(first.live.load(), 0);
    EXPECT_FALSE(proxy.isConnected());

    tStatus2 status;
    proxy.setLibraryAndDispatcher(_library, kFirstName, status);
    // The proxy now has an open channel, so the call count staying at 0 is due to the error in the
    // status and not to a missing target.
    proxy.refresh(iBufferUpdater::kRefreshBeforeRead, failed);
    EXPECT_EQ(failed.getCode(), -88710);
    EXPECT_EQ(first.calls.load(), 0u);
    // A set over an error keeps the channel it had.
    proxy.setLibraryAndDispatcher(_library, kSecondName, failed);
    // Connected still means connected to the first name, as the second factory has never opened a
    // dispatcher.
    EXPECT_TRUE(proxy.isConnected());
    EXPECT_EQ(second.live.load(), 0);
}

TEST_F(tBufferUpdaterProxyTest, RefreshesFromSeveralThreadsAtOnce)
{
    tStatus2 status;
    tBufferUpdaterProxy proxy(status);
    proxy.setLibraryAndDispatcher(_library, kFirstName, status);
    ASSERT_EQ(status.getCode(), 0);

    constexpr int kThreads = 4;
    constexpr u32 kCallsEach = 500;
    // Holds each thread until all four have arrived, so that their calls overlap instead of
    // running one thread after another.
    std::latch ready(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            ready.arrive_and_wait();
            for (u32 i = 0; i < kCallsEach; ++i) {
                // Each call gets its own status. A shared one would be a data race, and one error
                // in it would silence the refreshes that follow.
                tStatus2 local;
                proxy.refresh(iBufferUpdater::kRefreshBeforeRead, local);
                if (local.getCode() != 0)
                    failures.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Four threads with 500 calls each make 2000 calls, and at 64 bytes a call the position ends
    // at 128000. A lost or doubled call would show in both figures.
    EXPECT_EQ(first.calls.load(), kThreads * kCallsEach);
    EXPECT_EQ(first.publishedPosition.load(), u64{64} * kThreads * kCallsEach);
}

} // namespace
