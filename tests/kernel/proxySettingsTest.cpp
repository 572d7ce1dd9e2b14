// The proxy settings: defaults, values, copies and clones with their embedded status, the
// supervisor class names and the stored form.
#include "beck/tClass.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nTARN100::tUserKernelProxyPrimitiveSettings;

// Both ID getters give this value while no ID has been set, so the tests use it to recognise an
// object that took nothing from its constructor or setters.
constexpr u32 kNone = 0xFFFFFFFF;

// Gives the raw bytes that writeExternal produces, so that two objects can be compared whole:
// equal bytes mean equal IDs and an equal name. The embedded status is not part of these bytes and
// has to be checked apart. A failed write fails the test but does not stop it.
std::vector<u8> storedForm(const tUserKernelProxyPrimitiveSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    EXPECT_EQ(code, 0);
    return writer.getBytes();
}

TEST(ProxySettings, NewSettingsNameNoDispatcherAndNoPrimitive)
{
    tUserKernelProxyPrimitiveSettings settings;
    tStatus2 status;
    EXPECT_EQ(settings.getDispatcherName(status), "");
    EXPECT_EQ(settings.getRuntimePrimitiveID(), kNone);
    EXPECT_EQ(settings.getRuntimeLinkedStreamPrimitiveID(status), kNone);
    // This is the status embedded in the object, separate from the local one that the getters take
    // as an argument.
    EXPECT_TRUE(settings.getStatus().isSuccess());
}

// The linked stream lives in the kernel task, so the client's task must not look for it.
TEST(ProxySettings, TheLinkedStreamIsNoPrimitiveReference)
{
    tStatus2 status;
    const tUserKernelProxyPrimitiveSettings settings(7, 9, "abc", status);
    EXPECT_EQ(settings.getPrimitiveReferenceCount(), 0u);
    // The two output arguments are only there to make the call; with a count of 0, index 0 is
    // already past the end.
    u32 id = 0;
    const char* name = nullptr;
    EXPECT_FALSE(settings.getPrimitiveReference(0, id, name));
}

// 7, 9, "abc": stored as those three in that order; a copy carries them with a clean status, and
// reading the stored form back gives them again.
TEST(ProxySettings, StoresTheTwoIDsThenTheName)
{
    tStatus2 status;
    const tUserKernelProxyPrimitiveSettings settings(7, 9, "abc", status);
    // The rest of the test relies on 7, 9 and "abc" having been taken, so it stops here if the
    // constructor reported anything.
    ASSERT_EQ(status.getCode(), 0);
    const std::vector<u8> bytes = storedForm(settings);
    nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    EXPECT_EQ(reader.readU32(code), 7u);
    EXPECT_EQ(reader.readU32(code), 9u);
    EXPECT_EQ(reader.readString(code), "abc");
    EXPECT_EQ(code, 0);
    // Nothing may follow the name; a further stored field, such as the embedded status, would
    // leave bytes over here.
    EXPECT_EQ(reader.getRemainingBytes(), 0u);

    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is under test.
    const tUserKernelProxyPrimitiveSettings copy(settings);
    EXPECT_TRUE(copy.getStatus().isSuccess());
    EXPECT_EQ(storedForm(copy), bytes);

    // Starts from the defaults, so 7, 9 and "abc" can only come from the stored bytes.
    tUserKernelProxyPrimitiveSettings readBack;
    // A second reader is needed because the first has been read to its end.
    nBECK100::tMemoryObjectReader again(bytes.data(), bytes.size());
    readBack.readExternal(again, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readBack.getRuntimePrimitiveID(), 7u);
    EXPECT_EQ(readBack.getRuntimeLinkedStreamPrimitiveID(status), 9u);
    EXPECT_EQ(readBack.getDispatcherName(status), "abc");
}

// A stored form cut short anywhere, or read with an error already in the status, leaves the
// object as it was.
TEST(ProxySettings, AFailedReadKeepsTheObject)
{
    tStatus2 status;
    const std::vector<u8> bytes =
        storedForm(tUserKernelProxyPrimitiveSettings(7, 9, "abc", status));
    // The full length is left out because that read would succeed. The longest cuts fall in the
    // name, after both IDs could be read, so 1 and 2 survive only if readExternal assigns nothing
    // until the last field has arrived.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        // Each value differs from its stored counterpart, so a single field taken from the cut
        // form would show.
        tUserKernelProxyPrimitiveSettings settings(1, 2, "kept", status);
        nBECK100::tMemoryObjectReader reader(bytes.data(), length);
        i32 code = 0;
        settings.readExternal(reader, code);
        EXPECT_LT(code, 0);
        EXPECT_EQ(settings.getRuntimePrimitiveID(), 1u);
        EXPECT_EQ(settings.getRuntimeLinkedStreamPrimitiveID(status), 2u);
        EXPECT_EQ(settings.getDispatcherName(status), "kept");
    }
    tUserKernelProxyPrimitiveSettings settings(1, 2, "kept", status);
    nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    // The bytes are complete this time, so only the error already in the code can hold the read
    // back, and it must come out unchanged.
    i32 code = -5;
    settings.readExternal(reader, code);
    EXPECT_EQ(code, -5);
    EXPECT_EQ(settings.getDispatcherName(status), "kept");
}

TEST(ProxySettings, AnErrorInTheStatusKeepsEveryValue)
{
    // Constructor and setters do nothing when the status they are given holds an error: the object
    // keeps its defaults instead of 7, 9 and "abc", and -7 is still there after all the calls.
    tStatus2 failed(-7);
    tUserKernelProxyPrimitiveSettings settings(7, 9, "abc", failed);
    EXPECT_EQ(settings.getRuntimePrimitiveID(), kNone);
    EXPECT_EQ(settings.getDispatcherName(failed), "");
    settings.setDispatcherName("x", failed);
    settings.setRuntimePrimitiveID(3, failed);
    settings.setRuntimeLinkedStreamPrimitiveID(4, failed);
    EXPECT_EQ(settings.getDispatcherName(failed), "");
    EXPECT_EQ(settings.getRuntimePrimitiveID(failed), kNone);
    EXPECT_EQ(settings.getRuntimeLinkedStreamPrimitiveID(failed), kNone);
    EXPECT_EQ(failed.getCode(), -7);

    // The same setters with a clean status take effect, which shows that the refusals came from
    // the status alone and left the object usable.
    tStatus2 status;
    settings.setDispatcherName("x", status);
    settings.setRuntimePrimitiveID(3, status);
    settings.setRuntimeLinkedStreamPrimitiveID(4, status);
    EXPECT_EQ(settings.getDispatcherName(status), "x");
    EXPECT_EQ(settings.getRuntimePrimitiveID(), 3u);
    EXPECT_EQ(settings.getRuntimeLinkedStreamPrimitiveID(status), 4u);
}

TEST(ProxySettings, ClonesAreOfTheClassWithEqualFields)
{
    tStatus2 status;
    const tUserKernelProxyPrimitiveSettings settings(7, 9, "abc", status);
    i32 code = 0;
    // The caller owns the clone and gets it as an interface pointer, so the object behind it is
    // fetched and cast to the concrete class before its fields can be compared.
    nBECK100::iCloneable* clone = settings.clone(code);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(code, 0);
    auto* copy =
        nBECK100::identityCast<tUserKernelProxyPrimitiveSettings>(&clone->___ORBGetTObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(storedForm(*copy), storedForm(settings));
    EXPECT_TRUE(copy->getStatus().isSuccess());
    // The clone is destroyed through its class and not with delete. The class is fetched first
    // because the object is gone after deleteInstance.
    const nBECK100::tClass copyClass = copy->getClass(code);
    copyClass.deleteInstance(copy, code);
    EXPECT_EQ(code, 0);

    // With an error on entry no clone is made, so there is nothing to release.
    code = -3;
    EXPECT_EQ(settings.clone(code), nullptr);
    EXPECT_EQ(code, -3);
}

// A copy whose name could not get its memory records -50352 in its embedded status; the clone
// that made it reports that and gives nothing; clearStatus resets it.
TEST(ProxySettings, ACopyWithoutMemoryForTheNameSaysSo)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    tStatus2 status;
    // Longer than any short-string buffer, so that copying it allocates.
    const tUserKernelProxyPrimitiveSettings settings(7, 9, std::string(200, 'n'), status);
    tUserKernelProxyPrimitiveSettings target;
    {
        // The first allocation inside this block fails. The block ends right after the assignment,
        // so the checks below can allocate again.
        tScopedFaultInjection failing(1, tScopedFaultInjection::kFailOnce);
        target = settings;
    }
    // An assignment has no status argument, so the embedded status is the only place where its
    // failure can be seen.
    EXPECT_EQ(target.getStatus().getCode(), kStatusOutOfMemory);
    EXPECT_EQ(target.getDispatcherName(status), "");
    tStatus2 failed(-1);
    // clearStatus also obeys the status it is given: with -1 in it the recorded error stays, and
    // only the clean status below resets it.
    target.clearStatus(failed);
    EXPECT_EQ(target.getStatus().getCode(), kStatusOutOfMemory);
    target.clearStatus(status);
    EXPECT_TRUE(target.getStatus().isSuccess());

    bool sawOutOfMemory = false;
    // Moves the failure from the first allocation to the seventh. Once n exceeds the number that
    // clone makes, cloning succeeds, so both outcomes are accepted per round, but at least one
    // round must have failed.
    for (u64 n = 1; n < 8; ++n) {
        i32 code = 0;
        nBECK100::iCloneable* clone = nullptr;
        {
            tScopedFaultInjection failing(n, tScopedFaultInjection::kFailOnce);
            clone = settings.clone(code);
        }
        if (clone == nullptr) {
            EXPECT_EQ(code, kStatusOutOfMemory) << n;
            sawOutOfMemory = true;
        } else {
            EXPECT_EQ(code, 0) << n;
            nBECK100::tObject& object = clone->___ORBGetTObject();
            i32 deleteCode = 0;
            object.getClass(deleteCode).deleteInstance(&object, deleteCode);
        }
    }
    EXPECT_TRUE(sawOutOfMemory);
}

TEST(ProxySettings, NamesTheClientAndKernelSupervisorsOfBothDirections)
{
    using tGetter = const std::string& (*)(tStatus2&) noexcept;
    const struct
    {
        tGetter getter;
        const char* name;
    } cases[] = {
        {&tUserKernelProxyPrimitiveSettings::getInputStreamProxyPrimitiveSupervisorClassName,
         "nTARN100::tInputStreamProxyPrimitiveSupervisor"},
        {&tUserKernelProxyPrimitiveSettings::getInputStreamDispatcherPrimitiveSupervisorClassName,
         "nTARN100::tInputStreamDispatcherPrimitiveSupervisor"},
        {&tUserKernelProxyPrimitiveSettings::getOutputStreamProxyPrimitiveSupervisorClassName,
         "nTARN100::tOutputStreamProxyPrimitiveSupervisor"},
        {&tUserKernelProxyPrimitiveSettings::getOutputStreamDispatcherPrimitiveSupervisorClassName,
         "nTARN100::tOutputStreamDispatcherPrimitiveSupervisor"},
    };
    for (const auto& c : cases) {
        tStatus2 status;
        const std::string& first = c.getter(status);
        EXPECT_EQ(first, c.name);
        // Compares addresses, not text: each call must give the same string object.
        EXPECT_EQ(&c.getter(status), &first) << "built once per process";
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST(ProxySettings, EasyCastRefusesOtherSettings)
{
    nTARN100::tBufferInputStreamKernelModeSettings other;
    tStatus2 status;
    EXPECT_EQ(tUserKernelProxyPrimitiveSettings::easyCast(other, status), nullptr);
    EXPECT_EQ(status.getCode(), kStatusWrongClass);
    tUserKernelProxyPrimitiveSettings own;
    // A fresh status, since the first one now holds the wrong-class error and would spoil the
    // second cast.
    tStatus2 clean;
    EXPECT_EQ(tUserKernelProxyPrimitiveSettings::easyCast(own, clean), &own);
}

TEST(ProxySettings, AllFiveNamesAreRegisteredAndCreatable)
{
    for (const char* name :
         {"nTARN100::tUserKernelProxyPrimitiveSettings", "nTARN100::tInputStreamProxy",
          "nTARN100::tOutputStreamProxy", "nTARN100::tInputStreamProxyPrimitiveSupervisor",
          "nTARN100::tOutputStreamProxyPrimitiveSupervisor"}) {
        SCOPED_TRACE(name);
        i32 code = 0;
        const nBECK100::tClass found = nBECK100::tClass::forName(name, code);
        nBECK100::tObject* object = found.newInstance(code);
        // A null object ends the whole test, so the names after it are not tried; the trace tells
        // which name failed.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(code, 0);
        found.deleteInstance(object, code);
        EXPECT_EQ(code, 0);
    }
}

} // namespace
