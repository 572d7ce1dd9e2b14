// The buffered stream settings as objects: defaults, copies, clones, casts, supervisor names and
// which modified flags require new links.
#include "settingsTestSupport.h"

#include "beck/tClass.h"
#include "beck/tObject.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/frame/tStatusCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace nTARN100;
using nTARN100::test::tSettingsTraits;

// Deletes a broker object through its class when the test ends.
template <class T>
struct tBrokerOwned
{
    // Null means there is nothing to delete, so a failed creation or a null cast can be held as
    // well. The struct is copyable, but two copies would delete the same object, so it is built in
    // place with braces and not copied.
    T* object = nullptr;
    ~tBrokerOwned()
    {
        if (object == nullptr)
            return;
        // A status of its own, because the one used by the test may hold an error or be out of
        // scope by now.
        i32 code = 0;
        // Viewing the object as its tObject base gives deleteInstance the pointer type it is
        // passed here, and works for T being a settings class or tObject itself.
        nBECK100::tObject& base = *object;
        base.getClass(code).deleteInstance(&base, code);
    }
};

// A function is needed here because EXPECT_NE expands to a statement, which cannot be an operand
// of the comma fold that calls this. The index is the position in the tuple from fieldsOf, counted
// from 0, so for a user mode class a failure at "field 1" means runtimeDispatcherPrimitiveID.
template <class tField>
void expectDiffers(const tField& fresh, const tField& changed, std::size_t index)
{
    EXPECT_NE(fresh, changed) << "field " << index;
}

// Holds no state. It gives the typed tests their traits, through which they reach the names, the
// field tuple and the paired other class without naming a concrete type.
template <class T>
class SettingsObject : public ::testing::Test
{
protected:
    using tTraits = tSettingsTraits<T>;
    using tOther = typename tTraits::tOther;

    // The local is returned by value, so the compiler may copy or move it on the way out. A field
    // lost there would show up in NonDefaultObjectDiffersInEveryField.
    static T nonDefault()
    {
        T settings;
        tTraits::makeNonDefault(settings);
        return settings;
    }
};

using tSettingsClasses =
    ::testing::Types<tBufferInputStreamUserModeSettings, tBufferOutputStreamUserModeSettings,
                     tBufferInputStreamKernelModeSettings, tBufferOutputStreamKernelModeSettings>;
// Each TYPED_TEST below runs once per class in the list, with TypeParam set to that class. A class
// added to the list also needs a tSettingsTraits specialization, or the suite does not compile.
TYPED_TEST_SUITE(SettingsObject, tSettingsClasses);

TYPED_TEST(SettingsObject, NonDefaultObjectDiffersInEveryField)
{
    // Guards the other tests: an element equal in both would let a lost field go unnoticed.
    const auto defaults = TestFixture::tTraits::fieldsOf(TypeParam());
    const auto changed = TestFixture::tTraits::fieldsOf(TestFixture::nonDefault());
    // The outer apply unpacks the default values and the inner one the changed values, so that
    // both packs can be expanded in step. They have the same length because both tuples come from
    // the same fieldsOf.
    std::apply(
        [&](const auto&... fresh) {
            std::apply(
                [&](const auto&... other) {
                    // A comma fold runs from left to right, so the index follows the tuple order
                    // and names the right element in the failure message.
                    std::size_t index = 0;
                    (expectDiffers(fresh, other, index++), ...);
                },
                changed);
        },
        defaults);
}

TYPED_TEST(SettingsObject, CopiesCarryEveryField)
{
    const TypeParam source = TestFixture::nonDefault();
    // Copy construction and assignment are checked separately, since either could drop a field on
    // its own.
    const TypeParam copy(source);
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(copy), TestFixture::tTraits::fieldsOf(source));
    // Starts from defaults, so a field that the assignment skips keeps its default and differs
    // from the source.
    TypeParam assigned;
    assigned = source;
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(assigned), TestFixture::tTraits::fieldsOf(source));
    // Assigns the object to itself through a reference. The values must survive, including the
    // long name, which an assignment that released its own string before copying would lose.
    auto& self = assigned;
    assigned = self;
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(assigned), TestFixture::tTraits::fieldsOf(source));
}

TYPED_TEST(SettingsObject, CreatedByNameWithItsDefaults)
{
    i32 code = 0;
    // The lookup uses the full name with its namespace, so kClassName must match the registered
    // name exactly.
    const nBECK100::tClass settingsClass =
        nBECK100::tClass::forName(TestFixture::tTraits::kClassName, code);
    ASSERT_EQ(code, 0);
    // Ownership is taken before the assertions, because a failing ASSERT returns from the test at
    // once and the object must still be deleted.
    tBrokerOwned<nBECK100::tObject> created{settingsClass.newInstance(code)};
    ASSERT_NE(created.object, nullptr);
    auto* settings = nBECK100::identityCast<TypeParam>(created.object);
    ASSERT_NE(settings, nullptr);
    // Creation through the class must end with the same values as the default constructor,
    // whichever way the object was made.
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(*settings),
              TestFixture::tTraits::fieldsOf(TypeParam()));
    EXPECT_STREQ(settings->getClass(code).getName(), TestFixture::tTraits::kClassName);
    // An object made directly reports its own class too.
    const TypeParam direct;
    EXPECT_STREQ(direct.getClass(code).getName(), TestFixture::tTraits::kClassName);
}

TYPED_TEST(SettingsObject, CloneIsAnEqualDistinctObjectOfTheSameClassOnly)
{
    const TypeParam source = TestFixture::nonDefault();
    i32 code = 0;
    // clone returns the iCloneable interface, so the result has to be cast back before its fields
    // can be compared.
    nBECK100::iCloneable* copy = source.clone(code);
    ASSERT_EQ(code, 0);
    ASSERT_NE(copy, nullptr);
    auto* cast = nBECK100::identityCast<TypeParam>(copy);
    // Made before the null check so that the copy is deleted on each way out of the test; a null
    // cast is skipped by the destructor.
    tBrokerOwned<TypeParam> owned{cast};
    ASSERT_NE(cast, nullptr);
    // A different address matters for ownership too: the copy is deleted by the holder, while the
    // source lives on the stack.
    EXPECT_NE(cast, &source);
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(*cast), TestFixture::tTraits::fieldsOf(source));
    EXPECT_STREQ(cast->getClass(code).getName(), TestFixture::tTraits::kClassName);
    // Asks the copy for the class paired with it in the traits, such as the output class for an
    // input object. The user mode pair shares a base, so this shows that the match is on the exact
    // class and not on the common part.
    EXPECT_EQ(copy->___CPPKRLDynamicCast(&TestFixture::tOther::___classID), nullptr);

    // With an error already in the status, clone makes no object and leaves the code at -3 and not
    // at a code of its own.
    i32 failed = -3;
    EXPECT_EQ(source.clone(failed), nullptr);
    EXPECT_EQ(failed, -3);
}

// A clone of this source takes at least two allocations, the object and then its long name. Each
// is made to fail in turn, and both must give null and kStatusOutOfMemory.
TYPED_TEST(SettingsObject, CloneWithoutMemoryGivesNothing)
{
    const TypeParam source = TestFixture::nonDefault();
    {
        i32 code = 0;
        // Declared outside the injection's scope so that the result can be checked after the
        // injection has ended; the checks themselves may allocate.
        nBECK100::iCloneable* copy = nullptr;
        {
            // The object itself.
            tScopedFaultInjection fail(1, tScopedFaultInjection::kFailOnce);
            copy = source.clone(code);
        }
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(code, kStatusOutOfMemory);
    }
    // Stands after the first block, so the failure of the object's own allocation is tested before
    // this requirement is applied.
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    // The second case depends on the source being non-default. Its name is too long for a
    // short-string buffer and so needs memory of its own; with the empty default name there would
    // be no second allocation to fail.
    i32 code = 0;
    nBECK100::iCloneable* copy = nullptr;
    {
        // The name's copy.
        tScopedFaultInjection fail(2, tScopedFaultInjection::kFailOnce);
        copy = source.clone(code);
    }
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(code, kStatusOutOfMemory);
}

TYPED_TEST(SettingsObject, CloneSettingsEasyCastAndEasyClone)
{
    const TypeParam source = TestFixture::nonDefault();
    // The same object seen through the interface, as code that holds settings of an unknown class
    // would see it.
    const nGILL100::iPrimitiveSettings& generic = source;
    tStatus2 status;

    // The cast gives back the address of the source and not a copy, so its result has no owner
    // here. cloneSettings and easyClone below return new objects, which are put in holders.
    EXPECT_EQ(TypeParam::easyCast(generic, status), &source);
    tBrokerOwned<TypeParam> cloned{source.cloneSettings(status)};
    ASSERT_NE(cloned.object, nullptr);
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(*cloned.object),
              TestFixture::tTraits::fieldsOf(source));
    tBrokerOwned<TypeParam> easy{TypeParam::easyClone(generic, status)};
    ASSERT_NE(easy.object, nullptr);
    EXPECT_NE(easy.object, &source);
    EXPECT_EQ(TestFixture::tTraits::fieldsOf(*easy.object), TestFixture::tTraits::fieldsOf(source));
    // One status went through all three calls, so a single check shows that none of them reported
    // an error.
    EXPECT_TRUE(status.isSuccess());

    // Settings of another class.
    const typename TestFixture::tOther other;
    // The status is still a success on entry, so the code found afterwards was set by this call.
    EXPECT_EQ(TypeParam::easyCast(other, status), nullptr);
    EXPECT_EQ(status.getCode(), kStatusWrongClass);
    // A second status is needed because the first now holds kStatusWrongClass. With it, easyClone
    // would return null for the earlier error, and nothing would be learnt about its own class
    // check.
    tStatus2 secondStatus;
    EXPECT_EQ(TypeParam::easyClone(other, secondStatus), nullptr);
    EXPECT_EQ(secondStatus.getCode(), kStatusWrongClass);

    // An error already in the status.
    tStatus2 failed(-5);
    EXPECT_EQ(TypeParam::easyCast(generic, failed), nullptr);
    // Both the class and the status are wrong here. The earlier error wins: the code stays -5 and
    // is not replaced by kStatusWrongClass.
    EXPECT_EQ(TypeParam::easyCast(other, failed), nullptr);
    EXPECT_EQ(TypeParam::easyClone(generic, failed), nullptr);
    EXPECT_EQ(source.cloneSettings(failed), nullptr);
    EXPECT_EQ(failed.getCode(), -5);
}

TYPED_TEST(SettingsObject, SupervisorClassNameIgnoresTheStatus)
{
    TypeParam settings;
    tStatus2 status;
    EXPECT_EQ(settings.getSupervisorClassName(status), TestFixture::tTraits::kSupervisorClassName);
    // An error neither suppresses the name nor is changed by the call, unlike the casts and clones
    // above, which give null.
    tStatus2 failed(-1);
    EXPECT_EQ(settings.getSupervisorClassName(failed), TestFixture::tTraits::kSupervisorClassName);
    EXPECT_EQ(failed.getCode(), -1);
    EXPECT_TRUE(status.isSuccess());
}

TEST(SettingsDefaults, UserModeValuesAndEveryFlagSet)
{
    const tBufferInputStreamUserModeSettings input;
    const tBufferOutputStreamUserModeSettings output;
    // Both objects are visited through their shared base, so one block checks the common defaults
    // of both. The casts give the braced list a single element type, without which it could not be
    // deduced.
    for (const tBufferStreamUserModeSettings* base :
         {static_cast<const tBufferStreamUserModeSettings*>(&input),
          static_cast<const tBufferStreamUserModeSettings*>(&output)}) {
        EXPECT_EQ(base->runtimeDispatcherPrimitiveID, 0xFFFFFFFFu);
        EXPECT_EQ(base->bufferSizeInSamples, 0u);
        EXPECT_EQ(base->sampleSizeInBytes, 0u);
        EXPECT_TRUE(base->dispatcherName.empty());
        EXPECT_EQ(base->dispatcherArgumentsEnabled, 1u);
        EXPECT_EQ(base->dispatcherArgument0, 1u);
        EXPECT_EQ(base->dispatcherArgument1, 1u);
        // A new object counts as modified in every field, which is why requiresModifiedLinks gives
        // 1 before the flags are cleared in the tests further down.
        for (u32 flag : {base->runtimeDispatcherPrimitiveIDModified,
                         base->bufferSizeInSamplesModified, base->sampleSizeInBytesModified,
                         base->dispatcherNameModified, base->dispatcherArgumentsEnabledModified,
                         base->dispatcherArgument0Modified, base->dispatcherArgument1Modified})
            EXPECT_EQ(flag, 1u);
    }
    EXPECT_EQ(input.reservedOption, 0u);
    EXPECT_EQ(input.continuous, 0u);
    EXPECT_EQ(input.overwriteMode, 0u);
    EXPECT_EQ(input.bufferUpdaterMode, 0u);
    EXPECT_EQ(input.sampleRate, 0.0);
    EXPECT_EQ(input.sampleCount, 0u);
    EXPECT_EQ(input.pretriggerSampleCount, 0u);
    for (u32 flag :
         {input.reservedOptionModified, input.continuousModified, input.overwriteModeModified,
          input.bufferUpdaterModeModified, input.sampleRateModified, input.sampleCountModified,
          input.pretriggerSampleCountModified})
        EXPECT_EQ(flag, 1u);
    EXPECT_EQ(output.allowRegeneration, 0u);
    EXPECT_EQ(output.writeBeforeStartOnly, 0u);
    EXPECT_EQ(output.bufferUpdaterMode, 0u);
    EXPECT_EQ(output.reservedValue, 0u);
    // Not zero like its neighbours, because 0 is a usable ID: the "SampleCounter" reference case
    // expects 0 to be reported.
    EXPECT_EQ(output.runtimeSampleCounterPrimitiveID, 0xFFFFFFFFu);
    EXPECT_EQ(output.sampleCounterControlCode, 0u);
    // The default is 1, so a non-default object must not use 1 here; the test support uses 512.
    EXPECT_EQ(output.minimumBytesBeforeStart, 1u);
    for (u32 flag :
         {output.allowRegenerationModified, output.writeBeforeStartOnlyModified,
          output.bufferUpdaterModeModified, output.reservedValueModified,
          output.runtimeSampleCounterPrimitiveIDModified, output.sampleCounterControlCodeModified,
          output.minimumBytesBeforeStartModified})
        EXPECT_EQ(flag, 1u);
}

// The kernel mode classes are compared by plain values only, with no modified flags beside them.
TEST(SettingsDefaults, KernelModeValues)
{
    const tBufferInputStreamKernelModeSettings input;
    const tBufferOutputStreamKernelModeSettings output;
    EXPECT_EQ(input.kernelParameter0, 0u);
    EXPECT_EQ(input.kernelParameter1, 0u);
    EXPECT_TRUE(input.kernelParameterName.empty());
    EXPECT_EQ(input.kernelParameter2, 0u);
    EXPECT_EQ(output.kernelParameter0, 0u);
    EXPECT_EQ(output.kernelParameter1, 0u);
    EXPECT_TRUE(output.kernelParameterName.empty());
    EXPECT_EQ(output.kernelParameter2, 0u);
}

// One modified flag set, all others cleared, and whether new links are required.
template <class T>
struct tFlagCase
{
    // Becomes part of the test's name, so it must be unique within its table and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    // Points to a member of T. A pointer to a base member converts to one of the derived class, so
    // the shared flags can stand in both tables.
    u32 T::*flag;
    u32 expected;
};

// The table doubles as the list of flags to clear. A link flag missing from it would stay at 1,
// and the check for 0 that follows in the tests would fail.
template <class T>
void clearEveryFlag(T& settings, const std::vector<tFlagCase<T>>& cases)
{
    for (const auto& each : cases)
        settings.*(each.flag) = 0;
}

using tInputFlagCase = tFlagCase<tBufferInputStreamUserModeSettings>;
using tOutputFlagCase = tFlagCase<tBufferOutputStreamUserModeSettings>;
using B = tBufferStreamUserModeSettings;
using I = tBufferInputStreamUserModeSettings;
using O = tBufferOutputStreamUserModeSettings;

// The seven shared flags all require new links; of the seven input flags only overwriteMode and
// bufferUpdaterMode do. The table must be defined above the INSTANTIATE line that copies it, since
// objects in one source file are initialized in the order they are written.
const std::vector<tInputFlagCase> kInputFlags = {
    {"runtimeDispatcherPrimitiveID", &B::runtimeDispatcherPrimitiveIDModified, 1},
    {"bufferSizeInSamples", &B::bufferSizeInSamplesModified, 1},
    {"sampleSizeInBytes", &B::sampleSizeInBytesModified, 1},
    {"dispatcherName", &B::dispatcherNameModified, 1},
    {"dispatcherArgumentsEnabled", &B::dispatcherArgumentsEnabledModified, 1},
    {"dispatcherArgument0", &B::dispatcherArgument0Modified, 1},
    {"dispatcherArgument1", &B::dispatcherArgument1Modified, 1},
    {"reservedOption", &I::reservedOptionModified, 0},
    {"continuous", &I::continuousModified, 0},
    {"overwriteMode", &I::overwriteModeModified, 1},
    {"bufferUpdaterMode", &I::bufferUpdaterModeModified, 1},
    {"sampleRate", &I::sampleRateModified, 0},
    {"sampleCount", &I::sampleCountModified, 0},
    {"pretriggerSampleCount", &I::pretriggerSampleCountModified, 0},
};

// Here three of the seven output flags count: allowRegeneration, bufferUpdaterMode and
// runtimeSampleCounterPrimitiveID.
const std::vector<tOutputFlagCase> kOutputFlags = {
    {"runtimeDispatcherPrimitiveID", &B::runtimeDispatcherPrimitiveIDModified, 1},
    {"bufferSizeInSamples", &B::bufferSizeInSamplesModified, 1},
    {"sampleSizeInBytes", &B::sampleSizeInBytesModified, 1},
    {"dispatcherName", &B::dispatcherNameModified, 1},
    {"dispatcherArgumentsEnabled", &B::dispatcherArgumentsEnabledModified, 1},
    {"dispatcherArgument0", &B::dispatcherArgument0Modified, 1},
    {"dispatcherArgument1", &B::dispatcherArgument1Modified, 1},
    {"allowRegeneration", &O::allowRegenerationModified, 1},
    {"writeBeforeStartOnly", &O::writeBeforeStartOnlyModified, 0},
    {"bufferUpdaterMode", &O::bufferUpdaterModeModified, 1},
    {"reservedValue", &O::reservedValueModified, 0},
    {"runtimeSampleCounterPrimitiveID", &O::runtimeSampleCounterPrimitiveIDModified, 1},
    {"sampleCounterControlCode", &O::sampleCounterControlCodeModified, 0},
    {"minimumBytesBeforeStart", &O::minimumBytesBeforeStartModified, 0},
};

// Input and output need separate fixtures, because their cases hold pointers to members of
// different classes and so have different types.
class InputModifiedLinks : public ::testing::TestWithParam<tInputFlagCase>
{
};
class OutputModifiedLinks : public ::testing::TestWithParam<tOutputFlagCase>
{
};

// Goes from all flags set, through none set, to the one flag of the case. For overwriteMode the
// results are 1, 0, 1; for sampleRate they are 1, 0, 0.
TEST_P(InputModifiedLinks, OnlyTheLinkFlagsCount)
{
    tStatus2 failed(-1); // not consulted
    I settings;
    EXPECT_EQ(settings.requiresModifiedLinks(failed), 1u);
    clearEveryFlag(settings, kInputFlags);
    // Without this zero, a flag left set could make every case that expects 1 pass for the wrong
    // reason.
    EXPECT_EQ(settings.requiresModifiedLinks(failed), 0u);
    settings.*(GetParam().flag) = 5; // any non-zero value is set
    // The result is 1 and not 5, so the flag's value is reduced to yes or no.
    EXPECT_EQ(settings.requiresModifiedLinks(failed), GetParam().expected);
    EXPECT_EQ(failed.getCode(), -1);
}

TEST_P(OutputModifiedLinks, OnlyTheLinkFlagsCount)
{
    tStatus2 failed(-1);
    O settings;
    EXPECT_EQ(settings.requiresModifiedLinks(failed), 1u);
    clearEveryFlag(settings, kOutputFlags);
    EXPECT_EQ(settings.requiresModifiedLinks(failed), 0u);
    settings.*(GetParam().flag) = 5;
    EXPECT_EQ(settings.requiresModifiedLinks(failed), GetParam().expected);
}

// A template because the two suites have different case types; GoogleTest calls it once for each
// parameter.
template <class tCase>
std::string caseName(const ::testing::TestParamInfo<tCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Flags, InputModifiedLinks, ::testing::ValuesIn(kInputFlags),
                         caseName<tInputFlagCase>);
INSTANTIATE_TEST_SUITE_P(Flags, OutputModifiedLinks, ::testing::ValuesIn(kOutputFlags),
                         caseName<tOutputFlagCase>);

} // namespace

namespace {

// The IDs by which stream settings name other primitives, which the task checks at build: the
// dispatcher, and for output streams the sample counter; kNoPrimitiveID names none.
struct tReferenceCase
{
    const char* name;
    u32 dispatcher;
    u32 sampleCounter;
    // In the order in which they are reported, dispatcher first. Vector comparison depends on
    // order, so a swap fails.
    std::vector<std::pair<u32, std::string>> expected;
};

// Collects the references and checks the contract of getPrimitiveReference as it goes: true for
// each index below the count, false at the count itself. With a count of 2, indices 0 and 1 are
// collected and index 2 must be refused.
std::vector<std::pair<u32, std::string>> referencesOf(const nGILL100::iPrimitiveSettings& s)
{
    std::vector<std::pair<u32, std::string>> found;
    const u32 count = s.getPrimitiveReferenceCount();
    for (u32 k = 0; k <= count; ++k) {
        // Reset in every pass, so a call that returns true without filling in its outputs puts
        // 12345 and "untouched" in the result, which matches no expected list.
        u32 id = 12345;
        const char* setting = "untouched";
        const bool present = s.getPrimitiveReference(k, id, setting);
        EXPECT_EQ(present, k < count) << k;
        // Storing the setting as a std::string makes the later comparison one of text and not of
        // pointers.
        if (present)
            found.emplace_back(id, setting);
        else
            EXPECT_EQ(id, 12345u); // left alone beyond the count
    }
    return found;
}

class StreamReferences : public ::testing::TestWithParam<tReferenceCase>
{
};

TEST_P(StreamReferences, NameTheDispatcherAndTheSampleCounter)
{
    const tReferenceCase& c = GetParam();
    tBufferOutputStreamUserModeSettings output;
    output.runtimeDispatcherPrimitiveID = c.dispatcher;
    output.runtimeSampleCounterPrimitiveID = c.sampleCounter;
    EXPECT_EQ(referencesOf(output), c.expected);

    tBufferInputStreamUserModeSettings input;
    input.runtimeDispatcherPrimitiveID = c.dispatcher;
    // Derived from the same case, but input streams have no sample counter. The case "Both" with 7
    // and 9 therefore leaves only 7, and "SampleCounter" leaves an empty list.
    std::vector<std::pair<u32, std::string>> inputExpected;
    if (c.dispatcher != tBufferStreamUserModeSettings::kNoPrimitiveID)
        inputExpected.emplace_back(c.dispatcher, "runtimeDispatcherPrimitiveID");
    EXPECT_EQ(referencesOf(input), inputExpected);
}

constexpr u32 kNone = tBufferStreamUserModeSettings::kNoPrimitiveID;

// Covers each combination of the two IDs being present or absent. The sample counter ID 0 is
// deliberate in effect: a test for non-zero in place of one against kNoPrimitiveID would lose it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamReferences,
    ::testing::Values(tReferenceCase{"None", kNone, kNone, {}},
                      tReferenceCase{"Dispatcher", 4, kNone, {{4, "runtimeDispatcherPrimitiveID"}}},
                      tReferenceCase{
                          "SampleCounter", kNone, 0, {{0, "runtimeSampleCounterPrimitiveID"}}},
                      tReferenceCase{"Both",
                                     7,
                                     9,
                                     {{7, "runtimeDispatcherPrimitiveID"},
                                      {9, "runtimeSampleCounterPrimitiveID"}}}),
    [](const ::testing::TestParamInfo<tReferenceCase>& param) { return param.param.name; });

} // namespace
