// The kernel transport: strict locations, the dispatcher registry, channels and their calls.
#include "support/tScopedFaultInjection.h"
#include "wold/lib/iKernelDispatcher.h"
#include "wold/lib/iKernelDispatcherFactory.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"
#include "wold/lib/tKernelCounterpart.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <new>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Drives the kernel transport from the outside: a factory is registered under a name, a library is
// loaded from a location, a channel is opened on the name, calls travel through it to the
// dispatcher that the factory made, and a close or an unload destroys that dispatcher. The doubles
// echo, refuse or block, so that each path shows in the reply, the status or this shared count of
// live dispatchers. Names and the count are shared between tests, so each test has to release what
// it opened. The last test repeats the whole trip with its allocations failing one after another.
std::atomic<int> gLiveDispatchers{0};

// Replies with the operation code (4 bytes, little-endian) followed by the request.
class tEchoDispatcher : public iKernelDispatcher
{
public:
    // Counted up here and down in the destructor, so a count checked at the right moment shows a
    // leaked dispatcher as well as one destroyed too early.
    tEchoDispatcher() { gLiveDispatchers.fetch_add(1); }
    ~tEchoDispatcher() override { gLiveDispatchers.fetch_sub(1); }

    // Reports the full length needed even when it does not fit, and leaves the status alone.
    // Operation 1 with the request 10 20 30 gives 1 0 0 0 10 20 30, so 7 bytes.
    void call(const u8* request, u32 requestBytes, u8* reply, u32 replyCapacity, u32* replyBytes,
              u32 operation, i32*) noexcept override
    {
        // Counted before the size check, so a call whose reply does not fit counts too. The
        // counter is atomic because several threads may be in here at once.
        calls.fetch_add(1);
        *replyBytes = 4 + requestBytes;
        if (*replyBytes > replyCapacity)
            return; // too small: write nothing, say how much was needed
        // Shifting by 0, 8, 16 and 24 bits gives the same byte order on every machine: operation
        // 0x01020304 becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            reply[i] = static_cast<u8>(operation >> (8 * i));
        // An empty request may come with a null pointer, which memcpy does not allow even for a
        // length of 0.
        if (requestBytes != 0)
            std::memcpy(reply + 4, request, requestBytes);
    }

    std::atomic<u64> calls{0};
};

// Makes a new tEchoDispatcher on each open, or fails in one of two ways chosen by the fields: with
// a status of its own, or with a bare null. It never deletes what it made; it only remembers the
// latest.
class tEchoFactory : public iKernelDispatcherFactory
{
public:
    iKernelDispatcher* open(const char*, i32* status) noexcept override
    {
        if (refusal != 0) {
            *status = refusal;
            return nullptr;
        }
        // Null with the status left as it was: the library has to find an error code for this
        // itself.
        if (returnNothing)
            return nullptr;
        // The function is noexcept, so a throwing new would end the program when the fault
        // injection test makes this allocation fail.
        last = new (std::nothrow) tEchoDispatcher();
        if (last == nullptr)
            *status = -50352;
        return last;
    }

    i32 refusal = 0;
    bool returnNothing = false;
    // Not owned, and not cleared when the dispatcher dies: follow it only while the channel is
    // open.
    tEchoDispatcher* last = nullptr;
};

// Registers a factory for the life of a test and unregisters it afterwards.
class tRegistration
{
public:
    // Keeps the pointer to the name, not a copy, so the string must outlive this object. The
    // factory must too; declaring it first is enough, since locals are destroyed in reverse order.
    tRegistration(const char* name, iKernelDispatcherFactory& factory) : _name(name)
    {
        i32 status = 0;
        tKernelCounterpart::registerDispatcher(name, &factory, &status);
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(status, 0);
    }
    ~tRegistration()
    {
        // The result is dropped: a test may already have unregistered the name itself, as
        // ChannelOutlivesTheUnregistrationOfItsName does.
        i32 status = 0;
        tKernelCounterpart::unregisterDispatcher(_name, &status);
    }
    // A copy would unregister the same name a second time.
    tRegistration(const tRegistration&) = delete;
    tRegistration& operator=(const tRegistration&) = delete;

private:
    const char* _name;
};

// The caller owns the library and has to pass it to libUnload. The last parameter holds the flags,
// which must be 0 for this kind.
iLib* loadTransport(i32* status)
{
    return libLoad(tLibLoadParameters{kLibKindKernelTransport, woldKernelTransportLocation(), 0},
                   status);
}

// Loads a location, unloads it at once and returns the status of the load. It also checks that an
// object comes back exactly when the status is 0, so an error with a library, or a success without
// one, fails in every row.
i32 loadCode(const char* location)
{
    i32 status = 0;
    iLib* library = libLoad(tLibLoadParameters{kLibKindKernelTransport, location, 0}, &status);
    EXPECT_EQ(library != nullptr, status == 0) << (location != nullptr ? location : "(null)");
    // Reached with a null library whenever the load failed. No status is passed, so the unload
    // cannot disturb the code returned.
    libUnload(library, nullptr);
    return status;
}

// One row of the table: a location, which may be null, and the status that loading it must give.
struct tLocationCase
{
    const char* location;
    i32 code;
};

// GoogleTest finds this function through the type of its argument and uses it to describe a row.
// Bytes outside printable ASCII appear in hex, so a newline is shown as \xa and a stray control
// byte can be seen.
void PrintTo(const tLocationCase& c, std::ostream* os)
{
    if (c.location == nullptr) {
        *os << "(null)";
    } else {
        *os << '"';
        for (const char* p = c.location; *p != '\0'; ++p) {
            // Plain char may be signed; without the cast 0xc3 would be negative and print as a
            // long run of f digits.
            const auto byte = static_cast<unsigned char>(*p);
            if (byte < 0x20 || byte >= 0x7f)
                *os << "\\x" << std::hex << static_cast<int>(byte) << std::dec;
            else
                *os << *p;
        }
        *os << '"';
    }
    *os << " -> " << c.code;
}

// An empty fixture that only carries the parameter, so each row runs and fails as a test of its
// own.
class tLocationTable : public ::testing::TestWithParam<tLocationCase>
{
};

TEST_P(tLocationTable, IsParsedStrictly)
{
    EXPECT_EQ(loadCode(GetParam().location), GetParam().code);
}

// The expected codes split the rows in three: 0 for what is served here, -50002 for readable text
// that names nothing served, -50001 for null, empty text, or text with a space, control or
// non-ASCII byte. Letter case is ignored in the host only: LocalHost loads, while WOLDKTP and
// TARNK do not.
INSTANTIATE_TEST_SUITE_P(
    Locations, tLocationTable,
    ::testing::Values(tLocationCase{"woldktp://localhost/tarnk", 0},
                      tLocationCase{"woldktp://127.0.0.1/tarnk", 0},
                      tLocationCase{"woldktp://LocalHost/tarnk", 0},
                      // Well-formed, but nothing this machine serves.
                      tLocationCase{"woldktp://otherhost/tarnk", -50002},
                      tLocationCase{"woldktp://localhost.example/tarnk", -50002},
                      tLocationCase{"woldktp://127.0.0.2/tarnk", -50002},
                      tLocationCase{"woldktp://[::1]/tarnk", -50002},
                      tLocationCase{"woldktp://localhost:80/tarnk", -50002},
                      tLocationCase{"woldktp://user@localhost/tarnk", -50002},
                      tLocationCase{"woldktp:///tarnk", -50002},
                      tLocationCase{"woldktp://localhost", -50002},
                      tLocationCase{"woldktp://localhost/", -50002},
                      tLocationCase{"woldktp://localhost/tarnk/", -50002},
                      tLocationCase{"woldktp://localhost/tarnkx", -50002},
                      tLocationCase{"woldktp://localhost/tarn", -50002},
                      tLocationCase{"woldktp://localhost/TARNK", -50002},
                      tLocationCase{"woldktp://localhost//tarnk", -50002},
                      tLocationCase{"woldktp://localhost/tarnk?x=1", -50002},
                      tLocationCase{"woldktp://localhost/tarnk#top", -50002},
                      tLocationCase{"woldktp://localhost/other/tarnk", -50002},
                      tLocationCase{"WOLDKTP://localhost/tarnk", -50002},
                      tLocationCase{"woldktp:/localhost/tarnk", -50002},
                      tLocationCase{"http://localhost/tarnk", -50002},
                      tLocationCase{"tarnk", -50002}, tLocationCase{"libtarn.so", -50002},
                      // Not a location at all.
                      tLocationCase{nullptr, -50001}, tLocationCase{"", -50001},
                      tLocationCase{"woldktp://localhost/tarnk ", -50001},
                      tLocationCase{" woldktp://localhost/tarnk", -50001},
                      tLocationCase{"woldktp://local host/tarnk", -50001},
                      tLocationCase{"woldktp://localhost/tarnk\n", -50001},
                      tLocationCase{"woldktp://localhost/tar\x01nk", -50001},
                      tLocationCase{"woldktp://localhost/tarnk\xc3\xa9", -50001},
                      tLocationCase{"woldktp://localhost/tarnk\x7f", -50001}));

TEST(KernelTransportLocation, ThisMachinesHostNameIsLocal)
{
    // gethostname need not end a name that it cut short. The last byte is zero and is never
    // offered to it, so the string ends in any case.
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0 || host[0] == '\0')
        GTEST_SKIP() << "this machine has no host name";
    EXPECT_EQ(loadCode(("woldktp://" + std::string(host) + "/tarnk").c_str()), 0) << host;
    // One letter more is another machine, so the host must be compared in full and not as a
    // prefix.
    EXPECT_EQ(loadCode(("woldktp://" + std::string(host) + "x/tarnk").c_str()), -50002) << host;
}

TEST(KernelTransportLocation, LengthIsBounded)
{
    // Scheme (10 bytes) + host + path (6 bytes): 255 bytes is the longest location examined.
    const std::string longest = "woldktp://" + std::string(239, 'a') + "/tarnk";
    ASSERT_EQ(longest.size(), kLibMaximumLocationBytes);
    // At 255 bytes the text is still examined and fails only for its host. One byte more, 256, is
    // no location at all, hence the other code.
    EXPECT_EQ(loadCode(longest.c_str()), -50002);
    EXPECT_EQ(loadCode(("woldktp://" + std::string(240, 'a') + "/tarnk").c_str()), -50001);
    // The text begins with a location that loads, so cutting it short instead of refusing it would
    // show as another code.
    EXPECT_EQ(loadCode(("woldktp://localhost/tarnk" + std::string(4096, 'k')).c_str()), -50001);
}

TEST(KernelTransport, EachLoadIsItsOwnObjectAndUnloadsOnce)
{
    EXPECT_STREQ(woldKernelTransportLocation(), "woldktp://localhost/tarnk");
    i32 status = 0;
    iLib* first = loadTransport(&status);
    iLib* second = loadTransport(&status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    libUnload(first, &status);
    libUnload(second, &status);
    EXPECT_EQ(status, 0);
    // The pointer is stale by now, and the library must notice that instead of destroying the
    // object twice. The status is still 0 here, so the code seen below comes from this call.
    libUnload(first, &status);
    EXPECT_EQ(status, -50004);
}

TEST(KernelTransport, FlagsMustBeZero)
{
    i32 status = 0;
    // Kind and location are the ones that load elsewhere, so the flag alone causes the refusal.
    EXPECT_EQ(libLoad(tLibLoadParameters{kLibKindKernelTransport, woldKernelTransportLocation(), 4},
                      &status),
              nullptr);
    EXPECT_EQ(status, -50001);
}

TEST(KernelCounterpart, RegistrationChecksNamesAndDuplicates)
{
    tEchoFactory factory;
    tEchoFactory other;
    const std::string overlong(tKernelCounterpart::kMaximumNameBytes + 1, 'n');
    // One byte shorter than the name above it: the two stand on either side of the limit.
    const std::string longest(tKernelCounterpart::kMaximumNameBytes, 'n');
    // The cast gives the list one common type; a bare nullptr next to strings would not compile.
    for (const char* bad : {static_cast<const char*>(nullptr), "", overlong.c_str()}) {
        i32 status = 0;
        tKernelCounterpart::registerDispatcher(bad, &factory, &status);
        EXPECT_EQ(status, -50001);
        // With -50001 left in the status, the next check would pass without the call doing
        // anything.
        status = 0;
        tKernelCounterpart::unregisterDispatcher(bad, &status);
        EXPECT_EQ(status, -50001);
    }
    i32 status = 0;
    // A refused registration must leave nothing behind: the same name is registered for real just
    // below.
    tKernelCounterpart::registerDispatcher("test.registration", nullptr, &status);
    EXPECT_EQ(status, -50001);

    tRegistration registration("test.registration", factory);
    // The check is inside tRegistration, whose constructor expects status 0 for a name of exactly
    // the maximum length.
    tRegistration longName(longest.c_str(), factory);
    status = 0;
    tKernelCounterpart::registerDispatcher("test.registration", &other, &status);
    EXPECT_EQ(status, -50001) << "a name is registered once";

    status = 0;
    iLib* library = loadTransport(&status);
    ASSERT_NE(library, nullptr);
    tDispatcherChannel* channel = library->openDispatcher("test.registration", 0, 0, &status);
    EXPECT_NE(channel, nullptr);
    EXPECT_NE(factory.last, nullptr) << "the first registration still serves the name";
    library->closeDispatcher(channel, &status);
    EXPECT_EQ(status, 0);
    libUnload(library, &status);

    status = 0;
    // A well-formed name that is not registered gives -50002, unlike the malformed names above
    // with -50001.
    tKernelCounterpart::unregisterDispatcher("test.never.registered", &status);
    EXPECT_EQ(status, -50002);
}

TEST(KernelTransport, UnknownDispatcherIsReported)
{
    i32 status = 0;
    iLib* library = loadTransport(&status);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->openDispatcher("test.no.such.dispatcher", 0, 0, &status), nullptr);
    EXPECT_EQ(status, -50002);
    // Same split as in the registry: a name nobody registered is -50002, a null or empty one is
    // -50001.
    for (const char* bad : {static_cast<const char*>(nullptr), ""}) {
        status = 0;
        EXPECT_EQ(library->openDispatcher(bad, 0, 0, &status), nullptr);
        EXPECT_EQ(status, -50001);
    }
    libUnload(library, nullptr);
}

// Gives each test a library with one open channel to one echo dispatcher. The factory is declared
// before the registration that points to it, so after TearDown has unloaded the library the name
// is unregistered first and the factory goes last.
class tChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        i32 status = 0;
        _library = loadTransport(&status);
        ASSERT_NE(_library, nullptr);
        _channel = _library->openDispatcher(kName, 0, 0, &status);
        ASSERT_NE(_channel, nullptr);
        ASSERT_EQ(status, 0);
        // A dispatcher leaked by an earlier test would make this 2, so the fault shows before the
        // test body starts.
        ASSERT_EQ(gLiveDispatchers.load(), 1);
    }
    // Runs even when SetUp stopped at a failed assertion, so the library may be null here.
    void TearDown() override
    {
        libUnload(_library, nullptr); // closes the channel when a test left it open
        EXPECT_EQ(gLiveDispatchers.load(), 0);
    }

    static constexpr const char* kName = "test.echo";
    tEchoFactory _factory;
    tRegistration _registration{kName, _factory};
    iLib* _library = nullptr;
    tDispatcherChannel* _channel = nullptr;
};

TEST_F(tChannelTest, CallReturnsTheDispatchersReply)
{
    const u8 request[] = {10, 20, 30};
    u8 reply[16] = {};
    u32 replyBytes = 0;
    i32 status = 0;
    // The argument after the operation is reserved and must be 0.
    _library->callDispatcher(_channel, request, sizeof(request), reply, sizeof(reply), &replyBytes,
                             1, 0, &status);
    EXPECT_EQ(status, 0);
    // Four bytes of operation and three of request.
    ASSERT_EQ(replyBytes, 7u);
    EXPECT_EQ(std::vector<u8>(reply, reply + 7), (std::vector<u8>{1, 0, 0, 0, 10, 20, 30}));

    _library->callDispatcher(_channel, request, 1, reply, sizeof(reply), &replyBytes, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::vector<u8>(reply, reply + replyBytes), (std::vector<u8>{0, 0, 0, 0, 10}))
        << "the short form sends operation 0";

    _library->callDispatcher(_channel, nullptr, 0, reply, sizeof(reply), nullptr, 2, 0, &status);
    EXPECT_EQ(status, 0) << "an empty request and no reply length are allowed";
    // Read before the close below, which destroys the dispatcher that the pointer leads to.
    EXPECT_EQ(_factory.last->calls.load(), 3u);

    _library->closeDispatcher(_channel, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(gLiveDispatchers.load(), 0);
}

TEST_F(tChannelTest, ReplyLargerThanTheCapacityIsRefusedWithoutOverrun)
{
    const u8 request[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    u8 reply[32];
    // The reply consists of bytes from 0 to 8, so 0xEE can only be a byte that nobody wrote.
    std::memset(reply, 0xEE, sizeof(reply));
    // Neither 0 nor 12, so the 0 expected below must have been written by the call.
    u32 replyBytes = 99;
    i32 status = 0;
    // The reply needs 4 + 8 = 12 bytes and the capacity is one short. The dispatcher asks for 12,
    // and the caller sees an error and a length of 0.
    _library->callDispatcher(_channel, request, sizeof(request), reply, 11, &replyBytes, 0, 0,
                             &status);
    EXPECT_EQ(status, -50001);
    EXPECT_EQ(replyBytes, 0u);
    for (std::size_t i = 11; i < sizeof(reply); ++i)
        ASSERT_EQ(reply[i], 0xEE) << "byte " << i << " lies beyond the capacity";

    status = 0;
    _library->callDispatcher(_channel, request, sizeof(request), reply, 12, &replyBytes, 0, 0,
                             &status);
    EXPECT_EQ(status, 0) << "an exact fit is accepted";
    EXPECT_EQ(replyBytes, 12u);
}

TEST_F(tChannelTest, BadArgumentsAndForeignChannelsAreRefused)
{
    u8 buffer[16] = {};
    u32 replyBytes = 0;
    struct tCase
    {
        const void* request;
        u32 requestBytes;
        void* reply;
        u32 replyCapacity;
        u32 reserved;
    };
    // Each row breaks one rule: a null request with a length, a null reply with a capacity, a
    // reserved argument other than 0. A null request of length 0 is allowed, as
    // CallReturnsTheDispatchersReply shows.
    for (const tCase c : {tCase{nullptr, 4, buffer, 16, 0}, tCase{buffer, 4, nullptr, 16, 0},
                          tCase{buffer, 4, buffer, 16, 1}}) {
        i32 status = 0;
        _library->callDispatcher(_channel, c.request, c.requestBytes, c.reply, c.replyCapacity,
                                 &replyBytes, 0, c.reserved, &status);
        EXPECT_EQ(status, -50001);
    }
    i32 status = 0;
    // Only the 1 differs from the call that succeeded in SetUp.
    EXPECT_EQ(_library->openDispatcher(kName, 1, 0, &status), nullptr);
    EXPECT_EQ(status, -50001);

    // A channel of another library object is not this library's.
    status = 0;
    iLib* other = loadTransport(&status);
    other->callDispatcher(_channel, buffer, 4, buffer, 16, &replyBytes, &status);
    EXPECT_EQ(status, -50004);
    status = 0;
    // The refused close must leave the channel with its owner, which still closes it without an
    // error further down.
    other->closeDispatcher(_channel, &status);
    EXPECT_EQ(status, -50004);
    libUnload(other, nullptr);

    status = 0;
    _library->callDispatcher(nullptr, buffer, 4, buffer, 16, &replyBytes, &status);
    EXPECT_EQ(status, -50004);

    status = 0;
    _library->closeDispatcher(_channel, &status);
    ASSERT_EQ(status, 0);
    // The closed channel is gone; its pointer must not be touched any more.
    _library->callDispatcher(_channel, buffer, 4, buffer, 16, &replyBytes, &status);
    EXPECT_EQ(status, -50004);
    status = 0;
    _library->closeDispatcher(_channel, &status);
    EXPECT_EQ(status, -50004);
}

TEST_F(tChannelTest, ExistingErrorDoesNothing)
{
    u8 buffer[16] = {};
    u32 replyBytes = 77;
    // An error already in the status turns every later call into a no-op, which lets callers chain
    // calls and look at the status once at the end.
    i32 status = -50001;
    EXPECT_EQ(_library->openDispatcher(kName, 0, 0, &status), nullptr);
    _library->callDispatcher(_channel, buffer, 4, buffer, 16, &replyBytes, &status);
    // Closing is skipped as well, so cleaning up after an error needs a fresh status; roundTrip
    // keeps one for this.
    _library->closeDispatcher(_channel, &status);
    EXPECT_EQ(status, -50001);
    // Untouched, whereas a call that is refused for its small capacity sets the length to 0.
    EXPECT_EQ(replyBytes, 77u);
    EXPECT_EQ(_factory.last->calls.load(), 0u);
    EXPECT_EQ(gLiveDispatchers.load(), 1) << "the channel is still open";
}

TEST_F(tChannelTest, ChannelOutlivesTheUnregistrationOfItsName)
{
    i32 status = 0;
    // The fixture's registration will try to unregister the name again later and ignores the
    // answer.
    tKernelCounterpart::unregisterDispatcher(kName, &status);
    ASSERT_EQ(status, 0);
    u8 reply[8] = {};
    u32 replyBytes = 0;
    _library->callDispatcher(_channel, nullptr, 0, reply, sizeof(reply), &replyBytes, &status);
    EXPECT_EQ(status, 0);
    // Only the four bytes of operation 0, as the request is empty.
    EXPECT_EQ(replyBytes, 4u);
    EXPECT_EQ(_library->openDispatcher(kName, 0, 0, &status), nullptr);
    EXPECT_EQ(status, -50002) << "no new channel on an unregistered name";
}

TEST_F(tChannelTest, UnloadClosesTheChannelsLeftOpen)
{
    i32 status = 0;
    // The two new channels are not kept, so only the unload can close them. With the one from
    // SetUp, three are open.
    _library->openDispatcher(kName, 0, 0, &status);
    _library->openDispatcher(kName, 0, 0, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(gLiveDispatchers.load(), 3);
    // TearDown unloads and checks that every dispatcher is gone.
}

TEST_F(tChannelTest, CallsFromSeveralThreadsAllArrive)
{
    constexpr int kThreads = 6;
    constexpr int kCalls = 500;
    std::latch start(kThreads);
    // The threads only count mismatches, and the test judges the total once they have all been
    // joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            // Holds each thread until all six have arrived, so that their calls overlap.
            start.arrive_and_wait();
            for (int i = 0; i < kCalls; ++i) {
                // The call number keeps its low 8 bits, so 256 becomes 0 again. Together with the
                // thread number it still shows a reply that reached the wrong thread.
                const u8 request[2] = {static_cast<u8>(t), static_cast<u8>(i)};
                u8 reply[8] = {};
                u32 replyBytes = 0;
                i32 status = 0;
                _library->callDispatcher(_channel, request, 2, reply, sizeof(reply), &replyBytes,
                                         &status);
                // Four bytes of operation and two of request make 6, and the echoed request starts
                // at index 4.
                if (status != 0 || replyBytes != 6 || reply[4] != request[0] ||
                    reply[5] != request[1])
                    wrong.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(_factory.last->calls.load(), u64{kThreads} * kCalls);
}

// Blocks inside its call until the test lets it go.
class tBlockingDispatcher : public iKernelDispatcher
{
public:
    tBlockingDispatcher(std::latch& entered, std::latch& release)
        : _entered(entered), _release(release)
    {
        gLiveDispatchers.fetch_add(1);
    }
    ~tBlockingDispatcher() override { gLiveDispatchers.fetch_sub(1); }

    void call(const u8*, u32, u8*, u32, u32* replyBytes, u32, i32*) noexcept override
    {
        // Signals first and waits second; the other way round, the test would wait for this signal
        // forever. The test's latch has a count of 1, so only one call may get here.
        _entered.count_down();
        _release.wait();
        *replyBytes = 0;
    }

private:
    // Both latches belong to the test and must outlive the dispatcher.
    std::latch& _entered;
    std::latch& _release;
};

// Hands its two latches to each dispatcher it opens and keeps no pointer to the result.
class tBlockingFactory : public iKernelDispatcherFactory
{
public:
    tBlockingFactory(std::latch& entered, std::latch& release)
        : _entered(entered), _release(release)
    {}
    iKernelDispatcher* open(const char*, i32* status) noexcept override
    {
        auto* dispatcher = new (std::nothrow) tBlockingDispatcher(_entered, _release);
        if (dispatcher == nullptr)
            *status = -50352;
        return dispatcher;
    }

private:
    std::latch& _entered;
    std::latch& _release;
};

TEST(KernelTransport, ClosingDuringACallDestroysTheDispatcherAfterTheCall)
{
    std::latch entered(1);
    std::latch release(1);
    tBlockingFactory factory(entered, release);
    tRegistration registration("test.blocking", factory);
    i32 status = 0;
    iLib* library = loadTransport(&status);
    tDispatcherChannel* channel = library->openDispatcher("test.blocking", 0, 0, &status);
    ASSERT_NE(channel, nullptr);

    // Written by the caller thread and read after the join, which orders the two, so a plain
    // integer is enough. The 1 would show that the thread never stored a result.
    i32 callStatus = 1;
    std::thread caller([&] {
        i32 code = 0;
        library->callDispatcher(channel, nullptr, 0, nullptr, 0, nullptr, &code);
        callStatus = code;
    });
    // From here on the call is certainly inside the dispatcher. Without this wait the close could
    // come first, and the call would be refused instead.
    entered.wait();
    library->closeDispatcher(channel, &status);
    EXPECT_EQ(status, 0) << "closing does not wait for the call";
    EXPECT_EQ(gLiveDispatchers.load(), 1) << "the running call still uses the dispatcher";
    u32 replyBytes = 0;
    i32 lateStatus = 0;
    // This has to be refused before it reaches the dispatcher: there it would wait for a latch
    // that only this thread releases.
    library->callDispatcher(channel, nullptr, 0, nullptr, 0, &replyBytes, &lateStatus);
    EXPECT_EQ(lateStatus, -50004) << "no new call on a closed channel";
    release.count_down();
    // The call is the last user of the dispatcher, so the count is sure to be 0 only once the
    // thread has ended.
    caller.join();
    EXPECT_EQ(callStatus, 0);
    EXPECT_EQ(gLiveDispatchers.load(), 0);
    libUnload(library, &status);
    EXPECT_EQ(status, 0);
}

TEST(KernelTransport, FactoryRefusalIsPassedOn)
{
    tEchoFactory factory;
    tRegistration registration("test.refusing", factory);
    i32 status = 0;
    iLib* library = loadTransport(&status);

    factory.refusal = -50352;
    EXPECT_EQ(library->openDispatcher("test.refusing", 0, 0, &status), nullptr);
    EXPECT_EQ(status, -50352);

    factory.refusal = 0;
    // The factory now leaves the status at 0, so the code below has to come from the library.
    factory.returnNothing = true;
    status = 0;
    EXPECT_EQ(library->openDispatcher("test.refusing", 0, 0, &status), nullptr);
    EXPECT_EQ(status, -50002) << "a factory that gives nothing opens nothing";
    libUnload(library, nullptr);
    EXPECT_EQ(gLiveDispatchers.load(), 0);
}

// Registration, load, open, call, close, unload and unregistration; returns the first error.
i32 roundTrip()
{
    // Long enough that the registry's key string needs memory of its own.
    static constexpr const char* kName = "test.fault.injection.round.trip";
    tEchoFactory factory;
    // One status runs through all the steps, so the first error stays and is what the function
    // returns.
    i32 status = 0;
    tKernelCounterpart::registerDispatcher(kName, &factory, &status);
    // Remembered apart from the status, which a later step may spoil: the name must still be
    // unregistered before the factory on this stack goes away.
    const bool registered = status == 0;
    iLib* library = loadTransport(&status);
    tDispatcherChannel* channel =
        library != nullptr ? library->openDispatcher(kName, 0, 0, &status) : nullptr;
    const u8 request[4] = {1, 2, 3, 4};
    u8 reply[16] = {};
    u32 replyBytes = 0;
    if (channel != nullptr)
        library->callDispatcher(channel, request, 4, reply, sizeof(reply), &replyBytes, &status);
    // Four bytes of operation and four of request make 8, and the last one is the request's final
    // 4.
    if (status == 0 && (replyBytes != 8 || reply[7] != 4))
        status = 1; // success without the reply
    // A status of its own, because with an earlier error in the shared one the close would do
    // nothing and the channel would stay open.
    i32 cleanup = 0;
    if (channel != nullptr)
        library->closeDispatcher(channel, &cleanup);
    if (library != nullptr)
        libUnload(library, &cleanup);
    if (registered)
        tKernelCounterpart::unregisterDispatcher(kName, &cleanup);
    // The 2 matches neither result that the test accepts, so a failed cleanup is noticed even when
    // the trip itself failed as expected.
    return cleanup != 0 ? 2 : status; // cleanup allocates nothing and cannot fail
}

TEST(KernelTransport, EveryAllocationOfARoundTripFailsInTurn)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    tMemFaultInjector::resetCount();
    // The run without failures gives the number that the loop below relies on, so every trip has
    // to allocate equally often.
    ASSERT_EQ(roundTrip(), 0);
    const u64 allocations = tMemFaultInjector::allocationCount();
    ASSERT_GE(allocations, 4u) << "key, library, dispatcher and channel";

    for (const auto mode :
         {tScopedFaultInjection::kFailOnce, tScopedFaultInjection::kFailFromThen}) {
        // Goes one past the count: with 4 allocations, k runs from 1 to 5, and the fifth trip must
        // succeed again after all the failures before it.
        for (u64 k = 1; k <= allocations + 1; ++k) {
            tMemFaultInjector::resetCount();
            i32 result = 0;
            {
                // The inner block ends the injection before the checks, which may allocate memory
                // themselves.
                tScopedFaultInjection failure(k, mode);
                result = roundTrip();
            }
            const u64 injected = tMemFaultInjector::failuresInjected();
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", k " << k);
            // Proves that the k-th allocation was really reached; otherwise a trip that never got
            // there would pass unnoticed.
            EXPECT_EQ(injected != 0, k <= allocations);
            EXPECT_EQ(result, injected != 0 ? -50352 : 0);
            // A dispatcher that was made before a later allocation failed must have been destroyed
            // on the way out.
            EXPECT_EQ(gLiveDispatchers.load(), 0);
        }
    }
}

} // namespace
