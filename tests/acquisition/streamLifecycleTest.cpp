// Deployment, the buffer updater proxy, the controls the stream forwards, release and cancel.
#include "tAcquisition.h"

#include <thread>

namespace {

using namespace nAcquisitionTest;
using nTARN100::tBufferInputStreamUserModeSettings;

// Settings whose every modified flag is clear.
tBufferInputStreamUserModeSettings unmodified(tBufferInputStreamUserModeSettings settings)
{
    // The settings come in by value, so the caller's stream keeps its flags. The values stay as
    // they are and only the flags are cleared; a test then sets the flag of the one field that its
    // deploy should apply.
    settings.runtimeDispatcherPrimitiveIDModified = 0;
    settings.bufferSizeInSamplesModified = 0;
    settings.sampleSizeInBytesModified = 0;
    settings.dispatcherNameModified = 0;
    settings.dispatcherArgumentsEnabledModified = 0;
    settings.dispatcherArgument0Modified = 0;
    settings.dispatcherArgument1Modified = 0;
    settings.reservedOptionModified = 0;
    settings.continuousModified = 0;
    settings.overwriteModeModified = 0;
    settings.bufferUpdaterModeModified = 0;
    settings.sampleRateModified = 0;
    settings.sampleCountModified = 0;
    settings.pretriggerSampleCountModified = 0;
    return settings;
}

// The first deploy happens in the build and the second is called directly on the supervisor.
// Everything whose flag is clear in the second has to survive it, down to the same dispatcher
// object.
TEST(tStreamDeployment, ASecondDeployWithOnlyTheRateChangedChangesOnlyTheTiming)
{
    auto stream = makeStream(1000);
    stream.sampleSizeInBytes = 16;
    tAcquisition acquisition(stream, makeDevice());
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    auto& supervisor = acquisition.supervisor();
    // 1000 samples of 16 bytes are 16000 bytes, and a quarter of that is 4000 bytes, or 250 whole
    // samples.
    EXPECT_EQ(supervisor.getBufferBytes(), 16000u);
    EXPECT_EQ(supervisor.getSyncThreshold(), 4000u);
    auto* dispatcher = supervisor.getDispatcher();
    ASSERT_NE(dispatcher, nullptr);

    auto changed = unmodified(stream);
    changed.sampleRate = 250.0;
    changed.sampleRateModified = 1;
    changed.bufferSizeInSamples = 5; // not applied: its flag is clear
    // Names no primitive of this task. It does no harm because its flag is clear, and the
    // dispatcher ID stays kDeviceID.
    changed.runtimeDispatcherPrimitiveID = 77;
    tStatus2 status;
    supervisor.deploy(changed, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(supervisor.getDt(), tSSTimeValue::fromSampleRate(250.0, nullptr));
    EXPECT_EQ(supervisor.getBufferBytes(), 16000u);
    EXPECT_EQ(supervisor.getDispatcherID(), kDeviceID);
    EXPECT_EQ(supervisor.getDispatcher(), dispatcher);
    EXPECT_EQ(supervisor.getBufferUpdater(), nullptr);
}

// The quarter is rounded down to whole samples but never below one. 10 samples of 4 bytes are 40
// bytes, a quarter is 10, and that rounds down to 8. 2 samples of 6 bytes give a quarter of 3
// bytes, less than one sample, so the threshold becomes 6.
TEST(tStreamDeployment, TheSyncThresholdIsAQuarterBufferInWholeSamples)
{
    struct tCase
    {
        u32 samples;
        u32 bytes;
        u32 threshold;
    } cases[] = {{1000, 6, 1500}, {2, 6, 6}, {1, 16, 16}, {10, 4, 8}};
    for (const tCase& c : cases) {
        auto stream = makeStream(c.samples);
        stream.sampleSizeInBytes = c.bytes;
        stream.runtimeDispatcherPrimitiveID = 0xFFFFFFFF; // no device: records of any size
        nGILL100::tTask task(*std::make_unique<tStatus2>());
        tStatus2 status;
        task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName, status);
        task.build(status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        auto* supervisor = nBECK100::identityCast<nTARN100::tBufferInputStreamUserModeSupervisor>(
            task.getSupervisor(kStreamID));
        EXPECT_EQ(supervisor->getSyncThreshold(), c.threshold) << c.samples << "x" << c.bytes;
    }
}

// Geometries that would divide by zero or wrap the buffer size are refused at deploy.
struct tBadGeometry
{
    // The buffer size in samples and the size of one sample in bytes; the buffer's size in bytes
    // is their product.
    u32 samples;
    u32 bytes;
};

class tBadGeometryTest : public ::testing::TestWithParam<tBadGeometry>
{
};

TEST_P(tBadGeometryTest, IsAClearErrorAtDeploy)
{
    auto stream = makeStream(GetParam().samples);
    stream.sampleSizeInBytes = GetParam().bytes;
    // Without a dispatcher there is no reference to resolve, so it is the geometry that fails the
    // build.
    stream.runtimeDispatcherPrimitiveID = tBufferInputStreamUserModeSettings::kNoPrimitiveID;
    tStatus2 taskStatus;
    nGILL100::tTask task(taskStatus);
    tStatus2 status;
    task.addPrimitive(stream, tBufferInputStreamUserModeSettings::kSupervisorClassName, status);
    task.build(status);
    EXPECT_EQ(status.getCode(), -50001);
    // The supervisor refuses the settings while the task initializes it, and the task then counts
    // as not built.
    EXPECT_EQ(task.getFailure().step, nGILL100::tTaskFailure::kStepInitialize);
    EXPECT_FALSE(task.isBuilt());
}

// The first two have a zero size. The other two have products beyond 32 bits: 65536 x 65537 is
// 4295032832, which would wrap to a buffer of just 65536 bytes, and 0xFFFFFFFF x 2 would wrap to
// 0xFFFFFFFE.
INSTANTIATE_TEST_SUITE_P(Geometries, tBadGeometryTest,
                         ::testing::Values(tBadGeometry{1000, 0}, tBadGeometry{0, 16},
                                           tBadGeometry{65536, 65537},
                                           tBadGeometry{0xFFFFFFFF, 2}));

// Three deploys follow the build: a mode of 0 without its flag keeps the proxy, the same mode with
// the flag removes it, and mode 2 with the flag brings it back.
TEST(tStreamDeployment, TheProxyFollowsTheUpdaterModeAndItsFlag)
{
    auto stream = makeStream(1000);
    stream.bufferUpdaterMode = 2;
    stream.dispatcherName = "tarnsim.test.proxyFlags";
    auto device = makeDevice();
    // The stream and the device have to use the same name, as this is how the proxy finds the
    // device's side and gets connected.
    device.refreshDispatcherName = stream.dispatcherName;
    tAcquisition acquisition(stream, device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0) << acquisition.getBuildStatus().toString();
    auto& supervisor = acquisition.supervisor();
    // Stops here on null, because the next line goes through the pointer.
    ASSERT_NE(supervisor.getBufferUpdater(), nullptr);
    EXPECT_TRUE(supervisor.getBufferUpdater()->isConnected());

    tStatus2 status;
    auto keep = unmodified(stream);
    keep.bufferUpdaterMode = 0; // flag clear: the proxy stays
    // Gives this deploy another field to apply, so the proxy is kept through a real change and not
    // just through an empty one.
    keep.overwriteModeModified = 1;
    supervisor.deploy(keep, status);
    EXPECT_NE(supervisor.getBufferUpdater(), nullptr);

    auto drop = unmodified(stream);
    drop.bufferUpdaterMode = 0;
    drop.bufferUpdaterModeModified = 1;
    supervisor.deploy(drop, status);
    EXPECT_EQ(supervisor.getBufferUpdater(), nullptr);

    auto again = unmodified(stream);
    // The copy still holds mode 2 from the stream, so setting the flag is enough to create the
    // proxy again.
    again.bufferUpdaterModeModified = 1;
    supervisor.deploy(again, status);
    EXPECT_NE(supervisor.getBufferUpdater(), nullptr);
    EXPECT_EQ(status.getCode(), 0);
}

// The same device is read with updater mode 2 and with mode 0. Everything else is equal, so the
// different results come from the proxy alone.
TEST(tStreamDeployment, ADeviceThatPublishesOnlyWhenAskedIsReadThroughTheProxy)
{
    for (u32 mode : {2u, 0u}) {
        auto stream = makeStream(1000);
        stream.bufferUpdaterMode = mode;
        stream.dispatcherName = "tarnsim.test.refreshOnly";
        auto device = makeDevice();
        device.freeRunning = 1;
        // The device stops producing at 300 samples, exactly what the read asks for, so a full
        // read is possible but nothing more will follow.
        device.stallAtSample = 300;
        device.refreshDispatcherName = stream.dispatcherName;
        device.publishOnRefreshOnly = 1;
        tAcquisition acquisition(stream, device);
        ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
        tStatus2 status;
        acquisition.start(status);
        // The device has its samples but shows them only when asked.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (acquisition.device().getProducedSamples() < 300 &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Tells a finished device from a wait that ran out of time. With all 300 samples produced
        // beforehand, the 50 ms of the read below depend on publishing and not on how fast the
        // device is.
        ASSERT_EQ(acquisition.device().getProducedSamples(), 300u);
        auto read = acquisition.read(300, tReadLocation::kReadFromCurrentReadPosition, 0, 50);
        if (mode == 2) {
            EXPECT_EQ(read.count, 300u) << read.status.toString();
            EXPECT_EQ(read.status.getCode(), 0);
            EXPECT_EQ(read.sample(299), 299u);
        } else {
            // Nobody asks the device to publish: nothing ever arrives.
            EXPECT_EQ(read.count, 0u);
            // The samples exist in the device but the stream never sees them, so the read times
            // out empty.
            EXPECT_EQ(read.status.getCode(), -200284);
        }
    }
}

// The controls are sent to the stream alone, so whatever the device counts was forwarded by the
// stream. Codes 1 and 2 get through, 3 and 4 do not.
TEST(tStreamControls, ArmAndStartReachTheDeviceStopDoesNot)
{
    tAcquisition acquisition(makeStream(1000), makeDevice());
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    auto& task = acquisition.task();
    auto& device = acquisition.device();
    tStatus2 status;
    for (u32 code : {1u, 2u, 3u, 4u})
        task.controlPrimitive(kStreamID, code, nullptr, nullptr, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(device.getControlCount(1), 1u);
    EXPECT_EQ(device.getControlCount(2), 1u);
    EXPECT_EQ(device.getControlCount(3), 0u);
    EXPECT_EQ(device.getControlCount(4), 0u);
    // One forwarded start gives one run; the later controls do not begin another.
    EXPECT_EQ(device.getRunCount(), 1u);
}

TEST(tStreamRelease, WaitsForTheDeviceToLetGoOfTheBuffer)
{
    auto device = makeDevice();
    // The device holds on to the buffer for 150 ms after it is asked to release it. A teardown
    // that returned sooner would free memory that the device may still use.
    device.releaseLingerMilliseconds = 150;
    tAcquisition acquisition(makeStream(1000), device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);
    // Taken after the start, so that only the teardown is timed. It is called on a running
    // acquisition, with no stop before it.
    const auto before = std::chrono::steady_clock::now();
    acquisition.task().teardown(status);
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(status.getCode(), 0) << status.toString();
    EXPECT_GE(took, std::chrono::milliseconds(150));
    // The lower bound proves the wait. The upper one is wide, so a slow machine passes while a
    // teardown that hangs on for long does not.
    EXPECT_LT(took, std::chrono::seconds(20));
}

TEST(tStreamCancel, EndsABlockedReadAndTheNextArmWorksAgain)
{
    tAcquisition acquisition(makeStream(1000), makeDevice());
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);

    tAcquisition::tRead blocked;
    std::thread reader([&] {
        // A million samples at 1000 a second would take over a quarter of an hour, and there is no
        // time-out, so in practice only the cancel ends this read.
        blocked =
            acquisition.read(1000000, tReadLocation::kReadFromCurrentReadPosition, 0,
                             nTARN100::tBufferInputStreamUserModeSupervisor::kInfiniteTimeout);
    });
    // Whether the cancel comes before or during the wait, the read ends with it: the stored
    // status stays until the next arm.
    tStatus2 cancelStatus;
    acquisition.task().cancel(cancelStatus);
    // The join has to come before blocked is looked at, since the other thread writes it. No
    // ASSERT stands between the thread's creation and this line: leaving the test with a joinable
    // std::thread would end the process.
    reader.join();
    EXPECT_EQ(cancelStatus.getCode(), 0);
    EXPECT_EQ(blocked.status.getCode(), -88710) << blocked.status.toString();
    // Some samples may have arrived before the cancel, so the count need not be 0, only short of
    // the request.
    EXPECT_LT(blocked.count, 1000000u);

    auto afterCancel = acquisition.read(1, tReadLocation::kReadFromCurrentReadPosition, 0, 0);
    EXPECT_EQ(afterCancel.status.getCode(), -88710);

    // Arms and starts again; the arm clears the stored cancel status, without which this start's
    // reads would fail like the one above.
    acquisition.start(status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    auto again = acquisition.read(20, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs);
    EXPECT_EQ(again.count, 20u) << again.status.toString();
    EXPECT_EQ(again.status.getCode(), 0);
    EXPECT_EQ(again.sample(0), 0u); // a new run from sample 0
}

// Waits until a thread other than this one holds the task's facade, as a stream operation does
// for as long as it runs; false after kLongWaitMs.
bool waitUntilAnotherThreadHoldsTheFacade(nGILL100::tTask& task)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    while (std::chrono::steady_clock::now() < until) {
        tStatus2 status;
        // A result of 0 means that the facade was not entered. It counts as held by another thread
        // only when the status is not fatal, so that a failed attempt is not mistaken for a
        // running read.
        if (task.getRuntimeFacade().tryEnter(0, status) == 0)
            return status.isNotFatal();
        // This thread got the facade itself, so the reader is not in yet. It must be given back at
        // once, or the reader could never enter.
        task.getRuntimeFacade().exit(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A read that waits without a time-out on another thread, and whatever it returned.
class tBlockedReader
{
public:
    // The thread starts while the object is still being constructed. It writes result, which is
    // declared before _thread and is therefore already constructed; that order has to stay. The
    // acquisition is held by reference and must outlive the reader.
    explicit tBlockedReader(tAcquisition& acquisition)
        : _thread([this, &acquisition] {
              result = acquisition.read(
                  1000000, tReadLocation::kReadFromCurrentReadPosition, 0,
                  nTARN100::tBufferInputStreamUserModeSupervisor::kInfiniteTimeout);
          })
    {}
    // Destroying a joinable std::thread would end the process. The join lasts as long as the read,
    // so a cancel, a stop or a teardown has to come first.
    ~tBlockedReader() { join(); }
    // May be called twice, by the test and then by the destructor; the second call finds nothing
    // to join.
    void join()
    {
        if (_thread.joinable())
            _thread.join();
    }

    // Written by the reader's thread, so it may be looked at only after join().
    tAcquisition::tRead result;

private:
    std::thread _thread;
};

TEST(tStreamCancel, ATeardownWithAReaderBlockedForEverFinishes)
{
    tAcquisition acquisition(makeStream(1000), makeDevice());
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);
    ASSERT_EQ(status.getCode(), 0);
    tBlockedReader reader(acquisition);
    // Makes sure that the read is already running, so the teardown really meets a blocked reader
    // and not one that has yet to begin.
    ASSERT_TRUE(waitUntilAnotherThreadHoldsTheFacade(acquisition.task()));

    tStatus2 teardown;
    acquisition.task().teardown(teardown);
    reader.join();
    // The teardown succeeds while the read it interrupted gets the cancel code; the two statuses
    // are separate.
    EXPECT_EQ(teardown.getCode(), 0) << teardown.toString();
    EXPECT_FALSE(acquisition.task().isBuilt());
    EXPECT_EQ(reader.result.status.getCode(), -88710) << reader.result.status.toString();
    EXPECT_LT(reader.result.count, 1000000u);
}

// A stop has to end a read that waits for ever and still succeed itself. The read then reports the
// same -88710 as after a cancel.
TEST(tStreamCancel, AStopFromAnotherThreadEndsTheBlockedReadAndTheNextArmWorksAgain)
{
    tAcquisition acquisition(makeStream(1000), makeDevice());
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);
    ASSERT_EQ(status.getCode(), 0);
    {
        // The inner block limits the reader's life, so its thread is gone before the acquisition
        // is started again.
        tBlockedReader reader(acquisition);
        ASSERT_TRUE(waitUntilAnotherThreadHoldsTheFacade(acquisition.task()));
        tStatus2 stop;
        acquisition.stop(stop);
        reader.join();
        EXPECT_EQ(stop.getCode(), 0) << stop.toString();
        EXPECT_FALSE(acquisition.supervisor().isRunning());
        EXPECT_EQ(reader.result.status.getCode(), -88710) << reader.result.status.toString();
        EXPECT_LT(reader.result.count, 1000000u);
    }
    // The cancel stays until the next arm, as for any cancel.
    auto stopped = acquisition.read(1, tReadLocation::kReadFromCurrentReadPosition, 0, 0);
    EXPECT_EQ(stopped.status.getCode(), -88710);

    // The arm inside start clears the cancel, and the new run counts from 0 again.
    acquisition.start(status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    auto again = acquisition.read(20, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs);
    EXPECT_EQ(again.count, 20u) << again.status.toString();
    EXPECT_EQ(again.status.getCode(), 0);
    EXPECT_EQ(again.sample(0), 0u); // a new run from sample 0
}

// A dispatcher ID that names no primitive of the task fails the build, naming the stream and the
// ID, before any supervisor is created, rather than leaving a read to time out later.
TEST(tStreamDeployment, ADispatcherIDThatNamesNoPrimitiveFailsTheBuild)
{
    auto stream = makeStream(1000);
    // The task holds just the stream and the device, and neither has this ID.
    stream.runtimeDispatcherPrimitiveID = 9;
    tAcquisition acquisition(stream, makeDevice());
    // The constructor has returned early here, so the test uses only the build status and the
    // task, not the stream, supervisor or device.
    EXPECT_EQ(acquisition.getBuildStatus().getCode(), -50002);
    const nGILL100::tTaskFailure failure = acquisition.task().getFailure();
    // The step differs from that of a bad geometry, which gets as far as initializing the
    // supervisor.
    EXPECT_EQ(failure.step, nGILL100::tTaskFailure::kStepCheckReferences);
    EXPECT_EQ(failure.runtimePrimitiveID, kStreamID);
    EXPECT_EQ(failure.referencedPrimitiveID, 9u);
    EXPECT_STREQ(failure.referenceName, "runtimeDispatcherPrimitiveID");
    EXPECT_STREQ(failure.supervisorClassName,
                 tBufferInputStreamUserModeSettings::kSupervisorClassName);
    EXPECT_FALSE(acquisition.task().isBuilt());
    // The rendered status alone names the referring primitive, its setting and the missing ID.
    const std::string text = acquisition.getBuildStatus().toString();
    EXPECT_NE(text.find(tBufferInputStreamUserModeSettings::kSupervisorClassName),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("field runtimeDispatcherPrimitiveID"), std::string::npos) << text;
    EXPECT_NE(text.find("missing primitive ID 9"), std::string::npos) << text;
}

} // namespace
