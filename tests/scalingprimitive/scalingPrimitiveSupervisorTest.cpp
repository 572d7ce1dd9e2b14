// The scaling primitive supervisors and their primitives, against a facade whose lock can be
// refused and scripted transfer views: the address of control 256, the installed scalers and the
// order of the calls, refusals that touch nothing, the lock's status, and deployment.
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "scaling/tScalingPrimitiveSupervisor.h"
#include "support/tScopedFaultInjection.h"
#include "tScalerSet.h"
#include "tScalingPrimitiveDoubles.h"
#include "tarn/client/controlCodes.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

using namespace nScalingPrimitiveTest;
using tInputSupervisor = tScalingPrimitiveSupervisor<tInputScalingPrimitive>;
using tOutputSupervisor = tScalingPrimitiveSupervisor<tOutputScalingPrimitive>;

// The full-width address control 256 writes.
u64 controlAddress(::nGILL100::iPrimitiveSupervisor& supervisor, tStatus2& status)
{
    ::nGILL100::tFixedSizeControlParameterBlock out(sizeof(u64), status);
    // The supervisor answers through the output block, which has room for exactly one u64, so a
    // write of the full width leaves the position at 8.
    supervisor.control(kScalingPrimitiveControlGetPrimitive, nullptr, &out, status);
    EXPECT_EQ(out.getPosition(), sizeof(u64));
    // Without going back to the start, the read would begin at position 8, past the only value in
    // the block.
    out.rewind();
    return out.readU64(status);
}

// Asks the supervisor for the address and turns it back into the primitive's interface. A failed
// control is reported here, but the caller still gets a pointer built from whatever was read.
template <class tSupervisor>
typename tSupervisor::tPrimitive::tInterface* primitiveOf(tSupervisor& supervisor)
{
    tStatus2 status;
    const u64 address = controlAddress(supervisor, status);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    // reinterpret_cast adjusts nothing, so this is valid only if the supervisor wrote the address
    // of the tInterface part, which may differ from that of the whole primitive under multiple
    // inheritance.
    return reinterpret_cast<typename tSupervisor::tPrimitive::tInterface*>(
        static_cast<std::uintptr_t>(address));
}

// A supervisor of each direction initialized with the same three scalers and the fake _facade.
class tScalingPrimitive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tScalingPrimitiveSettings settings;
        settings.scalerVtr = {channelScaler(0, 1.0, 0.0), channelScaler(1, 2.0, 0.0),
                              channelScaler(2, 3.0, 0.0)};
        // Raw pointers own nothing; they stay usable after the settings are destroyed only because
        // a primitive still holds a handle to each scaler.
        _deployed = pointersOf(settings.scalerVtr);
        tStatus2 status;
        _input.initialize(settings, &_facade, status);
        // Both calls share one status, so the single check below covers both directions.
        _output.initialize(settings, &_facade, status);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
        // The settings go here: the primitives hold handles of their own.
    }

    // Declaration order matters: the facade, transfer and strategy keep references to the log, and
    // the transfer also points at the facade. The supervisors come last, so they are destroyed
    // first, while the facade they were given still exists.
    tLog _log;
    tFakeFacade _facade{_log};
    tScriptedTransfer _transfer{_log, &_facade};
    tLoggingStrategy _strategy{_log};
    std::vector<iScaler*> _deployed;
    tInputSupervisor _input;
    tOutputSupervisor _output;
};

TEST_F(tScalingPrimitive, ControlAddressInstallsExactlyTheDeployedScalersInOrder)
{
    for (const iScaler* scaler : _deployed)
        EXPECT_EQ(referencesOf(scaler), 2u) << "one handle in each primitive, none in the settings";
    iInputScalingPrimitive* primitive = primitiveOf(_input);
    // The primitive is converted to its interface before the comparison, so this checks the
    // address of the interface part, the one primitiveOf casts to.
    ASSERT_EQ(primitive, static_cast<const iInputScalingPrimitive*>(&_input.getPrimitive()));
    // Fewer than the 10 requested, so the log can tell the two counts apart: endScaling must
    // receive 10 and 7 in that order.
    _transfer.answer = 7;
    tStatus2 status;
    EXPECT_EQ(primitive->scaledTransfer(10, &_transfer, &_strategy, nullptr, status), 7u);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(_strategy.installed, _deployed);
    EXPECT_EQ(_strategy.keptList(), &_input.getPrimitive().getScalerVtr())
        << "the strategy points at the primitive's own list";
    // The double starts this at -1, so 1 shows both that the transfer ran and that exactly one
    // entry was held while it did.
    EXPECT_EQ(_transfer.heldDuringCall, 1);
    EXPECT_EQ(_facade.held, 0);
    // endScaling stands before exit: the strategy is finished while the lock is still held.
    EXPECT_EQ(_log, (tLog{"enter", "setScalerVtr", "readScaled 10", "endScaling 10 7", "exit"}));
}

// Each operation of both directions: its call order under the lock, and the arguments passed on
// unchanged.
TEST_F(tScalingPrimitive, EveryOperationRunsUnderTheLockWithItsArgumentsUnchanged)
{
    iInputScalingPrimitive* in = primitiveOf(_input);
    iOutputScalingPrimitive* out = primitiveOf(_output);
    u8 bytes[64] = {};
    // No attributes object lives here; the double just records the address for comparison. It lies
    // 8 bytes into the buffer so that swapping the destination and the attributes would show.
    auto* attributes = reinterpret_cast<iStreamAttributes*>(&bytes[8]);
    struct tCase
    {
        const char* name;
        std::function<u32(tStatus2&)> call;
        // What the transfer view must have received: the buffer for a locked call, the strategy
        // for a scaled one.
        const void* pointer;
        const void* attributes;
        tLog expected;
    };
    const std::vector<tCase> cases = {
        {"input locked",
         [&](tStatus2& s) { return in->lockedTransfer(5, &_transfer, bytes, attributes, s); },
         bytes,
         attributes,
         {"enter", "readRaw 5", "exit"}},
        {"input scaled",
         [&](tStatus2& s) { return in->scaledTransfer(5, &_transfer, &_strategy, attributes, s); },
         &_strategy,
         attributes,
         {"enter", "setScalerVtr", "readScaled 5", "endScaling 5 3", "exit"}},
        {"output locked",
         [&](tStatus2& s) { return out->lockedTransfer(5, &_transfer, bytes, s); },
         bytes,
         nullptr,
         {"enter", "writeRaw 5", "exit"}},
        {"output scaled",
         [&](tStatus2& s) { return out->scaledTransfer(5, &_transfer, &_strategy, s); },
         &_strategy,
         nullptr,
         {"enter", "setScalerVtr", "writeScaled 5", "endScaling 5 3", "exit"}},
    };
    _transfer.answer = 3;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        _log.clear();
        // Emptied for each case so that the list found after a scaled call was installed by that
        // call and not by an earlier one.
        _strategy.installed.clear();
        tStatus2 status;
        EXPECT_EQ(c.call(status), 3u);
        EXPECT_TRUE(status.isSuccess()) << status.toString();
        EXPECT_EQ(_log, c.expected);
        // Both sides are compared as void pointers, so for the scaled cases this relies on the
        // iScalingStrategy part sitting at the start of the strategy object.
        EXPECT_EQ(_transfer.lastPointer, c.pointer);
        EXPECT_EQ(_transfer.lastAttributes, c.attributes);
        EXPECT_EQ(_transfer.heldDuringCall, 1);
        // The expected pointer doubles as the mark of a scaled case; the locked ones install no
        // scalers, so their list stays empty.
        if (c.pointer == &_strategy) {
            EXPECT_EQ(_strategy.installed, _deployed);
        }
    }
}

// A refused lock, a primitive without a _facade, missing arguments and an error on entry: 0, the
// status says why, and neither _strategy nor controller is touched.
TEST_F(tScalingPrimitive, RefusalsTouchNeitherStrategyNorController)
{
    // Control 256 already answers before initialize, so the primitive can be reached while it has
    // no facade.
    tInputSupervisor uninitialized;
    struct tCase
    {
        const char* name;
        bool grant;
        // The fake facade looks at this before grant, so a non-zero value refuses the lock even in
        // a row where grant is true.
        i32 refuseWith;
        iInputScalingPrimitive* primitive;
        bool nullTransfer;
        bool nullStrategy;
        i32 onEntry;
        i32 code;
        // {"enter"} means the facade was asked and refused; an empty log means the call was turned
        // down before reaching the lock.
        tLog expected;
    };
    const std::vector<tCase> cases = {
        {"refused lock",
         false,
         0,
         primitiveOf(_input),
         false,
         false,
         0,
         kStatusRuntimeRefusedEntry,
         {"enter"}},
        {"refused with the facade's error",
         true,
         kStatusCancelled,
         primitiveOf(_input),
         false,
         false,
         0,
         kStatusCancelled,
         {"enter"}},
        {"before initialize",
         true,
         0,
         primitiveOf(uninitialized),
         false,
         false,
         0,
         kStatusRuntimeRefusedEntry,
         {}},
        {"null transfer",
         true,
         0,
         primitiveOf(_input),
         true,
         false,
         0,
         kStatusInvalidParameter,
         {}},
        {"null strategy",
         true,
         0,
         primitiveOf(_input),
         false,
         true,
         0,
         kStatusInvalidParameter,
         {}},
        {"error on entry",
         true,
         0,
         primitiveOf(_input),
         false,
         false,
         kStatusReadTimedOut,
         kStatusReadTimedOut,
         {}},
    };
    // Equal to the requested count, so a result of 0 cannot have come from the transfer double.
    _transfer.answer = 4;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        _facade.grant = c.grant;
        _facade.refuseWith = c.refuseWith;
        for (const bool scaled : {true, false}) {
            SCOPED_TRACE(scaled ? "scaledTransfer" : "lockedTransfer");
            // lockedTransfer takes no strategy, so this row would be an ordinary successful
            // transfer there.
            if (!scaled && c.nullStrategy)
                continue;
            _log.clear();
            _strategy.installed.clear();
            iInputTransferStrategy* view = c.nullTransfer ? nullptr : &_transfer;
            u8 bytes[16];
            tStatus2 status(c.onEntry);
            const u32 n =
                scaled ? c.primitive->scaledTransfer(4, view, c.nullStrategy ? nullptr : &_strategy,
                                                     nullptr, status)
                       : c.primitive->lockedTransfer(4, view, bytes, nullptr, status);
            EXPECT_EQ(n, 0u);
            EXPECT_EQ(status.getCode(), c.code);
            EXPECT_EQ(_log, c.expected);
            // The kept pointer is not reset between rows, so one installation in any of them would
            // make this fail from then on.
            EXPECT_EQ(_strategy.keptList(), nullptr);
            // Checks both directions: a granted entry left open would give 1, and an exit without
            // a granted entry would give -1.
            EXPECT_EQ(_facade.held, 0);
        }
    }
}

TEST_F(tScalingPrimitive, EndScalingIsToldTheRequestAndTheTransferred)
{
    iOutputScalingPrimitive* primitive = primitiveOf(_output);
    struct tCase
    {
        u32 answer;
        i32 code;
        const char* ended;
    };
    // A full, a partial and an empty transfer, then one that moves 2 of 12 samples and fails. In
    // the last, endScaling still runs with the real count, sees the error in the status, and the
    // caller still gets 2.
    for (const tCase& c : {tCase{12, 0, "endScaling 12 12"}, tCase{5, 0, "endScaling 12 5"},
                           tCase{0, 0, "endScaling 12 0"},
                           tCase{2, kStatusWriteNoRoomRunning, "endScaling 12 2 with error"}}) {
        SCOPED_TRACE(c.ended);
        _log.clear();
        _transfer.answer = c.answer;
        _transfer.code = c.code;
        tStatus2 status;
        EXPECT_EQ(primitive->scaledTransfer(12, &_transfer, &_strategy, status), c.answer);
        EXPECT_EQ(status.getCode(), c.code);
        // Enter, setScalerVtr, writeScaled, endScaling and exit. A shorter log must stop the test
        // here, because the next line reads the fourth entry.
        ASSERT_EQ(_log.size(), 5u);
        EXPECT_EQ(_log[3], c.ended);
    }
}

// Leaving the lock reports into the status; an error of the _transfer stays.
TEST_F(tScalingPrimitive, TheStatusOfLeavingTheLockIsMerged)
{
    iInputScalingPrimitive* primitive = primitiveOf(_input);
    // The transfer itself succeeds, so its count of 6 is returned although the status ends up with
    // the error raised on leaving.
    _facade.exitCode = kStatusCancelled;
    _transfer.answer = 6;
    tStatus2 status;
    EXPECT_EQ(primitive->scaledTransfer(6, &_transfer, &_strategy, nullptr, status), 6u);
    EXPECT_EQ(status.getCode(), kStatusCancelled);
    // exitCode is still set, so two errors are raised in turn: the transfer's first, then the one
    // from exit. The first must survive.
    _transfer.code = kStatusReadOverwritten;
    tStatus2 failed;
    EXPECT_EQ(primitive->lockedTransfer(6, &_transfer, nullptr, nullptr, failed), 6u);
    EXPECT_EQ(failed.getCode(), kStatusReadOverwritten);
    EXPECT_EQ(_facade.held, 0);
}

TEST_F(tScalingPrimitive, ARedeployReplacesTheListAndReleasesTheOldScalers)
{
    tScalingPrimitiveSettings settings;
    settings.scalerVtr = {channelScaler(1, 5.0, 0.0)};
    tStatus2 status;
    _input.deploy(settings, status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    EXPECT_EQ(pointersOf(_input.getPrimitive().getScalerVtr()), pointersOf(settings.scalerVtr));
    // One handle is in the settings, still alive here, and one in the input primitive: deploying
    // shares the scaler instead of cloning it.
    EXPECT_EQ(referencesOf(settings.scalerVtr[0].getScalerPtr()), 2u);
    // The count falls from 2 to 1. The output primitive's handle is also what keeps these raw
    // pointers valid to inspect.
    for (const iScaler* scaler : _deployed)
        EXPECT_EQ(referencesOf(scaler), 1u) << "only the output primitive holds it now";
    // Deploying replaces the scalers but leaves the facade given at initialize in place.
    EXPECT_EQ(_input.getPrimitive().getFacade(), &_facade);
}

// Settings of another class, a missing _output block and a deployment without memory: each
// reports and the primitive keeps what it had.
TEST_F(tScalingPrimitive, RefusedDeploymentsAndControlsChangeNothing)
{
    // Taken once and compared at the end, so it covers the wrong class, the missing block and the
    // unknown code together.
    const std::vector<iScaler*> before = pointersOf(_input.getPrimitive().getScalerVtr());
    tTransferStrategyPrimitiveSettings other;
    tStatus2 wrong;
    _input.deploy(other, wrong);
    EXPECT_EQ(wrong.getCode(), kStatusWrongClass);
    tStatus2 noBlock;
    _input.control(kScalingPrimitiveControlGetPrimitive, nullptr, nullptr, noBlock);
    EXPECT_EQ(noBlock.getCode(), kStatusInvalidParameter);
    tStatus2 otherCode;
    ::nGILL100::tFixedSizeControlParameterBlock out(sizeof(u64), otherCode);
    // An unknown code is ignored and not refused: the status stays successful, and the untouched
    // position is the sign that nothing was answered.
    _input.control(257, nullptr, &out, otherCode);
    EXPECT_TRUE(otherCode.isSuccess());
    EXPECT_EQ(out.getPosition(), 0u) << "other codes write nothing";
    EXPECT_EQ(pointersOf(_input.getPrimitive().getScalerVtr()), before);
}

TEST_F(tScalingPrimitive, ADeploymentWithoutMemoryKeepsTheList)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    const std::vector<iScaler*> before = pointersOf(_input.getPrimitive().getScalerVtr());
    tScalingPrimitiveSettings settings;
    // Built before the injection starts, so that the failing allocation falls inside deploy and
    // not in preparing the settings.
    settings.scalerVtr = {channelScaler(1, 5.0, 0.0)};
    tStatus2 status;
    {
        // Confined to this block because the checks after it allocate too, for instance the vector
        // pointersOf returns.
        tScopedFaultInjection failure(1, tScopedFaultInjection::kFailOnce);
        _input.deploy(settings, status);
    }
    EXPECT_EQ(status.getCode(), kStatusOutOfMemory);
    EXPECT_EQ(pointersOf(_input.getPrimitive().getScalerVtr()), before);
    // Just the handle in the settings remains: the failed deployment left no reference to the new
    // scaler behind.
    EXPECT_EQ(referencesOf(settings.scalerVtr[0].getScalerPtr()), 1u);
}

} // namespace
