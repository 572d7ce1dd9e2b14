// Building and tearing down tasks: order, failures in every step, creation by class name, links.
#include "tRecordingPrimitive.h"

#include "cairn/tFixedSizeControlParameterBlock.h"
#include "cairn/tTask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace nGILL100Test;
using nGILL100::tTask;
using nGILL100::tTaskFailure;

// Letters stand for steps and digits for runtime IDs: i initialize, d deploy, l link, r reserve
// resource, L link resource. A step runs on both primitives before the next step starts, which is
// what lets primitive 1 link to a later one.
constexpr const char* kBuildLog = "i1 i2 d1 d2 l1 l2 r1 r2 L1 L2";
// A teardown cancels every primitive first, so that nothing blocked on another thread keeps the
// facade.
constexpr const char* kTeardownLog = "q1 q2 k1 k2 U2 U1 R2 R1 u2 u1 x2 x1";

// Checks that every case leaves no supervisor or settings object alive.
class tTaskTest : public ::testing::Test
{
protected:
    // The call log and the live counters are static and outlast a single test, so the log is
    // emptied and the counters are taken as a baseline instead of being expected at zero.
    void SetUp() override
    {
        tCallLog::clear();
        _settingsBefore = tRecordingSettings::liveCount.load();
        _supervisorsBefore = tRecordingSupervisor::liveCount.load();
    }
    // Runs after the test body has returned, so the tasks local to that body are already destroyed
    // and whatever they owned must be gone from the counts.
    void TearDown() override
    {
        EXPECT_EQ(tRecordingSupervisor::liveCount.load(), _supervisorsBefore);
        EXPECT_EQ(tRecordingSettings::liveCount.load(), _settingsBefore);
    }

    // A task of primitives 1 and 2 (2 links to 1).
    static void addTwo(tTask& task, tRecordingSettings first = tRecordingSettings(1),
                       tRecordingSettings second = tRecordingSettings(2, 1))
    {
        // Uses its own status, so a caller's status shows only what the caller did itself.
        tStatus2 status;
        task.addPrimitive(first, kRecordingSupervisorName, status);
        task.addPrimitive(second, kRecordingSupervisorName, status);
        // ASSERT_EQ returns from addTwo only; the calling test carries on after a failure here,
        // although it is still marked as failed.
        ASSERT_EQ(status.getCode(), 0);
    }

    i32 _settingsBefore = 0;
    i32 _supervisorsBefore = 0;
};

// Compares the whole log, not just the result, so a step that is skipped, repeated or run in
// another order shows up.
TEST_F(tTaskTest, BuildsForwardStepByStepAndTearsDownInReverse)
{
    tStatus2 status;
    tTask task(status);
    addTwo(task);
    task.build(status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    EXPECT_TRUE(task.isBuilt());
    EXPECT_EQ(tCallLog::joined(), kBuildLog);
    EXPECT_FALSE(task.getFailure().isFailure());
    EXPECT_EQ(tRecordingSupervisor::liveCount.load(), _supervisorsBefore + 2);

    // Drops the build entries so that the next comparison sees the teardown alone.
    tCallLog::clear();
    task.teardown(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(task.isBuilt());
    // The q and k entries run forward over the primitives, and the undo entries then run backward:
    // what was linked or reserved last is given up first, and the supervisors are destroyed at the
    // very end.
    EXPECT_EQ(tCallLog::joined(), kTeardownLog);

    // A second teardown has nothing left to do.
    tCallLog::clear();
    task.teardown(status);
    EXPECT_EQ(tCallLog::joined(), "");
}

TEST_F(tTaskTest, DestroyingABuiltTaskTearsItDown)
{
    {
        tStatus2 status;
        tTask task(status);
        addTwo(task);
        task.build(status);
        ASSERT_EQ(status.getCode(), 0);
        // Last statement in the scope, so whatever is logged from here on comes from the task's
        // destructor.
        tCallLog::clear();
    }
    EXPECT_EQ(tCallLog::joined(), kTeardownLog);
}

TEST_F(tTaskTest, ATornDownTaskBuildsAgainAndABuiltOneRefusesToBuild)
{
    tStatus2 status;
    tTask task(status);
    addTwo(task);
    task.build(status);
    // The refusals go into statuses of their own, because status is used again for the teardown
    // and the second build and must still read 0 at the end.
    tStatus2 again;
    task.build(again);
    EXPECT_EQ(again.getCode(), -50001);
    tStatus2 late;
    task.addPrimitive(tRecordingSettings(3), kRecordingSupervisorName, late);
    EXPECT_EQ(late.getCode(), -50001);
    // The refused add of ID 3 must leave the two primitives as they were.
    EXPECT_EQ(task.getPrimitiveCount(), 2u);

    // Teardown ends the supervisors but keeps the added primitives, so the same task builds again
    // without another addTwo and gives the same log.
    task.teardown(status);
    tCallLog::clear();
    task.build(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(tCallLog::joined(), kBuildLog);
}

TEST_F(tTaskTest, GivesEachSupervisorTheFacadeAndItsOwnSettings)
{
    tStatus2 status;
    tTask task(status);
    addTwo(task);
    task.build(status);
    ASSERT_EQ(status.getCode(), 0);
    for (u32 id : {1u, 2u}) {
        // getSupervisor looks up by runtime ID, unlike getSettings, which takes a position. The
        // cast gives null for an object of another class, hence the check before it is used.
        auto* supervisor = nBECK100::identityCast<tRecordingSupervisor>(task.getSupervisor(id));
        ASSERT_NE(supervisor, nullptr);
        EXPECT_EQ(supervisor->getID(), id);
        EXPECT_EQ(supervisor->getFacade(), &task.getRuntimeFacade());
    }
    EXPECT_EQ(task.getSupervisor(3), nullptr);
}

TEST_F(tTaskTest, AddedSettingsAreCopiedNotBorrowed)
{
    tStatus2 status;
    tTask task(status);
    tRecordingSettings settings(5);
    task.addPrimitive(settings, kRecordingSupervisorName, status);
    ASSERT_EQ(status.getCode(), 0);
    // Changes the caller's object after the add. A task that had kept a pointer to it would now
    // report 6 instead of 5.
    settings.setRuntimePrimitiveID(6);
    ASSERT_NE(task.getSettings(0), nullptr);
    EXPECT_NE(task.getSettings(0), &settings);
    EXPECT_EQ(task.getSettings(0)->getRuntimePrimitiveID(), 5u);
    EXPECT_STREQ(task.getSupervisorClassName(0), kRecordingSupervisorName);
    // One primitive was added, so position 1 is past the end and gives null, not an error.
    EXPECT_EQ(task.getSettings(1), nullptr);
}

TEST_F(tTaskTest, RefusesDuplicateIDsEmptyNamesAndForeignClones)
{
    tStatus2 status;
    tTask task(status);
    task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
    ASSERT_EQ(status.getCode(), 0);

    struct tCase
    {
        const char* what;
        u32 id;
        const char* name;
        i32 expected;
    } cases[] = {
        {"duplicate ID", 1, kRecordingSupervisorName, -50001},
        {"null name", 2, nullptr, -50001},
        {"empty name", 2, "", -50001},
    };
    for (const tCase& c : cases) {
        // A fresh status for each row, since an add that receives a failed status does nothing and
        // would hide the row's own result.
        tStatus2 local;
        task.addPrimitive(tRecordingSettings(c.id), c.name, local);
        EXPECT_EQ(local.getCode(), c.expected) << c.what;
    }

    // The clone of these settings is an object of a foreign class. The task has to refuse it with
    // -89000 and also delete it, or the count would stay one higher.
    const i32 foreignBefore = tForeignObject::liveCount.load();
    tStatus2 foreign;
    task.addPrimitive(tMisclonedSettings(), kRecordingSupervisorName, foreign);
    EXPECT_EQ(foreign.getCode(), -89000);
    EXPECT_EQ(tForeignObject::liveCount.load(), foreignBefore);

    // With an error already in the status, the add keeps -1 and adds nothing. ID 9 and the name
    // are both acceptable, so the earlier error alone stops it, and the count stays at 1.
    tStatus2 failed(-1);
    task.addPrimitive(tRecordingSettings(9), kRecordingSupervisorName, failed);
    EXPECT_EQ(failed.getCode(), -1);
    EXPECT_EQ(task.getPrimitiveCount(), 1u);
}

// One build step failing on one of the two primitives: the failure names the primitive and the
// step, nothing later is built, and exactly what was built is torn down. A supervisor learns its
// ID at initialize, so one destroyed before it was initialized records "x0".
struct tStepFailure
{
    // The step and the position (0 or 1) at which the injected code is returned. In expectedLog a
    // "!" follows the call that returned it.
    tTaskFailure::tStep step;
    u32 failingIndex;
    const char* expectedLog;
};

// Inherits the fixture so that the live object checks of TearDown also run after each failing
// build.
class tBuildStepFailure : public tTaskTest, public ::testing::WithParamInterface<tStepFailure>
{
};

TEST_P(tBuildStepFailure, ReportsTheStepAndPrimitiveAndTearsDownWhatWasBuilt)
{
    const tStepFailure& c = GetParam();
    tRecordingSettings settings[] = {tRecordingSettings(1), tRecordingSettings(2, 1)};
    // The step and code travel inside the settings, and the task works on copies, so they must be
    // set before addTwo is called.
    settings[c.failingIndex].failStep = c.step;
    settings[c.failingIndex].failCode = -12345;

    tStatus2 status;
    tTask task(status);
    addTwo(task, settings[0], settings[1]);
    task.build(status);

    EXPECT_EQ(status.getCode(), -12345);
    EXPECT_FALSE(task.isBuilt());
    EXPECT_EQ(tCallLog::joined(), c.expectedLog);
    // By now the failed build has already undone itself; the failure record has to outlast the
    // supervisors it describes.
    const tTaskFailure failure = task.getFailure();
    EXPECT_EQ(failure.step, c.step);
    EXPECT_STREQ(failure.getStepName(), tTaskFailure::getStepName(c.step));
    EXPECT_EQ(failure.primitiveIndex, c.failingIndex);
    // The IDs 1 and 2 sit at positions 0 and 1, so the expected ID is the position plus one.
    EXPECT_EQ(failure.runtimePrimitiveID, c.failingIndex + 1);
    EXPECT_STREQ(failure.supervisorClassName, kRecordingSupervisorName);
    EXPECT_EQ(failure.code, -12345);
}

// The failing call is not undone itself, only what succeeded before it. With link failing on
// position 1, "l2!" gets no u2; u1 undoes the first link, then x2 and x1 destroy both. Deploy has
// no undo entry of its own, so its rows go straight to the destruction. None of these logs has the
// q and k entries of a normal teardown. In the first row, primitive 2 is destroyed before it was
// initialized, which gives x0, while primitive 1 already knew its ID when it failed.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, tBuildStepFailure,
    ::testing::Values(tStepFailure{tTaskFailure::kStepInitialize, 0, "i1! x0 x1"},
                      tStepFailure{tTaskFailure::kStepInitialize, 1, "i1 i2! x2 x1"},
                      tStepFailure{tTaskFailure::kStepDeploy, 0, "i1 i2 d1! x2 x1"},
                      tStepFailure{tTaskFailure::kStepDeploy, 1, "i1 i2 d1 d2! x2 x1"},
                      tStepFailure{tTaskFailure::kStepLink, 0, "i1 i2 d1 d2 l1! x2 x1"},
                      tStepFailure{tTaskFailure::kStepLink, 1, "i1 i2 d1 d2 l1 l2! u1 x2 x1"},
                      tStepFailure{tTaskFailure::kStepReserveResource, 0,
                                   "i1 i2 d1 d2 l1 l2 r1! u2 u1 x2 x1"},
                      tStepFailure{tTaskFailure::kStepReserveResource, 1,
                                   "i1 i2 d1 d2 l1 l2 r1 r2! R1 u2 u1 x2 x1"},
                      tStepFailure{tTaskFailure::kStepLinkResource, 0,
                                   "i1 i2 d1 d2 l1 l2 r1 r2 L1! R2 R1 u2 u1 x2 x1"},
                      tStepFailure{tTaskFailure::kStepLinkResource, 1,
                                   "i1 i2 d1 d2 l1 l2 r1 r2 L1 L2! U1 R2 R1 u2 u1 x2 x1"}),
    [](const ::testing::TestParamInfo<tStepFailure>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names and requires them
        // to be unique. Step and position together are: link on position 1 becomes
        // "linkOnPrimitive1".
        return std::string(tTaskFailure::getStepName(param.param.step)) + "OnPrimitive" +
               std::to_string(param.param.failingIndex);
    });

// A positive code is a warning. It is logged as "d1!" and is still in the status after the build,
// yet the later steps run, the task counts as built and no failure is recorded.
TEST_F(tTaskTest, AWarningDoesNotStopTheBuild)
{
    tRecordingSettings first(1);
    first.failStep = tTaskFailure::kStepDeploy;
    first.failCode = 4711;
    tStatus2 status;
    tTask task(status);
    addTwo(task, first);
    task.build(status);
    EXPECT_EQ(status.getCode(), 4711);
    EXPECT_TRUE(task.isBuilt());
    EXPECT_FALSE(task.getFailure().isFailure());
    EXPECT_EQ(tCallLog::joined(), "i1 i2 d1! d2 l1 l2 r1 r2 L1 L2");
}

TEST_F(tTaskTest, AFailingTeardownStepDoesNotStopTheTeardown)
{
    tRecordingSettings second(2, 1);
    // The injected step belongs to the teardown, so the build that comes first still succeeds with
    // 0.
    second.failStep = tTaskFailure::kStepReleaseResource;
    second.failCode = -777;
    tStatus2 status;
    tTask task(status);
    addTwo(task, tRecordingSettings(1), second);
    task.build(status);
    ASSERT_EQ(status.getCode(), 0);
    tCallLog::clear();
    task.teardown(status);
    EXPECT_EQ(status.getCode(), -777);
    // R2 fails, and R1 as well as all later undo steps still run. Stopping there would leave both
    // supervisors alive and fail the fixture's count. The first error is still reported at the
    // end.
    EXPECT_EQ(tCallLog::joined(), "q1 q2 k1 k2 U2 U1 R2! R1 u2 u1 x2 x1");
    EXPECT_EQ(task.getFailure().step, tTaskFailure::kStepReleaseResource);
    // Position 1 counts in the order of adding, although the reverse teardown reaches that
    // primitive first.
    EXPECT_EQ(task.getFailure().primitiveIndex, 1u);
}

// Supervisor class names that give no supervisor: the primitive created before is destroyed,
// never initialized (so its supervisor knows no ID yet: "x0"), and whatever was created by the bad
// name is deleted again.
struct tBadSupervisorName
{
    // Also becomes the test's name suffix, so it must stay a plain unique identifier.
    const char* what;
    const char* name;
    i32 expectedCode;
};

// Shares the fixture, so a supervisor left over from the half-finished creation fails the test
// too.
class tBadSupervisor : public tTaskTest, public ::testing::WithParamInterface<tBadSupervisorName>
{
};

TEST_P(tBadSupervisor, FailsCreationOfThatPrimitive)
{
    const i32 foreignBefore = tForeignObject::liveCount.load();
    tStatus2 status;
    tTask task(status);
    task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
    task.addPrimitive(tRecordingSettings(2), GetParam().name, status);
    task.addPrimitive(tRecordingSettings(3), kRecordingSupervisorName, status);
    // Adding accepts any name that is not empty; whether it leads to a supervisor is found out in
    // build.
    ASSERT_EQ(status.getCode(), 0);
    task.build(status);
    EXPECT_EQ(status.getCode(), GetParam().expectedCode);
    // One entry only: the supervisor of the first primitive is destroyed before it learned its ID.
    // The third primitive is never reached, or there would be a second x0.
    EXPECT_EQ(tCallLog::joined(), "x0");
    const tTaskFailure failure = task.getFailure();
    EXPECT_EQ(failure.step, tTaskFailure::kStepCreate);
    EXPECT_EQ(failure.primitiveIndex, 1u);
    EXPECT_EQ(failure.runtimePrimitiveID, 2u);
    EXPECT_STREQ(failure.supervisorClassName, GetParam().name);
    // When the name creates an object that is no supervisor, the build has to delete it again.
    EXPECT_EQ(tForeignObject::liveCount.load(), foreignBefore);
}

// Three ways to get no supervisor, with a code for each: a class name that is not found, a class
// that can be created but is no supervisor, and the supervisor interface, which cannot be
// instantiated.
INSTANTIATE_TEST_SUITE_P(
    Names, tBadSupervisor,
    ::testing::Values(tBadSupervisorName{"Unknown", "nGILL100Test::tNoSuchSupervisor", -50002},
                      tBadSupervisorName{"NotASupervisor", kForeignObjectName, -89000},
                      tBadSupervisorName{"Abstract", "nGILL100::iPrimitiveSupervisor", -88306}),
    [](const ::testing::TestParamInfo<tBadSupervisorName>& param) { return param.param.what; });

// Links are made after all supervisors exist, so the order of adding does not matter: a partner
// may come later, earlier or be the primitive itself.
TEST_F(tTaskTest, PartnersFindEachOtherByRuntimeIDInEitherDirection)
{
    tStatus2 status;
    tTask task(status);
    // 10 refers forward to 30, 30 back to 10, 20 to itself.
    task.addPrimitive(tRecordingSettings(10, 30), kRecordingSupervisorName, status);
    task.addPrimitive(tRecordingSettings(20, 20), kRecordingSupervisorName, status);
    task.addPrimitive(tRecordingSettings(30, 10), kRecordingSupervisorName, status);
    task.build(status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    // Looks supervisors up by runtime ID, here 10, 20 and 30, which differ from the positions 0, 1
    // and 2.
    auto supervisor = [&task](u32 id) {
        return nBECK100::identityCast<tRecordingSupervisor>(task.getSupervisor(id));
    };
    EXPECT_EQ(supervisor(10)->getPartner(), supervisor(30));
    EXPECT_EQ(supervisor(20)->getPartner(), supervisor(20));
    EXPECT_EQ(supervisor(30)->getPartner(), supervisor(10));
}

// A partner ID that names no primitive of the task is found before anything is created, and the
// failure names the referring primitive, the setting and the ID.
struct tDanglingReference
{
    // Serves as the test's name suffix as well.
    const char* what;
    // The partner IDs given to the primitives with ID 1 and ID 2. The three fields after them are
    // what the failure must name: position and ID of the referring primitive, and the ID it could
    // not find.
    u32 firstPartner;
    u32 secondPartner;
    u32 referringIndex;
    u32 referringID;
    u32 missingID;
};

class tDanglingReferenceTest : public tTaskTest,
                               public ::testing::WithParamInterface<tDanglingReference>
{
};

TEST_P(tDanglingReferenceTest, FailsTheBuildBeforeAnySupervisorExists)
{
    const tDanglingReference& c = GetParam();
    tStatus2 status;
    tTask task(status);
    addTwo(task, tRecordingSettings(1, c.firstPartner), tRecordingSettings(2, c.secondPartner));
    task.build(status);
    EXPECT_EQ(status.getCode(), -50002);
    EXPECT_FALSE(task.isBuilt());
    // An empty log shows more than a failed build: a supervisor created and thrown away again
    // would have left an x0.
    EXPECT_EQ(tCallLog::joined(), "");
    const tTaskFailure failure = task.getFailure();
    EXPECT_EQ(failure.step, tTaskFailure::kStepCheckReferences);
    EXPECT_STREQ(failure.getStepName(), "checkReferences");
    EXPECT_EQ(failure.primitiveIndex, c.referringIndex);
    EXPECT_EQ(failure.runtimePrimitiveID, c.referringID);
    EXPECT_EQ(failure.referencedPrimitiveID, c.missingID);
    EXPECT_STREQ(failure.referenceName, "partnerID");
    EXPECT_STREQ(failure.supervisorClassName, kRecordingSupervisorName);
    // The text has to carry both IDs in different roles. For the row "Second" it contains "ID 99
    // in partnerID" for the missing one and "(ID 2, " for the primitive that refers to it.
    char text[256];
    failure.format(text, sizeof text);
    const std::string line = text;
    EXPECT_NE(line.find("ID " + std::to_string(c.missingID) + " in partnerID"), std::string::npos)
        << line;
    EXPECT_NE(line.find("(ID " + std::to_string(c.referringID) + ", "), std::string::npos) << line;
}

// kNoPartner is not looked up, so in "Second" only 99 is missing. In "First" the reference from 2
// to 1 is valid and 7 is not. In the last row 5 and 6 are both missing, and the check stops at the
// earlier primitive, reporting 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, tDanglingReferenceTest,
    ::testing::Values(tDanglingReference{"Second", kNoPartner, 99, 1, 2, 99},
                      tDanglingReference{"First", 7, 1, 0, 1, 7},
                      tDanglingReference{"BothTheFirstIsReported", 5, 6, 0, 1, 5}),
    [](const ::testing::TestParamInfo<tDanglingReference>& param) { return param.param.what; });

TEST_F(tTaskTest, AFailureReadsAsOneLine)
{
    // Room for seven characters and the terminating zero, so format has to cut its text and still
    // terminate it.
    char text[8];
    tTaskFailure none;
    none.format(text, sizeof text);
    EXPECT_STREQ(text, "no fail"); // cut to the capacity
    tTaskFailure link;
    link.step = tTaskFailure::kStepLink;
    link.primitiveIndex = 1;
    link.runtimePrimitiveID = 2;
    link.code = -89000;
    // The name is shorter than the limit, so strncpy fills the rest with zeros and the text is
    // terminated.
    std::strncpy(link.supervisorClassName, "X", sizeof link.supervisorClassName - 1);
    char line[128];
    link.format(line, sizeof line);
    EXPECT_STREQ(line, "link failed on primitive 1 (ID 2, X) with -89000");
}

// Having no primitives is not an error: build, control, cancel and teardown all succeed, and the
// task still switches between built and not built.
TEST_F(tTaskTest, AnEmptyTaskBuildsAndTearsDown)
{
    tStatus2 status;
    tTask task(status);
    task.build(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(task.isBuilt());
    task.control(1, nullptr, nullptr, status);
    task.cancel(status);
    task.teardown(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(task.isBuilt());
}

TEST_F(tTaskTest, ControlsReachEveryPrimitiveInOrderOrOneByID)
{
    tStatus2 status;
    tTask task(status);
    // Control before build is refused with -50001. It has its own status so that the build below
    // starts without an error.
    tStatus2 early;
    task.control(nGILL100::iPrimitiveSupervisor::kControlArm, nullptr, nullptr, early);
    EXPECT_EQ(early.getCode(), -50001);

    addTwo(task);
    task.build(status);
    tCallLog::clear();
    task.control(nGILL100::iPrimitiveSupervisor::kControlArm, nullptr, nullptr, status);
    task.control(nGILL100::iPrimitiveSupervisor::kControlStart, nullptr, nullptr, status);
    task.controlPrimitive(2, nGILL100::iPrimitiveSupervisor::kControlStop, nullptr, nullptr,
                          status);
    EXPECT_EQ(status.getCode(), 0);
    // A control to the whole task visits the primitives in order of adding, so 1 (arm) and 2
    // (start) appear for both. The 3 (stop) goes to ID 2 alone.
    EXPECT_EQ(tCallLog::joined(), "c1=1 c2=1 c1=2 c2=2 c2=3");

    tStatus2 unknown;
    task.controlPrimitive(3, 1, nullptr, nullptr, unknown);
    EXPECT_EQ(unknown.getCode(), -50001);
}

TEST_F(tTaskTest, EveryPrimitiveReadsTheInputBlockFromItsStart)
{
    tStatus2 status;
    tTask task(status);
    addTwo(task);
    task.build(status);
    // Size 4 leaves room for one u32. Both primitives answer into the same block, so the second
    // answer has to replace the first instead of following it.
    nGILL100::tFixedSizeControlParameterBlock in(4, status);
    nGILL100::tFixedSizeControlParameterBlock out(4, status);
    in.writeU32(1000, status);
    task.control(kControlEcho, &in, &out, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    out.rewind();
    // The echo adds the primitive's ID to the value it read: 1000 + 2 = 1002. Had the input not
    // been set back to its start between the two, the second primitive would find nothing left to
    // read.
    EXPECT_EQ(out.readU32(status), 1002u); // the last primitive's answer

    nGILL100::tFixedSizeControlParameterBlock single(4, status);
    in.rewind();
    task.controlPrimitive(1, kControlEcho, &in, &single, status);
    single.rewind();
    // Only ID 1 is asked this time: 1000 + 1 = 1001.
    EXPECT_EQ(single.readU32(status), 1001u);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tTaskTest, AFailingControlStopsAtThatPrimitive)
{
    tRecordingSettings first(1);
    first.failStep = tTaskFailure::kStepControl;
    first.failCode = -31;
    tStatus2 status;
    tTask task(status);
    addTwo(task, first);
    task.build(status);
    tCallLog::clear();
    task.control(1, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), -31);
    // There is no c2 entry: unlike a teardown, a control ends at the first error.
    EXPECT_EQ(tCallLog::joined(), "c1=1");
    EXPECT_EQ(task.getFailure().step, tTaskFailure::kStepControl);
    EXPECT_EQ(task.getFailure().primitiveIndex, 0u);
    // A failed control leaves the task built; its destructor still has the whole teardown to do.
    EXPECT_TRUE(task.isBuilt());
}

TEST_F(tTaskTest, ARefusingFacadeStopsBuildAndControlsButNotTheTeardown)
{
    tStatus2 status;
    tTask task(status);
    addTwo(task);
    // Refusing entry makes the build fail before it touches a primitive, so the log is empty and
    // the failure carries kNoPrimitive instead of a position.
    task.getRuntimeFacade().setRefuseEntry(true);
    task.build(status);
    EXPECT_EQ(status.getCode(), -88702);
    EXPECT_EQ(tCallLog::joined(), "");
    EXPECT_EQ(task.getFailure().step, tTaskFailure::kStepEnter);
    EXPECT_EQ(task.getFailure().primitiveIndex, tTaskFailure::kNoPrimitive);

    task.getRuntimeFacade().setRefuseEntry(false);
    // The status still holds -88702 from the refused build and has to be emptied before it is used
    // again.
    status.clear();
    task.build(status);
    ASSERT_EQ(status.getCode(), 0);
    task.getRuntimeFacade().setRefuseEntry(true);
    tCallLog::clear();
    task.control(1, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), -88702);
    EXPECT_EQ(tCallLog::joined(), "");

    // status still holds the control's -88702, so a fresh one is needed to show that teardown
    // reports the refusal itself.
    tStatus2 teardown;
    task.teardown(teardown);
    EXPECT_EQ(teardown.getCode(), -88702);
    // The refusal is reported, but the full teardown runs regardless; otherwise the supervisors
    // would never be released.
    EXPECT_EQ(tCallLog::joined(), kTeardownLog);
}

} // namespace
