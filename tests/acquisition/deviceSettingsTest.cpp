// The simulated input device's settings: what it refuses to produce, and the stream it must match.
#include "tAcquisition.h"

#include <cmath>
#include <limits>

namespace {

using namespace nAcquisitionTest;
using nGILL100::tTaskFailure;
using nTARNSIM100::tSimulatedInputDeviceSettings;

// NaN compares false with every number, so a plain "below the minimum or above the maximum" test
// would let it through. The NaN cases hold isProducible to catching it.
constexpr f64 kNaN = std::numeric_limits<f64>::quiet_NaN();
constexpr f64 kInfinity = std::numeric_limits<f64>::infinity();
constexpr u64 kNever = tSimulatedInputDeviceSettings::kNever;

// One setting the device cannot produce, and its name as isProducible gives it.
struct tUnproducible
{
    const char* what;
    // Spoils one aspect of an otherwise producible device, so the refusal can only come from that
    // change. A plain function pointer suffices because the lambdas below capture nothing.
    void (*spoil)(tSimulatedInputDeviceSettings&);
    const char* setting;
};

class tUnproducibleDevice : public ::testing::TestWithParam<tUnproducible>
{
};

// Refused at the build, so that nothing converts such a value later (a rate of 1e300 overflowed
// the publication size's float-to-integer conversion when the run started).
TEST_P(tUnproducibleDevice, IsRefusedAtInitialize)
{
    auto device = makeDevice();
    // Without a stream named there is nothing to compare the device with, so the refusal has to
    // come from the device's own settings.
    device.streamPrimitiveID = tSimulatedInputDeviceSettings::kNoPrimitiveID;
    GetParam().spoil(device);
    // Starts as null so that EXPECT_STREQ fails if isProducible refuses the device without naming
    // a setting.
    const char* whyNot = nullptr;
    EXPECT_FALSE(device.isProducible(&whyNot));
    EXPECT_STREQ(whyNot, GetParam().setting);

    tAcquisition acquisition(makeStream(1000), device);
    EXPECT_EQ(acquisition.getBuildStatus().getCode(), -50001);
    const tTaskFailure failure = acquisition.task().getFailure();
    // The code alone would not prove the point: a stream mismatch found at link gives -50001 too.
    // The step and the primitive ID show that the device itself refused, before linking.
    EXPECT_EQ(failure.step, tTaskFailure::kStepInitialize);
    EXPECT_EQ(failure.runtimePrimitiveID, kDeviceID);
    ASSERT_FALSE(acquisition.task().isBuilt());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, tUnproducibleDevice,
    ::testing::Values(
        tUnproducible{"ZeroRate", [](auto& d) { d.sampleRate = 0.0; }, "sampleRate"},
        tUnproducible{"NegativeRate", [](auto& d) { d.sampleRate = -1000.0; }, "sampleRate"},
        tUnproducible{"NaNRate", [](auto& d) { d.sampleRate = kNaN; }, "sampleRate"},
        tUnproducible{"InfiniteRate", [](auto& d) { d.sampleRate = kInfinity; }, "sampleRate"},
        tUnproducible{"HugeRate", [](auto& d) { d.sampleRate = 1e300; }, "sampleRate"},
        tUnproducible{"HugeFreeRunningRate",
                      [](auto& d) {
                          // Free running does not lift the limits on the rate, although the
                          // comparison with the stream skips the rate of such a device (see
                          // FreeRunningHasNoRate below).
                          d.freeRunning = 1;
                          d.sampleRate = 1e300;
                      },
                      "sampleRate"},
        tUnproducible{"RateAboveTheMaximum",
                      [](auto& d) {
                          // nextafter gives the closest f64 above the limit, so the bound is
                          // tested to its last bit. The limit itself must pass, which the test
                          // after this suite checks.
                          d.sampleRate = std::nextafter(
                              tSimulatedInputDeviceSettings::kMaximumSampleRate, kInfinity);
                      },
                      "sampleRate"},
        tUnproducible{"RateBelowTheMinimum",
                      [](auto& d) {
                          d.sampleRate = std::nextafter(
                              tSimulatedInputDeviceSettings::kMinimumSampleRate, 0.0);
                      },
                      "sampleRate"},
        tUnproducible{"NaNFrequency", [](auto& d) { d.frequency = kNaN; }, "frequency"},
        tUnproducible{"AmplitudeAboveFullScale", [](auto& d) { d.amplitude = 1.5; }, "amplitude"},
        tUnproducible{"HugeAmplitude", [](auto& d) { d.amplitude = -1e300; }, "amplitude"},
        tUnproducible{"EndlessFiniteCount",
                      [](auto& d) {
                          // Makes the record finite, so that sampleCount has to be a real count;
                          // kNever is not accepted as one.
                          d.continuous = 0;
                          d.sampleCount = kNever;
                      },
                      "sampleCount"},
        tUnproducible{"MorePretriggerThanSamples",
                      [](auto& d) {
                          d.continuous = 0;
                          d.sampleCount = 10;
                          d.pretriggerSampleCount = 11;
                      },
                      "pretriggerSampleCount"},
        tUnproducible{"LastSampleBeyondTheCounter",
                      [](auto& d) {
                          d.continuous = 0;
                          d.sampleCount = 100;
                          d.pretriggerSampleCount = 10;
                          // With 100 samples, 10 of them before the trigger, 90 remain. Counted
                          // from kNever - 90 they reach kNever itself, which is refused; a trigger
                          // one sample earlier is accepted in the test below.
                          d.triggerSample = kNever - 90;
                      },
                      "triggerSample"}),
    [](const ::testing::TestParamInfo<tUnproducible>& param) { return param.param.what; });

TEST(tDeviceSettings, TheLimitsThemselvesAndTheLastRepresentableSampleAreProducible)
{
    // Both ends of the range are inclusive. Together with the two nextafter cases above, this
    // fixes each limit exactly.
    for (f64 rate : {tSimulatedInputDeviceSettings::kMinimumSampleRate,
                     tSimulatedInputDeviceSettings::kMaximumSampleRate}) {
        auto device = makeDevice();
        device.sampleRate = rate;
        EXPECT_TRUE(device.isProducible()) << rate;
    }
    auto device = makeDevice();
    device.continuous = 0;
    device.sampleCount = 100;
    device.pretriggerSampleCount = 10;
    device.triggerSample = kNever - 91; // the last sample is kNever - 1
    EXPECT_TRUE(device.isProducible());
    // The same finite record stays in place, so only triggerNever can make a triggerSample of
    // kNever acceptable here.
    device.triggerNever = 1; // no trigger, no last sample
    device.triggerSample = kNever;
    EXPECT_TRUE(device.isProducible());
}

// The device refuses a stream it does not match rather than take the stream's values: its
// settings stay what was configured and stored, and a mismatch is a mistake worth reporting.
struct tMismatch
{
    const char* what;
    // Gets both sides, so a case can move either the stream or the device away from the match that
    // makeStream and makeDevice start with.
    void (*change)(nTARN100::tBufferInputStreamUserModeSettings&, tSimulatedInputDeviceSettings&);
    i32 code; // 0: builds
};

class tStreamMatch : public ::testing::TestWithParam<tMismatch>
{
};

TEST_P(tStreamMatch, IsCheckedAtLink)
{
    auto stream = makeStream(1000);
    auto device = makeDevice();
    // Must come before the acquisition is constructed, because the constructor already builds the
    // task and with it runs the check.
    GetParam().change(stream, device);
    tAcquisition acquisition(stream, device);
    EXPECT_EQ(acquisition.getBuildStatus().getCode(), GetParam().code)
        << acquisition.getBuildStatus().toString();
    if (GetParam().code == 0) {
        EXPECT_TRUE(acquisition.task().isBuilt());
        return;
    }
    // The device is the one blamed, even where the case changed the stream. The link step shows
    // that its own settings had passed initialize, so only the comparison failed.
    const tTaskFailure failure = acquisition.task().getFailure();
    EXPECT_EQ(failure.step, tTaskFailure::kStepLink);
    EXPECT_EQ(failure.runtimePrimitiveID, kDeviceID);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, tStreamMatch,
    ::testing::Values(
        tMismatch{"SameRate", [](auto&, auto&) {}, 0},
        tMismatch{"OtherRate", [](auto&, auto& d) { d.sampleRate = 500.0; }, -50001},
        tMismatch{"OtherRateOfTheStream", [](auto& s, auto&) { s.sampleRate = 0.0; }, -50001},
        tMismatch{"FreeRunningHasNoRate",
                  [](auto&, auto& d) {
                      // The rate of 500 is the one that OtherRate is refused for; free running
                      // alone makes the difference.
                      d.freeRunning = 1;
                      d.sampleRate = 500.0;
                  },
                  0},
        tMismatch{"SameFiniteRecord", [](auto& s, auto& d) { makeFinite(s, d, 300, 20); }, 0},
        tMismatch{"OtherSampleCount",
                  [](auto& s, auto& d) {
                      // makeFinite brings stream and device to the same 300 samples with 20
                      // pretrigger samples. It has to run first: the line after it then leaves
                      // exactly one difference, 301 against 300.
                      makeFinite(s, d, 300, 20);
                      d.sampleCount = 301;
                  },
                  -50001},
        tMismatch{"OtherPretriggerCount",
                  [](auto& s, auto& d) {
                      makeFinite(s, d, 300, 20);
                      d.pretriggerSampleCount = 0;
                  },
                  -50001},
        tMismatch{"ContinuousDeviceForAFiniteStream",
                  [](auto& s, auto& d) {
                      makeFinite(s, d, 300, 20);
                      // The counts still agree on both sides; the finite or continuous mode alone
                      // is enough for a refusal.
                      d.continuous = 1;
                  },
                  -50001},
        tMismatch{"NoStreamNamedChecksNothing",
                  [](auto&, auto& d) {
                      d.sampleRate = 500.0;
                      // Turns the check off: the rate of 500 would fail against the stream if one
                      // were named.
                      d.streamPrimitiveID = tSimulatedInputDeviceSettings::kNoPrimitiveID;
                  },
                  0},
        tMismatch{"ThePrimitiveNamedIsNoStream",
                  [](auto&, auto& d) { d.streamPrimitiveID = kDeviceID; }, -89000}),
    [](const ::testing::TestParamInfo<tMismatch>& param) { return param.param.what; });

TEST(tDeviceSettings, TheStreamIDIsStoredAndCopied)
{
    auto device = makeDevice();
    device.streamPrimitiveID = 77;
    tSimulatedInputDeviceSettings copy(device);
    EXPECT_EQ(copy.streamPrimitiveID, 77u);
    // Starts with values that differ from the expected ones, so the checks below pass only if
    // getPrimitiveReference fills in both.
    u32 id = 0;
    const char* setting = nullptr;
    // The stream is the device's single reference to another primitive, so index 0 below must be
    // it.
    ASSERT_EQ(copy.getPrimitiveReferenceCount(), 1u);
    ASSERT_TRUE(copy.getPrimitiveReference(0, id, setting));
    EXPECT_EQ(id, 77u);
    EXPECT_STREQ(setting, "streamPrimitiveID");
}

} // namespace
