// What the simulated output device refuses: settings it cannot consume, unusable buffer
// descriptions, streams it does not match; and that every allocation of it may fail cleanly.
#include "tOutputRing.h"

#include "cairn/tPrimitiveSupervisorMap.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace {

using namespace nSimTest;

// Gives the simulated output device bad settings, bad buffer descriptions, mismatched streams and
// failing allocations, and checks how it reports them. The first three tests walk tables whose
// entries alter a good starting point and name the field to be blamed, which expectInvalid looks
// for in the status text. They follow the device's own order: initialize() judges the settings,
// control 256 the ring's description, link() the stream found in the map. Device and status are
// new for each table entry, so one refusal cannot colour the next. The last test runs a whole
// life, from initialize to destruction, once per failing allocation.
constexpr f64 kNaN = std::numeric_limits<f64>::quiet_NaN();
constexpr f64 kInfinity = std::numeric_limits<f64>::infinity();

// Searches the status text with the closing brace included, so a longer name that merely starts
// with the expected one does not match. ASSERT_EQ leaves only this helper; the calling test goes
// on.
void expectInvalid(const tStatus2& status, const std::string& className, const char* field)
{
    ASSERT_EQ(status.getCode(), -50001) << status.toString();
    const std::string text = status.toString();
    EXPECT_NE(text.find("{class " + className + "}"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("{field ") + field + "}"), std::string::npos) << text;
}

TEST(tOutputDeviceRefusal, SettingsThatCannotBeConsumed)
{
    struct tCase
    {
        // A plain function pointer: a lambda converts to it only if it captures nothing, so the
        // entries use namespace constants such as kNaN.
        void (*spoil)(tSimulatedOutputDeviceSettings&);
        const char* field;
    };
    // An entry has to leave the other fields good, or another one could be blamed: the finalStatus
    // entry also sets a usable sampleCount of 10. 1e300 is finite, so it tests the upper limit and
    // not the check for infinity. 0x80000000 channels of two bytes or more would overflow a 32-bit
    // record size.
    const tCase cases[] = {
        {[](auto& s) { s.sampleRate = 0.0; }, "sampleRate"},
        {[](auto& s) { s.sampleRate = -5.0; }, "sampleRate"},
        {[](auto& s) { s.sampleRate = kNaN; }, "sampleRate"},
        {[](auto& s) { s.sampleRate = kInfinity; }, "sampleRate"},
        {[](auto& s) { s.sampleRate = 1e300; }, "sampleRate"},
        {[](auto& s) { s.frequency = kNaN; }, "frequency"},
        {[](auto& s) { s.amplitude = 1.5; }, "amplitude"},
        {[](auto& s) { s.rawType = 999; }, "rawType"},
        {[](auto& s) { s.channelCount = 0; }, "channelCount"},
        {[](auto& s) { s.channelCount = 0x80000000u; }, "channelCount"},
        {[](auto& s) { s.pattern = 9; }, "pattern"},
        {[](auto& s) { s.continuous = 0, s.sampleCount = ~u64{0}; }, "sampleCount"},
        {[](auto& s) { s.continuous = 0, s.sampleCount = 10, s.finalStatus = 0; }, "finalStatus"},
        {[](auto& s) { s.failAtSample = 10, s.failStatus = 3; }, "failStatus"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.field);
        auto settings = makeDeviceSettings();
        c.spoil(settings);
        const char* whyNot = nullptr;
        // The settings' own check and the device's initialize() must blame the same field.
        EXPECT_FALSE(settings.isProducible(&whyNot));
        EXPECT_STREQ(whyNot, c.field);
        tSimulatedOutputDeviceSupervisor device;
        tStatus2 status;
        device.initialize(settings, nullptr, status);
        expectInvalid(status, tSimulatedOutputDeviceSettings::kClassName, c.field);
    }
    // Both limits are themselves accepted: the range is closed.
    for (f64 rate : {tSimulatedOutputDeviceSettings::kMinimumSampleRate,
                     tSimulatedOutputDeviceSettings::kMaximumSampleRate}) {
        auto settings = makeDeviceSettings();
        settings.sampleRate = rate;
        EXPECT_TRUE(settings.isProducible()) << rate;
    }
}

TEST(tOutputDeviceRefusal, UnusableDescriptions)
{
    using tBlock = nTARN100::tBufferDescriptionBlock;
    struct tCase
    {
        const char* what;
        void (*spoil)(tBlock&);
        const char* field; // null: refused by take() without a field
    };
    // The ring has 100 records of 16 bytes, so taking 8 from its 1600 bytes leaves 1592, or 99.5
    // records. Where two addresses are made equal, the field blamed is the one that was
    // overwritten.
    const tCase cases[] = {
        {"record size", [](tBlock& d) { d.sampleBytes = 8; }, nullptr},
        {"no buffer", [](tBlock& d) { d.bufferAddress = 0; }, nullptr},
        {"buffer below a record", [](tBlock& d) { d.bufferBytes = 8; }, nullptr},
        {"no read position", [](tBlock& d) { d.readPositionAddress = 0; }, nullptr},
        {"misaligned cell", [](tBlock& d) { d.busyCellAAddress += 2; }, nullptr},
        {"partial record", [](tBlock& d) { d.bufferBytes -= 8; }, "bufferBytes"},
        {"input word 12", [](tBlock& d) { d.word12 = 1; }, "word12"},
        {"input word 19", [](tBlock& d) { d.word19 = 1; }, "word19"},
        {"protect 2", [](tBlock& d) { d.protectUnread = 2; }, "protectUnread"},
        {"updater word 7", [](tBlock& d) { d.updatesOwnPosition = 7; }, "updatesOwnPosition"},
        {"misaligned position", [](tBlock& d) { d.readPositionAddress += 8; },
         "readPositionAddress"},
        {"one position twice", [](tBlock& d) { d.writePositionAddress = d.readPositionAddress; },
         "writePositionAddress"},
        {"one cell twice", [](tBlock& d) { d.busyCellBAddress = d.busyCellAAddress; },
         "busyCellBAddress"},
    };
    const auto settings = makeDeviceSettings();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the device and so destroyed after it, because the device is handed
        // addresses inside the ring.
        tOutputRing ring(100, settings);
        c.spoil(ring.description());
        tSimulatedOutputDeviceSupervisor device;
        tStatus2 status;
        device.initialize(settings, nullptr, status);
        auto block = ring.block();
        device.control(256, block.get(), nullptr, status);
        if (c.field != nullptr)
            expectInvalid(status, "nTARN100::tBufferDescriptionBlock", c.field);
        else
            EXPECT_EQ(status.getCode(), -50001) << status.toString();
        // This cell reads 1 while a device's thread lives, so 0 shows that none holds the ring.
        EXPECT_EQ(ring.busyCell(0).read(), 0u) << "a refused buffer is not used";
    }
    tOutputRing ring(100, settings);
    tSimulatedOutputDeviceSupervisor device;
    tStatus2 status;
    device.initialize(settings, nullptr, status);
    // A block that is too short gets its own code, -88703, unlike a full block with bad contents.
    auto shortBlock = ring.block(40);
    device.control(256, shortBlock.get(), nullptr, status);
    EXPECT_EQ(status.getCode(), -88703) << status.toString();
    // A new status, so that the code checked comes from this call and not from the short block.
    tStatus2 nullStatus;
    device.control(256, nullptr, nullptr, nullStatus);
    expectInvalid(nullStatus, "nTARNSIM100::tSimulatedOutputDeviceSupervisor", "in");
}

TEST(tOutputDeviceRefusal, StreamsThatDoNotMatch)
{
    struct tCase
    {
        const char* what;
        void (*change)(nTARN100::tBufferOutputStreamUserModeSettings&,
                       tSimulatedOutputDeviceSettings&);
        const char* field; // null: linked
    };
    // Counted in 4-byte values, the matching 16 bytes are 4, 12 bytes are 3 and 18 bytes are 4.5.
    // The whole but wrong number blames channelCount, the broken one rawType.
    const tCase cases[] = {
        {"matching", [](auto&, auto&) {}, nullptr},
        {"record of other channels", [](auto& s, auto&) { s.sampleSizeInBytes = 12; },
         "channelCount"},
        {"record of another type", [](auto& s, auto&) { s.sampleSizeInBytes = 18; }, "rawType"},
        {"mode 2 without the dispatcher",
         [](auto& s, auto&) { s.bufferUpdaterMode = 2, s.dispatcherName = "simOut"; },
         "refreshDispatcherName"},
        {"mode 2 with it",
         [](auto& s, auto& d) {
             // Mode 2 links only if stream and device name the same dispatcher; the entry before
             // sets the stream's side alone and is refused.
             s.bufferUpdaterMode = 2;
             s.dispatcherName = d.refreshDispatcherName = "simOut";
         },
         nullptr},
        {"refresh only without mode 2", [](auto&, auto& d) { d.publishOnRefreshOnly = 1; },
         "publishOnRefreshOnly"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        nTARN100::tBufferOutputStreamUserModeSettings stream;
        stream.sampleSizeInBytes = 16;
        stream.bufferSizeInSamples = 100;
        auto settings = makeDeviceSettings();
        // The ID under which the stream is added to the map below.
        settings.streamPrimitiveID = 1;
        c.change(stream, settings);
        tStatus2 status;
        nGILL100::tPrimitiveSupervisorMap map;
        tSimulatedOutputDeviceSupervisor streamStandIn; // the map's entry needs a supervisor
        map.add(1, &streamStandIn, &stream, status);
        tSimulatedOutputDeviceSupervisor device;
        device.initialize(settings, nullptr, status);
        // Checked before link(), which shares this status, so that an earlier error is not taken
        // for its refusal.
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        device.link(map, status);
        if (c.field == nullptr)
            EXPECT_EQ(status.getCode(), 0) << status.toString();
        else
            expectInvalid(status, tSimulatedOutputDeviceSettings::kClassName, c.field);
    }
}

// Every allocation of the device from initialize to destruction fails in turn: each run either
// works or reports -50352, and nothing leaks (the sanitizer builds check that).
TEST(tOutputDeviceRefusal, SurvivesEveryFailedAllocation)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    auto settings = makeDeviceSettings();
    // A finite run of 20 out of 32 published records ends without more data, which the wait below
    // relies on.
    settings.continuous = 0;
    settings.sampleCount = 20;
    settings.refreshDispatcherName = "simOutOfMemory";
    u64 failed = 0;
    // Run n fails the nth allocation. The first run that injects nothing lies past the last
    // allocation and ends the loop; 200 is only a bound.
    for (u64 n = 1; n < 200; ++n) {
        tOutputRing ring(32, settings);
        ring.write(0, 32);
        ring.publish(32);
        auto block = ring.block();
        tStatus2 status;
        u64 injected = 0;
        {
            // Reset after the ring and the block are made, so that n counts the device's
            // allocations and not theirs.
            tMemFaultInjector::resetCount();
            tScopedFaultInjection fault(n, tScopedFaultInjection::kFailOnce);
            {
                // The inner scope destroys the device while the fault is still active, so its
                // destructor is tested too.
                tSimulatedOutputDeviceSupervisor device;
                // No result is checked between these calls, so each must cope with a status that
                // an earlier one made fatal.
                device.initialize(settings, nullptr, status);
                device.control(256, block.get(), nullptr, status);
                device.control(1, nullptr, nullptr, status);
                device.control(2, nullptr, nullptr, status);
                // The wait ends on a fatal status, on the run's final status 1, or after 20
                // seconds, so a run that never ends cannot hang the test.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!status.isFatal() && ring.readPosition().statusCode != 1 &&
                       std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
                device.control(257, nullptr, nullptr, status);
            }
            injected = tMemFaultInjector::failuresInjected();
        }
        // With no failure injected, the run must succeed completely.
        if (injected == 0) {
            EXPECT_EQ(status.getCode(), 0) << status.toString();
            EXPECT_EQ(ring.readPosition().statusCode, 1);
            break;
        }
        ++failed;
        // Code 0 is allowed as well, since the device may get by without the allocation that
        // failed.
        EXPECT_TRUE(status.getCode() == 0 || status.getCode() == -50352) << status.toString();
        // Whichever allocation failed, no thread may still hold the ring, which is destroyed at
        // the end of this pass.
        EXPECT_EQ(ring.busyCell(0).read(), 0u);
    }
    // If injection had no effect, the loop would stop at n = 1 with failed still 0 and would
    // otherwise pass.
    EXPECT_GT(failed, 0u) << "the device allocates, so some allocation must have failed";
}

} // namespace
