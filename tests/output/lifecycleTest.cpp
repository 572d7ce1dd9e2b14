// The output stream supervisor's lifecycle: creation by name, deployment and its modified-flag
// rules, the buffer description, the controls, the dispatcher's answers to 256 and 257, and the
// wait for the busy cells.
#include "beck/tClass.h"
#include "tOutputHarness.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace nOutputTest;
using std::chrono::milliseconds;

// Takes output stream supervisors through creation, deploy, reserve, write, control and release,
// and checks status codes, getters and the codes that reached the test dispatcher. The harness's
// build leaves a stream reserved: by then the dispatcher has received 256 together with the buffer
// description, and a release sends it 257. Tests that need an earlier state call initialize and
// link themselves. Each harness write or control gives back its own status, so a refused step can
// be followed by one that succeeds on the same stream.
TEST(OutputLifecycle, CreatableByNameWithBothViews)
{
    i32 code = 0;
    nBECK100::tClass cls =
        nBECK100::tClass::forName(tBufferOutputStreamUserModeSettings::kSupervisorClassName, code);
    ASSERT_EQ(code, 0);
    nBECK100::tObject* object = cls.newInstance(code);
    ASSERT_NE(object, nullptr);
    // The casts start from the plain object pointer, as a caller that knows just the class name
    // would have it, so each view must be reachable from there.
    auto* supervisor = nBECK100::identityCast<tBufferOutputStreamUserModeSupervisor>(object);
    ASSERT_NE(supervisor, nullptr);
    EXPECT_NE(nBECK100::identityCast<nTARN100::iBufferOutputStream>(object), nullptr);
    EXPECT_NE(nBECK100::identityCast<nTARN100::iBufferOutputStreamPrimitiveSupervisor>(object),
              nullptr);
    tStatus2 status;
    // The static_cast matters: an interface base may lie at another address than the supervisor
    // itself, and the getter must return the interface's address.
    EXPECT_EQ(supervisor->getBufferOutputStreamPtr(status),
              static_cast<nTARN100::iBufferOutputStream*>(supervisor));
    // The instance goes back through the class that made it rather than through delete.
    cls.deleteInstance(object, code);
    EXPECT_EQ(code, 0);
}

TEST(OutputDeploy, SyncThresholdIsAQuarterBufferInWholeSamples)
{
    struct tCase
    {
        u32 samples;
        u32 sampleBytes;
        u32 threshold;
    };
    // A quarter of the buffer is rounded down to whole samples but never below one. 1000 x 6 is
    // 6000 bytes, a quarter is 1500, or 250 samples. 2 x 6 gives 3 bytes, less than a sample, so
    // 6. 7 x 16 gives 28, rounded down to 16.
    for (const tCase& c : {tCase{1000, 6, 1500}, tCase{2, 6, 6}, tCase{7, 16, 16}}) {
        tOutputHarness h;
        ASSERT_EQ(h.build(tOutputHarness::makeSettings(c.samples, c.sampleBytes)).getCode(), 0);
        EXPECT_EQ(h.stream.getSyncThreshold(), c.threshold) << c.samples << "x" << c.sampleBytes;
    }
}

TEST(OutputDeploy, GeometryThatCannotWorkIsRefusedAndChangesNothing)
{
    struct tCase
    {
        const char* name;
        u32 samples;
        u32 sampleBytes;
    };
    // The last case is 2^28 samples of 16 bytes, exactly 2^32 bytes, which would wrap to 0 in a
    // 32-bit product.
    const tCase cases[] = {{"0-byte samples", 1000, 0},
                           {"no samples", 0, 16},
                           {"more bytes than 32 bits hold", 0x10000000u, 16}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tOutputHarness h;
        auto settings = tOutputHarness::makeSettings(1000);
        // 7 differs from the 99 deployed later, so a partly applied deploy would show in the
        // getter.
        settings.minimumBytesBeforeStart = 7;
        ASSERT_EQ(h.build(settings).getCode(), 0);
        auto bad = tOutputHarness::makeSettings(c.samples, c.sampleBytes);
        // These two fields are valid in themselves. They must still not be taken over, so the
        // geometry has to be checked before any field is stored.
        bad.minimumBytesBeforeStart = 99;
        bad.writeBeforeStartOnly = 1;
        tStatus2 status;
        h.stream.deploy(bad, status);
        EXPECT_EQ(status.getCode(), -50001);
        // 1000 samples of 16 bytes, the geometry from before the refused deploy.
        EXPECT_EQ(h.stream.getBufferBytes(), 16000u);
        EXPECT_EQ(h.stream.getSampleBytes(), 16u);
        EXPECT_EQ(h.stream.getMinimumBytesBeforeStart(), 7u);
        EXPECT_EQ(h.stream.getWriteBeforeStartOnly(), 0u);
        // A first initialize with it fails the same way.
        tOutputHarness fresh;
        EXPECT_EQ(fresh.build(bad).getCode(), -50001);
        // A failed first build must not leave the stream looking reserved.
        EXPECT_FALSE(fresh.stream.isReserved());
    }
}

TEST(OutputDeploy, OnlyTheAlwaysAppliedFieldsChangeWithoutModifiedLinks)
{
    tOutputHarness h;
    auto settings = tOutputHarness::makeSettings(1000);
    settings.bufferUpdaterMode = 2;
    settings.runtimeSampleCounterPrimitiveID = kCounterID;
    tStatus2 built;
    h.stream.initialize(settings, &h.facade, built);
    ASSERT_EQ(built.getCode(), 0);
    // Kept to compare by address at the end: the second deploy must neither delete the proxy nor
    // replace it with a new one.
    const auto* proxy = h.stream.getBufferUpdater();
    ASSERT_NE(proxy, nullptr);

    // 50 samples would make an 800-byte buffer, so taking the size over despite its cleared flag
    // would be visible.
    auto again = tOutputHarness::makeSettings(50);
    for (u32* flag : {&again.runtimeDispatcherPrimitiveIDModified,
                      &again.bufferSizeInSamplesModified, &again.sampleSizeInBytesModified,
                      &again.dispatcherNameModified, &again.dispatcherArgumentsEnabledModified,
                      &again.dispatcherArgument0Modified, &again.dispatcherArgument1Modified})
        *flag = 0;
    again.allowRegenerationModified = 0;
    again.writeBeforeStartOnlyModified = 0;
    again.bufferUpdaterModeModified = 0;
    again.reservedValueModified = 0;
    again.runtimeSampleCounterPrimitiveIDModified = 0;
    again.sampleCounterControlCodeModified = 0;
    again.minimumBytesBeforeStartModified = 0;
    // New values behind cleared flags: the dispatcher ID must be ignored, while
    // minimumBytesBeforeStart is applied whatever its flag says.
    again.runtimeDispatcherPrimitiveID = 9;
    again.minimumBytesBeforeStart = 4096;
    again.sampleCounterControlCode = 5;
    tStatus2 ignored;
    // Confirms that the settings themselves see no need for new links. Otherwise the deploy below
    // would test another path.
    ASSERT_EQ(again.requiresModifiedLinks(ignored), 0u);
    tStatus2 status;
    h.stream.deploy(again, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(h.stream.getMinimumBytesBeforeStart(), 4096u);
    EXPECT_EQ(h.stream.getBufferBytes(), 16000u);
    EXPECT_EQ(h.stream.getDispatcherID(), kDispatcherID);
    EXPECT_EQ(h.stream.getSampleCounterID(), kCounterID);
    EXPECT_EQ(h.stream.getBufferUpdater(), proxy);
}

TEST(OutputDeploy, UpdaterProxyFollowsItsModeOnlyWhenModified)
{
    tOutputHarness h;
    auto settings = tOutputHarness::makeSettings(100);
    // Mode 2 creates the proxy at initialize. Mode 0 is then deployed twice, first with its flag
    // clear and then with it set, so the flag alone decides when the proxy goes.
    settings.bufferUpdaterMode = 2;
    tStatus2 status;
    h.stream.initialize(settings, &h.facade, status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_NE(h.stream.getBufferUpdater(), nullptr);
    settings.bufferUpdaterMode = 0;
    settings.bufferUpdaterModeModified = 0;
    h.stream.deploy(settings, status);
    EXPECT_NE(h.stream.getBufferUpdater(), nullptr) << "flag clear: kept";
    settings.bufferUpdaterModeModified = 1;
    h.stream.deploy(settings, status);
    EXPECT_EQ(h.stream.getBufferUpdater(), nullptr) << "flag set: deleted";
    EXPECT_EQ(status.getCode(), 0);
}

TEST(OutputDescription, WordsOfTheOutputDirection)
{
    // Both switches run through both values, so a word that follows the wrong one fails in at
    // least one of the four combinations.
    for (const u32 regeneration : {0u, 1u}) {
        for (const u32 updaterMode : {0u, 1u}) {
            SCOPED_TRACE(::testing::Message() << regeneration << " " << updaterMode);
            tOutputHarness h;
            auto settings = tOutputHarness::makeSettings(1000);
            settings.allowRegeneration = regeneration;
            settings.bufferUpdaterMode = updaterMode;
            settings.dispatcherArgumentsEnabled = 1;
            settings.dispatcherArgument0 = 11;
            settings.dispatcherArgument1 = 22;
            ASSERT_EQ(h.build(settings).getCode(), 0);
            ASSERT_TRUE(h.dispatcher.described());
            const auto& d = h.dispatcher.description();
            EXPECT_NE(d.streamLockHandleAddress, 0u);
            EXPECT_EQ(d.dispatcherArgument0, 11u);
            EXPECT_EQ(d.dispatcherArgument1, 22u);
            EXPECT_NE(d.bufferAddress, 0u);
            EXPECT_EQ(d.bufferBytes, 16000u);
            EXPECT_EQ(d.sampleBytes, kRecordBytes);
            // The busy cells are the two flags that a release waits on, so their addresses must be
            // usable as cells.
            EXPECT_TRUE(nTARN100::tBufferDescriptionBlock::isCellAddress(d.busyCellAAddress));
            EXPECT_TRUE(nTARN100::tBufferDescriptionBlock::isCellAddress(d.busyCellBAddress));
            EXPECT_EQ(d.updatesOwnPosition, updaterMode);
            EXPECT_EQ(d.word12, 0u);
            // The inverse of allowRegeneration: unread samples are protected exactly when old ones
            // may not be played again.
            EXPECT_EQ(d.protectUnread, regeneration == 0 ? 1u : 0u);
            // Words 14 to 22 are the same in all four combinations, so one table serves them all.
            const u32 rest[] = {d.word14, d.word15, d.word16, d.word17, d.word18,
                                d.word19, d.word20, d.word21, d.word22};
            const u32 expected[] = {1, 1, 1, 1, 0, 0, 1, 0, 1};
            for (u32 k = 0; k < 9; ++k)
                EXPECT_EQ(rest[k], expected[k]) << "word " << 14 + k;
            EXPECT_EQ(h.stream.getProtect(), regeneration == 0 ? 1u : 0u);
            // Word 10 is the stream's own write position, word 9 the dispatcher's read position.
            ASSERT_EQ(h.write(0, 3, tWriteLocation::kWriteFromFirstSample, 0).count, 3u);
            EXPECT_EQ(h.dispatcher.written(), 3u * kRecordBytes);
            // A writer that needs room waits on the read position, which is why that position has
            // the time-out and the write position has none.
            EXPECT_EQ(h.dispatcher.readPosition()->getTimeout() != nullptr, true)
                << "the read position carries the write time-out";
            EXPECT_EQ(h.dispatcher.writePosition()->getTimeout(), nullptr);
            EXPECT_TRUE(h.holds(2, 2));
        }
    }
}

TEST(OutputControls, ArmAndStopReachTheDispatcherStartAndDisarmDoNot)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(100)).getCode(), 0);
    // Without written samples, code 2 in the loop would be refused with -200462.
    ASSERT_EQ(h.write(0, 10, tWriteLocation::kWriteFromFirstSample, 0).count, 10u);
    // Start (2), disarm (4) and the unknown code 99 succeed without a call to the dispatcher. Only
    // 1 and 3 appear between the 256 of the build and the 257 of the release.
    for (u32 code : {1u, 2u, 3u, 4u, 99u})
        EXPECT_EQ(h.control(code).getCode(), 0) << code;
    h.release();
    EXPECT_EQ(h.dispatcher.codes(), (std::vector<u32>{256, 1, 3, 257}));
}

TEST(OutputControls, StartNeedsWrittenSamples)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(1000)).getCode(), 0);
    // Arming succeeds on an empty buffer; only the start asks for written samples.
    ASSERT_EQ(h.control(1).getCode(), 0);
    EXPECT_EQ(h.control(2).getCode(), -200462);
    EXPECT_FALSE(h.stream.isRunning());
    // Writes that wrote nothing do not count.
    EXPECT_EQ(h.write(0, 0, tWriteLocation::kWriteFromFirstSample, 0).count, 0u);
    // An offset of -1 from the first sample lies before the stream's beginning, so nothing is
    // written.
    EXPECT_EQ(h.write(0, 5, tWriteLocation::kWriteFromFirstSample, -1).count, 0u);
    EXPECT_EQ(h.control(2).getCode(), -200462);
    EXPECT_FALSE(h.stream.isRunning());
    EXPECT_EQ(h.write(0, 10, tWriteLocation::kWriteFromFirstSample, 0).count, 10u);
    EXPECT_EQ(h.control(2).getCode(), 0);
    EXPECT_TRUE(h.stream.isRunning());
    // A release forgets what was written.
    EXPECT_EQ(h.control(3).getCode(), 0);
    h.release();
    tStatus2 status;
    // Reserving again needs no new initialize or link, but the count of written samples starts
    // over, and start is refused as on a fresh stream.
    h.stream.reserveResource(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(h.control(2).getCode(), -200462);
}

TEST(OutputControls, MinimumBytesBeforeStartInUpdaterModeOne)
{
    struct tCase
    {
        u32 regeneration;
        u32 samplesWritten;
        i32 code;
    };
    // 4096 bytes are 256 samples of 16 bytes.
    for (const tCase& c : {tCase{0, 128, -200294}, tCase{1, 128, 0}, tCase{0, 256, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.regeneration << " " << c.samplesWritten);
        tOutputHarness h;
        auto settings = tOutputHarness::makeSettings(1000);
        settings.bufferUpdaterMode = 1;
        settings.allowRegeneration = c.regeneration;
        settings.minimumBytesBeforeStart = 4096;
        ASSERT_EQ(h.build(settings).getCode(), 0);
        ASSERT_EQ(h.write(0, c.samplesWritten, tWriteLocation::kWriteFromFirstSample, 0).count,
                  c.samplesWritten);
        EXPECT_EQ(h.control(2).getCode(), c.code);
        EXPECT_EQ(h.stream.isRunning(), c.code == 0);
    }
}

TEST(OutputControls, BeforeReserveResourceAClearErrorAndNoCall)
{
    tOutputHarness h;
    tStatus2 status;
    h.stream.initialize(tOutputHarness::makeSettings(100), &h.facade, status);
    h.stream.link(h.map, status);
    ASSERT_EQ(status.getCode(), 0);
    // Arm and stop must reach the dispatcher and fail without a reservation. Start fails earlier,
    // for lack of written samples, and disarm has nothing to pass on.
    EXPECT_EQ(h.control(1).getCode(), -50001);
    EXPECT_EQ(h.control(2).getCode(), -200462);
    EXPECT_EQ(h.control(3).getCode(), -50001);
    EXPECT_EQ(h.control(4).getCode(), 0);
    EXPECT_TRUE(h.dispatcher.codes().empty());
}

TEST(OutputReserve, DispatcherAnswersTo256)
{
    struct tCase
    {
        i32 answer;
        i32 code;
        bool reserved;
    };
    // -88710 and -88709 count as success and are not passed on. Another negative answer fails the
    // reservation, while the positive 50100 is a warning: it is reported and the stream stays
    // reserved.
    for (const tCase& c : {tCase{-88710, 0, true}, tCase{-88709, 0, true},
                           tCase{-50001, -50001, false}, tCase{50100, 50100, true}}) {
        SCOPED_TRACE(c.answer);
        tOutputHarness h;
        h.dispatcher.answer256 = c.answer;
        EXPECT_EQ(h.build(tOutputHarness::makeSettings(100)).getCode(), c.code);
        EXPECT_EQ(h.stream.isReserved(), c.reserved);
        if (c.reserved) {
            // Usable: samples reach the buffer the dispatcher was told about.
            auto w = h.write(0, 10, tWriteLocation::kWriteFromFirstSample, 0);
            EXPECT_EQ(w.count, 10u);
            EXPECT_TRUE(h.holds(9, 9));
        } else {
            // No 257 follows a refused 256, since the dispatcher never took the buffer.
            EXPECT_EQ(h.dispatcher.codes(), (std::vector<u32>{256}));
        }
    }
}

TEST(OutputRelease, BenignAnswersTo257AndAFailureThatDoesNotStopTheRelease)
{
    // -88709 and -88700 are swallowed, while -50004 reaches the caller. In all three cases the
    // stream ends up unreserved, so a failing dispatcher cannot keep it held.
    for (const auto& [answer, code] :
         {std::pair<i32, i32>{-88709, 0}, {-88700, 0}, {-50004, -50004}}) {
        tOutputHarness h;
        ASSERT_EQ(h.build(tOutputHarness::makeSettings(100)).getCode(), 0);
        h.dispatcher.answer257 = answer;
        tStatus2 status;
        h.stream.releaseResource(status);
        EXPECT_EQ(status.getCode(), code) << answer;
        EXPECT_FALSE(h.stream.isReserved());
    }
}

TEST(OutputRelease, WaitsForBothBusyCells)
{
    tOutputHarness h;
    ASSERT_EQ(h.build(tOutputHarness::makeSettings(100)).getCode(), 0);
    // Both cells are set before the release starts, so it cannot slip through ahead of them.
    h.dispatcher.cell(0)->publish(1);
    h.dispatcher.cell(1)->publish(1);
    // The release blocks, so it needs its own thread. The future is declared after the harness and
    // its destructor waits for that thread, so the harness outlives the release.
    auto released = std::async(std::launch::async, [&] { h.release(); });
    EXPECT_EQ(released.wait_for(milliseconds(150)), std::future_status::timeout);
    // Still reserved while it waits: the buffer may not go while a cell says it is in use.
    EXPECT_TRUE(h.stream.isReserved());
    h.dispatcher.cell(0)->publish(0);
    EXPECT_EQ(released.wait_for(milliseconds(150)), std::future_status::timeout)
        << "cell B still set";
    h.dispatcher.cell(1)->publish(0);
    EXPECT_EQ(released.wait_for(milliseconds(kLongWaitMs)), std::future_status::ready);
    EXPECT_FALSE(h.stream.isReserved());
}

} // namespace
